// rodtemp-cli as a user meets it: the real binary, its output and exit code.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <csignal>
#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bits.hpp"
#include "cli_harness.hpp"
#include "grouped_number_cases.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"

namespace {

using namespace cli_harness;

struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string out;  // exact standard output
    std::string err;  // a part of standard error; "" means none at all
};

TEST_F(Cli, SingleCases) {
    const Case cases[] = {
        {"centre temperature", {"1e8", "0.005", "300"}, 0, "404.6734495437784\n", ""},
        {"physical root at index 0", {"5e8", "0.006", "350"}, 0, "1674.2555521904744\n", ""},
        {"negative source is a positional", {"-1e8", "0.005", "300"}, 0, "206.01639723737185\n", ""},
        {"Russian culture", {"--locale", "ru_RU", "1e8", "0,005", "300"}, 0, "404,673449543778\n", ""},
        {"linear heat rate", {"--linear-power", "7853.981633974483", "0.005", "300"}, 0, "404.6734495437784\n", ""},
        // The root of F(T) = F(T_s) + q'/pi is 1898.76463214836543…, whatever R;
        // rounding q = q'/(pi R^2) first moved it a few ulps, differently for each R.
        {"linear heat rate, exact root",
         {"--linear-power", "55064.95604572998", "0.006671065152059905", "461.4942742061499"},
         0,
         "1898.7646321483655\n",
         ""},
        {"linear heat rate, exact root, another radius",
         {"--linear-power", "55064.95604572998", "0.004384546328475687", "461.4942742061499"},
         0,
         "1898.7646321483655\n",
         ""},
        {"linear heat rate, exact root's digits",
         {"--locale", "ru_RU", "--linear-power", "55064,95604572998", "0,004384546328475687", "461,4942742061499"},
         0,
         "1898,76463214837\n",
         ""},
        {"roots in the solver's order",
         {"--roots", "1e9", "0.005", "300"},
         0,
         "1012.8545184410222 -1926.2343387600038\n1012.8545184410219 1926.2343387600038\n"
         "6298.33619162111 0\n2275.954771496844 0\n",
         ""},
        // The roots no longer depend on h, and one of them is real and finite.
        {"roots of a NaN input",
         {"--roots", "nan", "0.005", "300"},
         0,
         "1675.7481502883018 -2148.8816331449843\n1675.7481502883013 2148.8816331449843\n"
         "6525.003293723148 0\n723.500405700247 0\n",
         "these roots are its formal output"},
        {"roots of an overflowing input",
         {"--roots", "1e300", "1e10", "300"},
         0,
         "1675.7481502883018 -2148.8816331449843\n1675.7481502883013 2148.8816331449843\n"
         "6525.003293723148 0\n723.500405700247 0\n",
         "these roots are its formal output"},
        {"melting is a warning", {"2e9", "0.005", "400"}, 0, "4157.851310715465\n", "melt"},
        {"NaN has no solution", {"nan", "0.005", "300"}, 1, "", "no physical solution"},
        {"infinity has no solution", {"inf", "0.005", "300"}, 1, "", "no physical solution"},
        {"overflow has no solution", {"1e306", "0.05", "0"}, 1, "", "no physical solution"},
        {"beyond the conductor, and how far",
         {"1e10", "0.005", "300"},
         1,
         "",
         "no physical solution: the source would heat the centre past the conductor limit T* (irrational, just "
         "above 5004.5084989859915 °C), where the temperature polynomial stops describing a conductor; the centre "
         "stays inside up to q = 2.386e+09 W/m³, and this one is 4.191 times that"},
        {"below absolute zero, and how far", {"--", "-1e10", "0.005", "300"}, 1, "", "down to q = -797100000 W/m³"},
        {"surface past the conductor limit", {"1e8", "0.005", "6000"}, 1, "", "Ts = 6000 °C is past the conductor"},
        // Units after the numbers, applied in decimal.
        {"units", {"--linear-power", "20kW/m", "4.1mm", "500"}, 0, "880.5065716466\n", ""},
        {"the same without units", {"--linear-power", "20000", "0.0041", "500"}, 0, "880.5065716466\n", ""},
        {"kelvin, exactly", {"1e8", "5 mm", "573.15K"}, 0, "404.6734495437784\n", ""},
        {"a negative temperature with its unit", {"1e8", "0.005", "-20C"}, 0, "53.02770164938257\n", ""},
        {"a unit of the wrong kind",
         {"1e8", "5mm", "20kW/m"},
         2,
         "",
         "TS: '20kW/m' has a unit of linear heat rate (kW/m), not of temperature (C, °C, K)"},
        {"an unknown unit",
         {"1e8", "5ft", "300"},
         2,
         "",
         "R: '5ft' has a unit this tool does not know ('ft'); units of length (m, cm, mm, um or µm)"},
        {"a linear heat rate without --linear-power",
         {"20kW/m", "5mm", "300"},
         2,
         "",
         "Q: '20kW/m' has a unit of linear heat rate (kW/m), not of power density (W/m3, kW/m3, MW/m3, W/cm3, also "
         "written m³, cm³); with --linear-power, Q is a linear heat rate"},
        {"malformed", {"1e8", "0,005", "300"}, 2, "", "R: '0,005' is not a number"},
        {"out of range", {"1e8", "0.005", "1e999"}, 2, "", "TS: '1e999' is too large"},
        {"missing argument", {"1e8", "0.005"}, 2, "", "TS is missing"},
        {"extra argument", {"1e8", "0.005", "300", "4"}, 2, "", "4"},
        {"unknown option", {"--frobnicate", "1e8", "0.005", "300"}, 2, "", "frobnicate"},
        {"unknown locale", {"--locale", "xx_YY", "1", "2", "3"}, 2, "", "xx_YY"},
        {"comma culture rejects a point", {"--locale", "ru_RU", "1e8", "0.005", "300"}, 2, "", "R:"},
        // A negative radius describes no rod; only R² enters the equation.
        {"negative radius", {"1e8", "-0.005", "300"}, 1, "", "R = -0.005 m"},
        {"negative radius, Russian", {"--locale", "ru_RU", "1e8", "-0,005", "300"}, 1, "", "R = -0,005 m"},
        {"linear heat rate, no radius", {"--linear-power", "25000", "0", "400"}, 1, "", "R = 0 m"},
        {"linear heat rate, negative radius", {"--linear-power", "25000", "-0.0041", "400"}, 1, "", "R = -0.0041 m"},
        // Numbers that begin with a minus sign are numbers, not options.
        {"minus infinity", {"-inf", "0.005", "300"}, 1, "", "no physical solution"},
        {"minus NaN", {"-nan", "0.005", "300"}, 1, "", "no physical solution"},
        {"no digit before the point", {"-.5", "0.005", "300"}, 0, "299.9999995053227\n", "hint: q = -0.5 W/m³"},
        {"negative last argument", {"1e8", "0.005", "-.5"}, 0, "74.10081561631057\n", ""},
        {"decimal comma after the minus", {"--locale", "ru_RU", "1e8", "0,005", "-,5"}, 0, "74,1008156163106\n", ""},
        {"a typed hyphen where the culture's minus is U+2212",
         {"--locale", "sv_SE", "1e8", "0,005", "-20"},
         0,
         "53,0277016493826\n",
         ""},
        {"after --", {"--", "-.5", "0.005", "300"}, 0, "299.9999995053227\n", "hint: q = -0.5 W/m³"},
        {"an unknown short option stays one", {"-x", "1e8", "0.005", "300"}, 2, "", "not expected: -x"},
        {"an option's value is not taken for a number",
         {"--profile", "-.5", "1", "2", "3"},
         2,
         "",
         "--profile: expected a whole number from 1 to 10000000, not '-.5'"},
        // What a terminal can show: long words cut short, control characters escaped.
        {"long argument",
         {std::string(100'000, '7') + "x", "0.005", "300"},
         2,
         "",
         "Q: '" + std::string(40, '7') + "…' is not a number"},
        {"escape sequence", {"\x1b[31m1e8", "0.005", "300"}, 2, "", "Q: '\\x1b[31m1e8' is not a number"},
        {"C1 control and a byte that is not UTF-8",
         {"\xc2\x9b"
          "31m\xff",
          "0.005", "300"},
         2,
         "",
         "Q: '\\xc2\\x9b31m\\xff' is not a number"},
        {"long Cyrillic argument, cut by characters",
         {repeated("ж", 50), "0.005", "300"},
         2,
         "",
         "Q: '" + repeated("ж", 40) + "…' is not a number"},
        {"long unknown option",
         {"--" + std::string(100'000, 'x'), "1e8", "0.005", "300"},
         2,
         "",
         "--" + std::string(38, 'x') + "…"},
        {"escape sequence in an unknown option", {"--\x1b]0;title\x07", "1", "2", "3"}, 2, "", "--\\x1b]0;title\\x07"},
        {"long locale", {"--locale", std::string(100'000, 'x'), "1", "2", "3"}, 2, "", std::string(40, 'x') + "…'"},
        {"long file", {"--batch", std::string(100'000, 'x')}, 2, "", "cannot read '" + std::string(40, 'x') + "…'"},
        {"profile takes a whole number",
         {"--profile", "1e3", "4e8", "0.0041", "400"},
         2,
         "",
         "--profile: expected a whole number from 1 to 10000000, not '1e3'"},
        {"threads take a whole number",
         {"--batch", "--threads", "two"},
         2,
         "",
         "--threads: expected a whole number from 1 to 1024, not 'two'"},
        {"batch with a second file",
         {"--batch", "a.csv", "b.csv"},
         2,
         "",
         "--batch reads its cases from one CSV file: unexpected argument 'b.csv'"},
        {"profile of a rod without a radius", {"--profile", "10", "4e8", "0", "400"}, 2, "", "--profile: R = 0 m"},
        {"profile of a negative radius", {"--profile", "10", "4e8", "-0.0041", "400"}, 1, "", "R = -0.0041 m"},
        {"plot to no file name",
         {"--profile", "10", "--plot", "", "4e8", "0.0041", "400"},
         2,
         "",
         "--plot: the file name is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectOutcome(run(c.args), c.exitCode, c.out, c.err);
    }
}

// Questions in name=value words: any unknown, the settings, the margin.
// The answers' bits are the core's (tested against MPFR there); here, that
// the words reach it and what comes out is the number alone, or the reason.
TEST_F(Cli, Questions) {
    const Case cases[] = {
        {"power to melt", {"--find", "ql", "Tc=2840", "Ts=400"}, 0, "92615.99717634293\n", ""},
        {"Tc when --find is absent", {"q=1e8", "R=0.005", "Ts=300"}, 0, "404.6734495437784\n", ""},
        {"names in any order, with units", {"Ts=573.15K", "R=5mm", "q=1e8"}, 0, "404.6734495437784\n", ""},
        {"Tc from ql, R not needed", {"ql=7853.981633974483", "Ts=300"}, 0, "404.6734495437784\n", ""},
        {"Ts back from Tc", {"--find", "Ts", "q=1e8", "R=0.005", "Tc=404.6734495437784"}, 0, "300\n", ""},
        {"R back from Tc", {"q=1e8", "Tc=404.6734495437784", "Ts=300"}, 0, "0.005\n", ""},
        {"q in the culture's digits",
         {"--locale", "ru_RU", "Tc=1500", "R=0,0041", "Ts=400"},
         0,
         "907581796,549673\n",
         ""},
        {"margin",
         {"--margin", "q=4e8", "R=0.0041", "Ts=400"},
         0,
         "757.5845301269834\nmargin to melting: 2082.4154698730167 °C; ql/ql_melt: 0.22808229298138497\n",
         ""},
        {"margin of the positional form",
         {"--margin", "4e8", "0.0041", "400"},
         0,
         "757.5845301269834\nmargin to melting: 2082.4154698730167 °C; ql/ql_melt: 0.22808229298138497\n",
         ""},
        {"a lower conductivity heats the centre more",
         {"--conductivity-factor", "0.9", "4e8", "0.0041", "400"},
         0,
         "807.0886835692631\n",
         ""},
        {"the melting point set",
         {"--melting-point", "700", "4e8", "0.0041", "400"},
         0,
         "757.5845301269834\n",
         "warning: the fuel would melt (UO2 melts at 700 °C, as set)"},
        {"conductivity", {"--conductivity", "1000"}, 0, "3.071\n", ""},
        {"conductivity outside the model", {"--conductivity", "6000"}, 1, "", "no conductivity: T = 6000 °C"},
        {"no answer, and why",
         {"--find", "R", "q=-1e8", "Tc=500", "Ts=400"},
         1,
         "",
         "Tc = 500 °C is above Ts = 400 °C, which needs a source (q > 0)"},
        {"a missing name", {"--find", "q", "Tc=1500", "Ts=400"}, 2, "", "to find q, give Tc, R and Ts; R is missing"},
        {"a repeated name", {"q=1", "q=2", "Ts=3"}, 2, "", "q is given twice"},
        {"an unknown name", {"Q=1e8", "R=0.005", "Ts=300"}, 2, "", "did you mean q?"},
        {"both powers", {"q=1e8", "ql=1e4", "R=0.005", "Ts=300"}, 2, "", "give q (W/m³) or ql (W/m), not both"},
        {"the unknown also given",
         {"--find", "Tc", "q=1e8", "R=0.005", "Ts=300", "Tc=1"},
         2,
         "",
         "Tc is the unknown, so it cannot also be given"},
        {"names and positions mixed", {"1e8", "R=0.005", "Ts=300"}, 2, "", "'1e8' is not a name=value word"},
        {"--find without names", {"--find", "q", "1e8", "0.005", "300"}, 2, "", "--find asks a question in name=value"},
        {"a bad value", {"q=1e8", "R=5 kg", "Ts=300"}, 2, "", "R: '5 kg'"},
        {"a bad factor",
         {"--conductivity-factor", "0", "1e8", "0.005", "300"},
         2,
         "",
         "--conductivity-factor: 0 is not a positive finite number"},
        {"a melting point outside the model",
         {"--melting-point", "6000", "1e8", "0.005", "300"},
         2,
         "",
         "--melting-point: 6000 °C is outside"},
        {"--margin with a profile",
         {"--margin", "--profile", "3", "4e8", "0.0041", "400"},
         2,
         "",
         "--profile excludes --margin"},
        {"--margin with Ts unknown",
         {"--margin", "--find", "Ts", "q=1e8", "R=0.005", "Tc=400"},
         2,
         "",
         "the margin to melting is measured from a known surface temperature, and Ts is the unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectOutcome(run(c.args), c.exitCode, c.out, c.err);
    }
    const nlohmann::json answer =
        nlohmann::json::parse(run({"--json", "--margin", "--find", "ql", "Tc=2840", "Ts=400"}).out);
    EXPECT_EQ(answer["find"], "ql");
    EXPECT_EQ(answer["ql"], 92615.99717634293);
    EXPECT_EQ(answer["melts"], false);
    EXPECT_EQ(answer["margin"], 0.0);
    EXPECT_EQ(answer["ql_ratio"], 1.0);
}

// The header decides the question: the unknown its columns leave (or
// --find's) is appended, every answer the single question's to the bit.
TEST_F(Cli, BatchQuestions) {
    struct BatchCase {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int exitCode;
        std::string out;
        std::string err;
    };
    const BatchCase cases[] = {
        {"power to melt",
         {"--batch"},
         "Tc,Ts,note\n2840,400,a\n",
         0,
         "Tc,Ts,note,ql\n2840,400,a,92615.99717634293\n",
         ""},
        {"q, not ql, where R is a column",
         {"--batch"},
         "Tc,R,Ts\n1500,0.0041,400\n",
         0,
         "Tc,R,Ts,q\n1500,0.0041,400,907581796.5496726\n",
         ""},
        {"--find chooses",
         {"--batch", "--find", "ql"},
         "Tc,R,Ts\n1500,0.0041,400\n",
         0,
         "Tc,R,Ts,ql\n1500,0.0041,400,47929.551239860004\n",
         ""},
        {"R, and no answer for a sink",
         {"--batch"},
         "q,Tc,Ts\n1e8,404.6734495437784,300\n-1e8,500,400\n",
         0,
         "q,Tc,Ts,R\n1e8,404.6734495437784,300,0.005\n-1e8,500,400,\n",
         ""},
        {"Ts",
         {"--batch"},
         "q,R,Tc\n1e8,0.005,404.6734495437784\n",
         0,
         "q,R,Tc,Ts\n1e8,0.005,404.6734495437784,300\n",
         ""},
        {"a table that has Tc already is refused, not given a second Tc",
         {"--batch"},
         "q,R,Ts,Tc\n1e8,0.005,300,1\n",
         2,
         "",
         "the header already has a column 'Tc'"},
        {"margin, factor and units",
         {"--batch", "--margin", "--conductivity-factor", "0.9"},
         "q,R [m],Ts\n4e8,0.0041,400\n",
         0,
         "q,R [m],Ts,Tc (°C),margin (°C),ql_melt (W/m)\n4e8,0.0041,400,807.0886835692631,2032.9113164307369,"
         "83354.39745870866\n",
         ""},
        {"melting point set",
         {"--batch", "--melting-point", "700"},
         "q,R,Ts\n4e8,0.0041,400\n",
         0,
         "q,R,Ts,Tc\n4e8,0.0041,400,757.5845301269834\n",
         "UO2 melts at 700 °C, as set) in 1 row"},
        {"a bad row keeps the margin's columns",
         {"--batch", "--margin", "--keep-going"},
         "q,R,Ts\nx,1,1\n",
         1,
         "q,R,Ts,Tc,margin,ql_melt,error\nx,1,1,,,,\"line 2, column q: 'x' is not a number\"\n",
         "1 row could not"},
        {"a question the header cannot ask", {"--batch"}, "q,R\n1,2\n", 2, "", "the header has no column 'Ts'"},
        {"--margin with Ts the unknown",
         {"--batch", "--margin"},
         "q,R,Tc\n1,2,3\n",
         2,
         "",
         "the margin to melting is measured from a known surface temperature, and Ts is the unknown"},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectOutcome(run(c.args, c.input), c.exitCode, c.out, c.err);
    }
}

TEST_F(Cli, HelpAndVersion) {
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--roots", "--locale", "--linear-power", "--batch", "--threads", "--profile", "--plot"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_FALSE(version.out.empty());
}

// One rule for group separators on the command line and in the batch, on
// the reader's own table: a misplaced one names the field, never a number 10
// or 1000 times larger. The typed number is q; R and T_s read in any culture.
TEST_F(Cli, GroupSeparatorsOnlyBetweenWholeGroups) {
    for (const auto& c : rodtemp::testing::kGroupedNumberCases) {
        SCOPED_TRACE(std::string(c.locale) + " [" + c.text + "]");
        const rodtemp::text::NumberCulture culture = rodtemp::text::cultureForLocale(c.locale);
        std::string expected;
        if (c.error == rodtemp::text::NumberError::None) {
            const std::optional<double> Tc = rodtemp::centerTemperature(c.value, 5e-3, 300);
            ASSERT_TRUE(Tc);
            const rodtemp::Decimal shown = rodtemp::exactTemperatureDigits({c.value, 5e-3, 300}, *Tc, 15);
            expected = rodtemp::text::formatNumber(shown.negative, shown.digits, shown.exponent, culture);
        }
        const Outcome single = run({"--locale", c.locale, c.text, "5e-3", "300"});
        const Outcome batch = run({"--batch", "--locale", c.locale}, "q;R;Ts\n" + std::string(c.text) + ";5e-3;300\n");
        if (expected.empty()) {
            expectOutcome(single, 2, "", "Q: '" + std::string(c.text) + "' has a misplaced group separator");
            expectOutcome(batch, 2, "q;R;Ts;Tc\n", "line 2, column q: '" + std::string(c.text) + "' has a misplaced");
        } else {
            // A weak source has a hint on standard error, nothing else.
            EXPECT_EQ(single.exitCode, 0);
            EXPECT_EQ(single.out, expected + "\n");
            EXPECT_TRUE(single.err.empty() || single.err.starts_with("rodtemp-cli: hint: q = ")) << single.err;
            expectOutcome(batch, 0, "q;R;Ts;Tc\n" + std::string(c.text) + ";5e-3;300;" + expected + "\n", "");
        }
    }
    // The hint where the misplaced separator is a decimal one elsewhere.
    expectOutcome(run({"--locale", "de_DE", "1.5e8", "0,005", "300"}), 2, "",
                  "Q: '1.5e8' has a misplaced group separator ('.' groups digits here; the decimal separator is ',')");
    // The faults this rule mends: each read a number 10 or 1000 times too large.
    expectOutcome(run({"--locale", "de_DE", "1000", "0.005", "300"}), 2, "", "R: '0.005' has a misplaced");
    expectOutcome(run({"--batch", "--locale", "de_DE"}, "q;R;Ts\n100000000;0.005;300\n"), 2, "q;R;Ts;Tc\n",
                  "line 2, column R: '0.005' has a misplaced");
}

// Numbers that are probably in the wrong unit get a hint on standard error;
// the result and the exit code are what they would be without it.
TEST_F(Cli, HintsChangeNothingButStandardError) {
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::vector<std::string> hints;  // on standard error, in order
    } cases[] = {
        {{"20000", "0.0041", "500"}, 0, "500.0165380989742\n", {"hint: q = 20000 W/m³ is a very weak source"}},
        {{"1e8", "5", "300"},
         1,
         "",
         {"hint: R = 5 m is a rod of 10 m across; for millimetres, write the unit: 5mm", "no physical solution"}},
        {{"--locale", "ru_RU", "1e8", "0,5", "300"}, 1, "", {"hint: R = 0,5 m", "no physical solution"}},
        {{"--linear-power", "20000", "0.0041", "500"}, 0, "880.5065716466\n", {}},
        {{"1e8", "0.005", "300"}, 0, "404.6734495437784\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out, c.out);
        std::size_t at = 0;
        for (const std::string& hint : c.hints) {
            at = r.err.find(hint, at);
            EXPECT_NE(at, std::string::npos) << r.err;
        }
        if (c.hints.empty()) {
            EXPECT_EQ(r.err, "");
        }
    }
}

// --json, parsed back: the inputs, units, Tc or null, why, whether it melts.
TEST_F(Cli, Json) {
    using nlohmann::json;
    const Outcome rod = run({"--json", "1e8", "5mm", "300"});
    ASSERT_EQ(rod.exitCode, 0) << rod.err;
    const json a = json::parse(rod.out);
    EXPECT_EQ(a["q"], 1e8);
    EXPECT_EQ(a["R"], 0.005);
    EXPECT_EQ(a["units"]["R"], "m");
    EXPECT_TRUE(rodtemp::testing::sameBits(a["Tc"].get<double>(), *rodtemp::centerTemperature(1e8, 0.005, 300)));
    EXPECT_EQ(a["melts"], false);
    EXPECT_TRUE(a["reason"].is_null());

    const Outcome none = run({"--json", "--linear-power", "2e5", "0.005", "300"});
    EXPECT_EQ(none.exitCode, 1);
    const json b = json::parse(none.out);
    EXPECT_EQ(b["ql"], 2e5);
    EXPECT_EQ(b["units"]["ql"], "W/m");
    EXPECT_TRUE(b["Tc"].is_null());
    EXPECT_EQ(b["reason"], "source would heat the centre past the conductor limit");

    const json c = json::parse(run({"--json", "--locale", "ru_RU", "1,5e9", "0,005", "400"}).out);
    EXPECT_EQ(c["Tc_text"], "3373,1540075088");
    EXPECT_EQ(c["melts"], true);

    const Outcome profile = run({"--json", "--profile", "4", "4e8", "0.0041", "400"});
    const json d = json::parse(profile.out);
    ASSERT_EQ(d["profile"].size(), 5u);
    EXPECT_EQ(d["profile"][0]["T"], d["Tc"]);
    EXPECT_EQ(d["profile"][4]["r"], 0.0041);
    EXPECT_EQ(d["profile"][4]["T"], 400.0);

    // JSON Lines, every row accounted for, UTF-16 in, UTF-8 out.
    const std::string rows = "id\tq\tR\tTs\r\nA\t1e8\t0.005\t300\r\nB\tx\t0.005\t300\r\nC\t5e9\t0.005\t300\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const char ch : rows) utf16 += std::string{ch, '\0'};
    const Outcome batch = run({"--batch", "--json", "--keep-going"}, utf16);
    EXPECT_EQ(batch.exitCode, 1);
    std::istringstream lines(batch.out);
    std::vector<json> objects;
    for (std::string line; std::getline(lines, line);) objects.push_back(json::parse(line));
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]["id"], "A");
    EXPECT_EQ(objects[0]["Tc"], a["Tc"]);
    EXPECT_EQ(objects[1]["line"], 3);
    EXPECT_EQ(objects[1]["error"], "line 3, column q: 'x' is not a number");
    EXPECT_EQ(objects[2]["reason"], "source would heat the centre past the conductor limit");
}

TEST_F(Cli, BatchInputAsUsersWriteIt) {
    const BatchCase cases[] = {
        {"columns in any order, extras pass through", "id,Ts,q,R\nA,300,1e8,0.005\nB,300,nan,0.005\n", 0,
         "id,Ts,q,R,Tc\nA,300,1e8,0.005,404.6734495437784\nB,300,nan,0.005,\n", ""},
        {"quoted fields", "name,q,R,Ts\n\"rod \"\"7\"\", hot\",\"1e8\",0.005, 300 \n", 0,
         "name,q,R,Ts,Tc\n\"rod \"\"7\"\", hot\",\"1e8\",0.005, 300 ,404.6734495437784\n", ""},
        {"quoted line break", "note,q,R,Ts\n\"two \"\"\nlines\",1e8,0.005,300\n", 0,
         "note,q,R,Ts,Tc\n\"two \"\"\nlines\",1e8,0.005,300,404.6734495437784\n", ""},
        {"CRLF line ends are kept", "q,R,Ts\r\n1e8,0.005,300\r\n", 0,
         "q,R,Ts,Tc\r\n1e8,0.005,300,404.6734495437784\r\n", ""},
        {"byte-order mark", "\xEF\xBB\xBFq,R,Ts\n1e8,0.005,300", 0,
         "\xEF\xBB\xBFq,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n", ""},
        {"header only", "q,R,Ts\n", 0, "q,R,Ts,Tc\n", ""},
        {"empty input", "", 2, "", "empty input"},
        {"missing header", "1e8,0.005,300\n", 2, "", "line 1: the header has no column 'q'"},
        {"repeated column", "q,R,Ts,q\n", 2, "", "repeats the column 'q'"},
        {"too few fields", "q,R,Ts\n1e8,0.005,300\n1e8,0.005\n", 2, "q,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n",
         "line 3: expected 3 fields, found 2"},
        {"too many fields", "q,R,Ts\n1e8,0.005,300,1\n", 2, "q,R,Ts,Tc\n", "line 2: expected 3 fields, found 4"},
        {"bad number names line and column", "q,R,Ts\n1e8,0.005,300\n1e8,0.0O5,300\n", 2,
         "q,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n", "line 3, column R: '0.0O5' is not a number"},
        {"empty field", "q,R,Ts\n1e8,,300\n", 2, "q,R,Ts,Tc\n", "line 2, column R: '' is empty"},
        {"unclosed quote", "q,R,Ts\n\"1e8,0.005,300\n", 2, "q,R,Ts,Tc\n", "line 2: a quoted field is never closed"},
        {"stray quote", "q,R,Ts\n1e\"8,0.005,300\n", 2, "q,R,Ts,Tc\n", "line 2: malformed quoting"},
        {"negative radius", "q,R,Ts\n1e8,-0.005,300\n", 0, "q,R,Ts,Tc\n1e8,-0.005,300,\n", ""},
        // Memory stays bounded: no record is read past 1 MiB.
        {"line over 1 MiB", "q,R,Ts\n" + std::string(2 << 20, '7') + ",0.005,300\n", 2, "q,R,Ts,Tc\n",
         "line 2: a record longer than 1 MiB"},
        {"unclosed quote early in a long file",
         "q,R,Ts\n1e8,0.005,300\n\"1e8,0.005,300\n" + repeated("1e8,0.005,300\n", 100'000), 2,
         "q,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n",
         "line 3: a record longer than 1 MiB, with a quoted field still open"},
        // Separators as spreadsheets write them, found from the header.
        {"semicolons", "q;R;Ts\n1e8;0.005;300\n", 0, "q;R;Ts;Tc\n1e8;0.005;300;404.6734495437784\n", ""},
        {"tabs, a quoted tab", "id\tq\tR\tTs\r\n\"a\tb\"\t1e8\t0.005\t300\r\n", 0,
         "id\tq\tR\tTs\tTc\r\n\"a\tb\"\t1e8\t0.005\t300\t404.6734495437784\r\n", ""},
        {"quoted names, semicolons", "\"q\";\"R\";\"Ts\"\n1e8;0.005;300\n", 0,
         "\"q\";\"R\";\"Ts\";Tc\n1e8;0.005;300;404.6734495437784\n", ""},
        {"a semicolon inside a comma-separated name", "id;no,q,R,Ts\n7;1,1e8,0.005,300\n", 0,
         "id;no,q,R,Ts,Tc\n7;1,1e8,0.005,300,404.6734495437784\n", ""},
        {"no separator finds the columns", "q;R\n", 2, "", "line 1: the header has no column 'Ts'"},
        // Numbers read, and Tc written, as the window does in a culture.
        {"Russian spreadsheet",
         "q;R;Ts\n100000000;0,005;300\n",
         0,
         "q;R;Ts;Tc\n100000000;0,005;300;404,673449543778\n",
         "",
         {"--locale", "ru_RU"}},
        {"Russian groups, tabs",
         "q\tR\tTs\n500 000 000\t0,006\t350\n",
         0,
         "q\tR\tTs\tTc\n500 000 000\t0,006\t350\t1674,25555219047\n",
         "",
         {"--locale", "ru_RU"}},
        {"a point in a comma culture",
         "q;R;Ts\n1e8;0.005;300\n",
         2,
         "q;R;Ts;Tc\n",
         "line 2, column R: '0.005' is not a number",
         {"--locale", "ru_RU"}},
        {"decimal commas between commas",
         "q,R,Ts\n1e8,0,005,300\n",
         2,
         "",
         "separate the columns with ';'",
         {"--locale", "ru_RU"}},
        {"point culture, commas",
         "q,R,Ts\n1e8,0.005,300\n",
         0,
         "q,R,Ts,Tc\n1e8,0.005,300,404.673449543778\n",
         "",
         {"--locale", "en_US"}},
        // q' whatever the radius: the same exact root, none without a radius.
        {"linear heat rate",
         "q,R,Ts\n55064.95604572998,0.006671065152059905,461.4942742061499\n"
         "55064.95604572998,0.004384546328475687,461.4942742061499\n25000,0,400\n",
         0,
         "q,R,Ts,Tc\n55064.95604572998,0.006671065152059905,461.4942742061499,1898.7646321483655\n"
         "55064.95604572998,0.004384546328475687,461.4942742061499,1898.7646321483655\n25000,0,400,\n",
         "",
         {"--linear-power"}},
        {"linear heat rate, Russian",
         "q;R;Ts\n55064,95604572998;0,0043;461,4942742061499\n",
         0,
         "q;R;Ts;Tc\n55064,95604572998;0,0043;461,4942742061499;1898,76463214837\n",
         "",
         {"--locale", "ru_RU", "--linear-power"}},
        // Blank lines: kept between rows as they were, dropped at the end.
        {"blank lines", "q,R,Ts\n\n1e8,0.005,300\n \t\r\n1e8,0.005,300\n\n\r\n", 0,
         "q,R,Ts,Tc\n\n1e8,0.005,300,404.6734495437784\n \t\r\n1e8,0.005,300,404.6734495437784\n", ""},
        {"blank lines before the header", "\n\nq,R,Ts\n1e8,0.005,300\n", 0,
         "\n\nq,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n", ""},
        {"nothing but blank lines", "\n \n", 2, "", "empty input"},
        // A run too long to hold is counted: its lines come out empty, ending
        // as the row after them does; at the end they are dropped all the same.
        {"blank lines over 1 MiB", "q,R,Ts\n" + std::string((1 << 20) + 1, '\n') + "1e8,0.005,300\n", 0,
         "q,R,Ts,Tc\n" + std::string((1 << 20) + 1, '\n') + "1e8,0.005,300,404.6734495437784\n", ""},
        {"spaced blank lines over 1 MiB", "q,R,Ts\r\n" + repeated(" \t\r\n", 300'000) + "1e8,0.005,300\r\n", 0,
         "q,R,Ts,Tc\r\n" + repeated("\r\n", 300'000) + "1e8,0.005,300,404.6734495437784\r\n", ""},
        {"blank lines over 1 MiB at the end", "q,R,Ts\n1e8,0.005,300\n" + std::string(3 << 20, '\n'), 0,
         "q,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n", ""},
        {"blank lines over 1 MiB before the header", std::string((1 << 20) + 1, '\n') + "q,R,Ts\n1e8,0.005,300\n", 0,
         std::string((1 << 20) + 1, '\n') + "q,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n", ""},
        {"blank lines over 1 MiB before a bad row", "q,R,Ts\n" + std::string((1 << 20) + 1, '\n') + "x,0.005,300\n", 2,
         "q,R,Ts,Tc\n", "line 1048579, column q"},
        // Headers as spreadsheets write them: any case, units in brackets.
        {"header units", "id;Q (kW/m3);r [mm];TS (K)\n7;100000;5;573.15\n", 0,
         "id;Q (kW/m3);r [mm];TS (K);Tc (°C)\n7;100000;5;573.15;404.6734495437784\n", ""},
        {"a header unit of another quantity", "q,R [K],Ts\n1e8,5,300\n", 2, "",
         "line 1: the column 'R' is in 'K', no unit of length (m, cm, mm, um or µm)"},
        {"header units in a culture",
         "q [MW/m³]\tR (cm)\tTs\n100\t0,5\t300\n",
         0,
         "q [MW/m³]\tR (cm)\tTs\tTc (°C)\n100\t0,5\t300\t404,673449543778\n",
         "",
         {"--locale", "ru_RU"}},
        // Every row accounted for: rows in = rows out, bad ones with why.
        {"keep going",
         "q,R,Ts\n1e8,0.005,300\n1e8,,300\n\"x\"\"y\",1,1\n1e8,0.005,300\n",
         1,
         "q,R,Ts,Tc,error\n1e8,0.005,300,404.6734495437784,\n1e8,,300,,\"line 3, column R: '' is empty\"\n"
         "\"x\"\"y\",1,1,,\"line 4, column q: 'x\"\"y' is not a number\"\n1e8,0.005,300,404.6734495437784,\n",
         "2 rows could not be read (the first on line 3)",
         {"--keep-going"}},
        // One line for all rows whose fuel would melt; the run succeeds.
        {"melting rows", "q,R,Ts\n1e8,0.005,300\n2e9,0.005,400\n2e9,0.005,500\n", 0,
         "q,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n2e9,0.005,400,4157.851310715465\n"
         "2e9,0.005,500,4314.256685445201\n",
         "the fuel would melt (UO2 melts at 2840 °C) in 2 rows, the first on line 3"},
    };
    for (const BatchCase& c : cases) expectBatch(c);
}

// A run stopped by a bad row still sums up the melting rows before it, and
// says so before the error.
TEST_F(Cli, BatchStoppedAfterMeltingRows) {
    const Outcome r = run({"--batch"}, "q,R,Ts\n1.5e9,0.005,400\nx,1,1\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "q,R,Ts,Tc\n1.5e9,0.005,400,3373.1540075088046\n");
    const std::size_t warning = r.err.find("the fuel would melt (UO2 melts at 2840 °C) in 1 row, on line 2");
    const std::size_t error = r.err.find("line 3, column q: 'x' is not a number");
    EXPECT_NE(warning, std::string::npos) << r.err;
    EXPECT_NE(error, std::string::npos) << r.err;
    EXPECT_LT(warning, error) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
}

// UTF-16 bytes of `text` with its byte-order mark.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : u"\uFEFF" + std::u16string(text)) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// A spreadsheet's "Unicode text": UTF-16 with a byte-order mark, tabs
// between the columns. It comes out in UTF-16 of the same byte order.
TEST_F(Cli, BatchReadsUtf16) {
    const struct {
        const char* name;
        std::u16string input;
        std::u16string out;
        std::vector<std::string> options;
    } cases[] = {
        {"tabs, CRLF",
         u"q\tR\tTs\r\n1e8\t0.005\t300\r\n",
         u"q\tR\tTs\tTc\r\n1e8\t0.005\t300\t404.6734495437784\r\n",
         {}},
        {"Russian spreadsheet, names and groups beyond ASCII",
         u"стержень\tq\tR\tTs\r\nА\t100\u00A0000\u00A0000\t0,005\t300\r\n",
         u"стержень\tq\tR\tTs\tTc\r\nА\t100\u00A0000\u00A0000\t0,005\t300\t404,673449543778\r\n",
         {"--locale", "ru_RU"}},
        {"a quoted line break, no solution, blank lines dropped",
         u"note,q,R,Ts\n\"\U0001F525\nhot\",nan,0.005,300\n\n",
         u"note,q,R,Ts,Tc\n\"\U0001F525\nhot\",nan,0.005,300,\n",
         {}},
    };
    for (const bool bigEndian : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (bigEndian ? ", big-endian" : ", little-endian"));
            std::vector<std::string> args{"--batch"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            expectOutcome(run(args, utf16(c.input, bigEndian)), 0, utf16(c.out, bigEndian), "");
        }
    }
    // Half a code unit at the end: the rows before it are answered.
    expectOutcome(run({"--batch"}, utf16(u"q,R,Ts\n1e8,0.005,300\n", false) + "7"), 2,
                  utf16(u"q,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n", false),
                  "the input ends in the middle of a UTF-16 character");
}

// Whatever the mode, output that cannot be written is an error, not a success.
TEST_F(Cli, OutputThatCannotBeWritten) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
    } modes[] = {
        {"centre temperature", {"1e8", "0.005", "300"}, ""},
        {"roots", {"--roots", "1e8", "0.005", "300"}, ""},
        {"profile", {"--profile", "10", "1e8", "0.005", "300"}, ""},
        {"batch", {"--batch"}, "q,R,Ts\n1e8,0.005,300\n"},
        {"help", {"--help"}, ""},
    };
    for (const auto& mode : modes) {
        for (const Streams& streams : {Streams{.out = "/dev/full"}, Streams{.outClosed = true}}) {
            SCOPED_TRACE(std::string(mode.name) + (streams.outClosed ? ", closed" : ", full"));
            expectOutcome(run(mode.args, mode.input, streams), 2, "", "cannot write the output");
        }
    }
    // With nothing to write, a closed output is no failure.
    expectOutcome(run({"nan", "0.005", "300"}, "", {.outClosed = true}), 1, "", "no physical solution");
}

TEST_F(Cli, BatchFiles) {
    for (const fs::path& unreadable : {dir / "nonexistent.csv", dir}) {
        SCOPED_TRACE(unreadable);
        const Outcome r = run({"--batch", unreadable.string()});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(oneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
    }

    // A 10-MB field is reported briefly, by its line.
    const Outcome huge = run({"--batch"}, "q,R,Ts\n" + std::string(10'000'000, '7') + "x,0.005,300\n");
    EXPECT_EQ(huge.exitCode, 2);
    EXPECT_TRUE(oneLine(huge.err));
    EXPECT_LT(huge.err.size(), 200u);
    EXPECT_NE(huge.err.find("line 2"), std::string::npos) << huge.err;
}

// AddressSanitizer reserves terabytes of address space: no memory limit can
// be set under it.
#ifndef __SANITIZE_ADDRESS__
// A read that fails is an error, never the end of the input. Under a memory
// limit, a 400 MB line cannot be held whole: reading it that way fails for
// lack of memory. The reader stops at 1 MiB and says where.
TEST_F(Cli, BatchUnderAMemoryLimit) {
    const Streams limited{.feed =
                              [](int fd) {
                                  writeAll(fd, "q,R,Ts\n1e8,0.005,300\n");
                                  const std::string sevens(1 << 20, '7');
                                  for (int i = 0; i < 400; ++i) writeAll(fd, sevens);
                                  writeAll(fd, ",0.005,300\n");
                              },
                          .addressSpace = rlim_t{512} << 20};
    expectOutcome(run({"--batch", "--threads", "1"}, "", limited), 2, "q,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n",
                  "line 3: a record longer than 1 MiB");
}
#endif

// Rows typed into a pipe, or a terminal, are answered as they come: not when
// a block of them is full or the input ends. The writer keeps the pipe open
// until each answer has arrived; the wait is long enough never to decide.
TEST_F(Cli, BatchAnswersEachRowWhileTheInputWaits) {
    int in[2];
    int out[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    char program[] = RODTEMP_CLI;
    char batch[] = "--batch";
    char* argv[] = {program, batch, nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::execv(RODTEMP_CLI, argv);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    constexpr int kWaitMs = 30'000;
    std::string answers;
    writeAll(in[1], "q,R,Ts\n1e8,0.005,300\n");
    const bool answered = readLines(out[0], answers, 2, kWaitMs);
    EXPECT_TRUE(answered) << answers;
    EXPECT_EQ(answers, "q,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n");
    if (answered) {
        writeAll(in[1], "5e8,0.006,350\n");
        EXPECT_TRUE(readLines(out[0], answers, 3, kWaitMs)) << answers;
        EXPECT_TRUE(answers.ends_with("\n5e8,0.006,350,1674.2555521904744\n")) << answers;
    }
    ::close(in[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Random realistic cases and a few without a solution; the batch must give,
// row for row, the text a single-case call prints, in constant memory.
TEST_F(Cli, BatchMatchesSingleCasesInConstantMemory) {
    constexpr int kRows = 1'000'000;
    // The same random rows twice: once to write the input, once to check the
    // output, so the test process itself stays small while the tool runs.
    auto rows = [](int count, auto&& each) {
        std::mt19937_64 random(20261214);
        std::uniform_real_distribution<double> power(1e7, 3e9), radius(0.002, 0.008), surface(250, 700);
        std::string line;
        for (int i = 0; i < count; ++i) {
            const double q = power(random), R = radius(random), Ts = surface(random);
            line.clear();
            rodtemp::text::appendShortest(line, q);
            line += ',';
            rodtemp::text::appendShortest(line, R);
            line += ',';
            rodtemp::text::appendShortest(line, Ts);
            each(line, q, R, Ts);
        }
    };
    for (const auto& [name, count] : {std::pair{"cases.csv", kRows}, std::pair{"tenth.csv", kRows / 10}}) {
        std::ofstream csv(dir / name, std::ios::binary);
        csv << "q,R,Ts\n";
        rows(count, [&](const std::string& line, double, double, double) { csv << line << '\n'; });
    }
    const auto inputBytes = fs::file_size(dir / "cases.csv");
    ASSERT_GT(inputBytes, 40'000'000u);

    const Outcome r = run({"--batch", (dir / "cases.csv").string(), "--threads", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Streaming: ten times the input costs no more memory (within the block
    // buffers' few MB), where holding the input would cost over 50 MB more.
    const Outcome tenth = run({"--batch", (dir / "tenth.csv").string(), "--threads", "2"});
    ASSERT_EQ(tenth.exitCode, 0) << tenth.err;
    EXPECT_LT(r.maxRssKb, tenth.maxRssKb + 8 * 1024) << r.maxRssKb << " kB against " << tenth.maxRssKb << " kB";

    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "q,R,Ts,Tc");
    int mismatches = 0;
    rows(kRows, [&](const std::string& input, double q, double R, double Ts) {
        const std::optional<double> Tc = rodtemp::centerTemperature(q, R, Ts);
        std::getline(lines, line);
        if (line != input + "," + (Tc ? rodtemp::text::formatShortest(*Tc) : std::string()) && ++mismatches < 5) {
            ADD_FAILURE() << line;
        }
    });
    EXPECT_EQ(mismatches, 0);
    EXPECT_FALSE(std::getline(lines, line));

    // A sample against real single-case calls of the tool.
    std::istringstream sample(r.out);
    std::getline(sample, line);
    for (int i = 0; i < 20 && std::getline(sample, line); ++i) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string f; std::getline(split, f, ',');) fields.push_back(f);
        if (fields.size() == 3) fields.emplace_back();
        const Outcome single = run({fields[0], fields[1], fields[2]});
        EXPECT_EQ(single.out, fields[3].empty() ? "" : fields[3] + "\n") << line;
    }
}

TEST_F(Cli, Profile) {
    const Outcome r = run({"--profile", "100", "4e8", "0.0041", "400"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "r,T");
    std::vector<std::pair<double, double>> points;
    while (std::getline(lines, line)) {
        const auto comma = line.find(',');
        points.emplace_back(std::stod(line.substr(0, comma)), std::stod(line.substr(comma + 1)));
    }
    ASSERT_EQ(points.size(), 101u);
    EXPECT_EQ(points.front().first, 0.0);
    EXPECT_EQ(points.front().second, *rodtemp::centerTemperature(4e8, 0.0041, 400));
    EXPECT_EQ(points.back().first, 0.0041);
    EXPECT_NEAR(points.back().second, 400, 1e-9);
    for (std::size_t i = 1; i < points.size(); ++i) EXPECT_LT(points[i].second, points[i - 1].second) << i;
    // Row by row, the core's own profile to the bit.
    std::string expected = "r,T\n";
    for (const rodtemp::ProfilePoint& p : rodtemp::temperatureProfile(4e8, 0.0041, 400, 100)) {
        expected += rodtemp::text::formatShortest(p.r) + "," + rodtemp::text::formatShortest(p.T) + "\n";
    }
    EXPECT_EQ(r.out, expected);
    // The same with a linear heat rate.
    expected = "r,T\n";
    for (const rodtemp::ProfilePoint& p : rodtemp::temperatureProfileFromLinearPower(25000, 0.0041, 400, 10)) {
        expected += rodtemp::text::formatShortest(p.r) + "," + rodtemp::text::formatShortest(p.T) + "\n";
    }
    EXPECT_EQ(run({"--profile", "10", "--linear-power", "25000", "0.0041", "400"}).out, expected);

    EXPECT_EQ(run({"--profile", "10", "1e10", "0.005", "300"}).exitCode, 1);
    EXPECT_EQ(run({"--profile", "0", "1e8", "0.005", "300"}).exitCode, 2);
}

// The rows stream out: ten times the points cost no more memory, where
// holding them would cost over 50 MB more.
TEST_F(Cli, ProfileInConstantMemory) {
    const Streams discarded{.out = "/dev/null"};
    const Outcome tenth = run({"--profile", "100000", "4e8", "0.0041", "400"}, "", discarded);
    const Outcome whole = run({"--profile", "1000000", "4e8", "0.0041", "400"}, "", discarded);
    ASSERT_EQ(tenth.exitCode, 0) << tenth.err;
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_LT(whole.maxRssKb, tenth.maxRssKb + 8 * 1024) << whole.maxRssKb << " kB against " << tenth.maxRssKb << " kB";
}

// Qt is loaded to draw a picture and for nothing else, so that a run that
// draws none starts without it. The dynamic loader's trace names every
// library it loads, on standard error.
TEST_F(Cli, QtOnlyForAPicture) {
    const Streams traced{.environment = {"LD_DEBUG=libs"}};
    auto loadsQt = [&](std::vector<std::string> args, const std::string& input = "") {
        const Outcome r = run(std::move(args), input, traced);
        EXPECT_EQ(r.exitCode, 0);
        return r.err.find("libQt6") != std::string::npos;
    };
    EXPECT_FALSE(loadsQt({"1e8", "0.005", "300"}));
    EXPECT_FALSE(loadsQt({"--locale", "ru_RU", "--profile", "5", "4e8", "0,0041", "400"}));
    EXPECT_FALSE(loadsQt({"--batch"}, "q,R,Ts\n1e8,0.005,300\n"));
#ifdef RODTEMP_HAVE_PLOT
    // A picture does load Qt, and the trace shows it.
    EXPECT_TRUE(loadsQt({"--profile", "5", "--plot", (dir / "p.png").string(), "4e8", "0.0041", "400"}));
#endif
}

#ifdef RODTEMP_HAVE_PLOT
TEST_F(Cli, PlotWithoutADisplay) {
    for (const char* name : {"p.png", "p.svg"}) {
        SCOPED_TRACE(name);
        const fs::path picture = dir / name;
        const Outcome r = run({"--profile", "50", "--plot", picture.string(), "3e9", "0.0041", "400"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(fs::exists(picture));
        if (!fs::exists(picture)) continue;
        EXPECT_GT(fs::file_size(picture), 5000u);
    }
    EXPECT_NE(slurp(dir / "p.svg").find("2840"), std::string::npos);
    EXPECT_EQ(slurp(dir / "p.png").substr(1, 3), "PNG");
    // Behind a chain each layer is drawn and named.
    const Outcome chain = run({"--profile", "20", "--plot", (dir / "chain.svg").string(), "ql=45000", "R=0.0041",
                               "Tcool=300", "hfilm=3e4", "Rci=0.00418", "Rco=0.00475", "kclad=16", "hgap=2500"});
    EXPECT_EQ(chain.exitCode, 0) << chain.err;
    for (const char* layer : {"Топливо", "Зазор", "Оболочка", "Теплоноситель"}) {
        EXPECT_NE(slurp(dir / "chain.svg").find(layer), std::string::npos) << layer;
    }

    const Outcome unwritable =
        run({"--profile", "5", "--plot", (dir / "no" / "p.png").string(), "4e8", "0.0041", "400"});
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_TRUE(oneLine(unwritable.err)) << unwritable.err;
    const Outcome wrongKind = run({"--profile", "5", "--plot", (dir / "p.jpg").string(), "4e8", "0.0041", "400"});
    EXPECT_EQ(wrongKind.exitCode, 2);
    EXPECT_NE(wrongKind.err.find(".png or .svg"), std::string::npos);
}

// A picture that cannot be written is an error in this tool's words alone:
// the image library's own message never reaches the user.
TEST_F(Cli, PlotThatCannotBeWritten) {
    for (const char* name : {"full.png", "full.svg"}) {
        SCOPED_TRACE(name);
        fs::create_symlink("/dev/full", dir / name);
        expectOutcome(run({"--profile", "5", "--plot", (dir / name).string(), "4e8", "0.0041", "400"}), 2, "",
                      "--plot: cannot write");
    }
}

// Without a plotting plug-in it can load, the tool draws no picture and says
// why in one line; everything else it does as before.
TEST_F(Cli, PlotWithoutItsPlugIn) {
    // A copy of the tool, and the place where it looks for its plug-in.
    const fs::path copy = dir / "bin" / "rodtemp-cli";
    const fs::path plugin = copy.parent_path() / fs::relative(RODTEMP_PLOT_PLUGIN, fs::path(RODTEMP_CLI).parent_path());
    fs::create_directories(plugin.parent_path());
    fs::copy_file(RODTEMP_CLI, copy);
    Dl_info libc{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::gnu_get_libc_version), &libc), 0);
    const struct {
        const char* name;
        std::function<void()> place;
    } cases[] = {
        {"missing", [] {}},
        {"not a shared object", [&] { std::ofstream(plugin) << "rodtemp-plot\n"; }},
        {"a library without the plug-in's function", [&] { fs::create_symlink(libc.dli_fname, plugin); }},
        // dlopen maps a cut file as it is, and the first page past its end
        // would end the run with SIGBUS.
        {"the plug-in cut short",
         [&] {
             const std::string whole = slurp(RODTEMP_PLOT_PLUGIN);
             std::ofstream(plugin, std::ios::binary) << whole.substr(0, 30000);
         }},
        {"the plug-in's headers only",
         [&] { std::ofstream(plugin, std::ios::binary) << slurp(RODTEMP_PLOT_PLUGIN).substr(0, 64); }},
    };
    const Streams copied{.program = copy.c_str()};
    const fs::path picture = dir / "p.png";
    const std::vector<std::string> profile = {"--profile", "10", "4e8", "0.0041", "400"};
    const Outcome asBuilt = run(profile);
    ASSERT_EQ(asBuilt.exitCode, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(plugin);
        c.place();
        expectOutcome(run({"--profile", "5", "--plot", picture.string(), "4e8", "0.0041", "400"}, "", copied), 2, "",
                      "--plot: cannot load the plotting plug-in");
        EXPECT_FALSE(fs::exists(picture));
        expectOutcome(run(profile, "", copied), 0, asBuilt.out, "");
    }
}

// The picture holds what it can show, about two points to a pixel column,
// however many points the profile has.
TEST_F(Cli, PlotOfManyPoints) {
    const Streams discarded{.out = "/dev/null"};
    auto plot = [&](const char* points, const std::string& name) {
        const Outcome r =
            run({"--profile", points, "--plot", (dir / name).string(), "4e8", "0.0041", "400"}, "", discarded);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    };
    const Outcome few = plot("100", "few.png");
    const Outcome many = plot("100000", "many.png");
    // Drawing every point costs some 270 MB more.
    EXPECT_LT(many.maxRssKb, few.maxRssKb + 32 * 1024) << many.maxRssKb << " kB against " << few.maxRssKb << " kB";
    plot("100000", "many.svg");
    EXPECT_LT(fs::file_size(dir / "many.svg"), 1'000'000u);  // every point: 9 MB
}

// A text's, or a line's, box on the page.
struct Box {
    double left, top, right, bottom;
};

bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The value of attribute `name` in an SVG tag, or "".
std::string attribute(std::string_view tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    std::size_t at = tag.find(key);
    if (at == std::string_view::npos) return {};
    at += key.size();
    return std::string(tag.substr(at, tag.find('"', at) - at));
}

// The page box of a rectangle drawn in a group with transform="matrix(a,b,c,d,e,f)".
Box onPage(const std::string& transform, Box local) {
    double m[6] = {1, 0, 0, 1, 0, 0};
    std::sscanf(transform.c_str(), "matrix(%lf,%lf,%lf,%lf,%lf,%lf)", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
    Box page{1e300, 1e300, -1e300, -1e300};
    for (const double x : {local.left, local.right}) {
        for (const double y : {local.top, local.bottom}) {
            const double px = m[0] * x + m[2] * y + m[4], py = m[1] * x + m[3] * y + m[5];
            page = {std::min(page.left, px), std::min(page.top, py), std::max(page.right, px),
                    std::max(page.bottom, py)};
        }
    }
    return page;
}

struct SvgDrawing {
    std::vector<std::pair<std::string, Box>> texts;  // each text and its box
    std::vector<Box> dashedLines;
};

// What Qt's SVG generator drew: the texts, each group's runs joined into one
// (it splits "°C" in two), and the dashed straight lines. Font sizes are in
// points, 4/3 of a pixel; widths are taken generously at 0.6 em a character.
SvgDrawing drawn(const std::string& svg) {
    SvgDrawing drawing;
    for (std::size_t at = svg.find("<g "); at != std::string::npos; at = svg.find("<g ", at + 1)) {
        const std::size_t tagEnd = svg.find('>', at);
        const std::string_view group = std::string_view(svg).substr(at, tagEnd - at);
        const std::string_view body = std::string_view(svg).substr(tagEnd, svg.find("</g>", tagEnd) - tagEnd);
        const std::string transform = attribute(group, "transform");
        std::string text;
        Box box{1e300, 1e300, -1e300, -1e300};
        for (std::size_t t = body.find("<text"); t != std::string_view::npos; t = body.find("<text", t + 1)) {
            const std::size_t open = body.find('>', t);
            const std::string_view tag = body.substr(t, open - t);
            const std::string run(body.substr(open + 1, body.find("</text>", open) - open - 1));
            const double x = std::stod(attribute(tag, "x")), y = std::stod(attribute(tag, "y"));
            const double em = std::stod(attribute(tag, "font-size")) * 4 / 3;
            const auto characters = std::count_if(run.begin(), run.end(), [](char c) { return (c & 0xC0) != 0x80; });
            const Box runBox = onPage(transform, {x, y - em, x + 0.6 * em * characters, y + 0.25 * em});
            box = {std::min(box.left, runBox.left), std::min(box.top, runBox.top), std::max(box.right, runBox.right),
                   std::max(box.bottom, runBox.bottom)};
            text += run;
        }
        if (!text.empty()) drawing.texts.emplace_back(text, box);
        if (group.find("stroke-dasharray") == std::string_view::npos) continue;
        const std::size_t path = body.find(" d=\"M");
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (path != std::string_view::npos &&
            std::sscanf(std::string(body.substr(path + 4)).c_str(), "M%lf,%lf L%lf,%lf", &x0, &y0, &x1, &y1) == 4) {
            const double halfWidth = std::stod(attribute(group, "stroke-width")) / 2;
            drawing.dashedLines.push_back(onPage(transform, {std::min(x0, x1), std::min(y0, y1) - halfWidth,
                                                             std::max(x0, x1), std::max(y0, y1) + halfWidth}));
        }
    }
    return drawing;
}

// Every temperature's text stands clear of the melting line and of the other
// texts, surfaces just below the melting point included.
TEST_F(Cli, PlotTextsStandClear) {
    for (const char* surface : {"2800", "2830"}) {
        SCOPED_TRACE(surface);
        const Outcome r = run({"--profile", "100", "--plot", (dir / "p.svg").string(), "4e8", "0.0041", surface});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const SvgDrawing drawing = drawn(slurp(dir / "p.svg"));
        EXPECT_EQ(drawing.dashedLines.size(), 1u);
        if (r.exitCode != 0 || drawing.dashedLines.size() != 1) continue;
        std::vector<std::pair<std::string, Box>> temperatures;
        for (const auto& text : drawing.texts) {
            if (text.first.find("°C") != std::string::npos) temperatures.push_back(text);
        }
        EXPECT_GE(temperatures.size(), 3u);  // the centre, the surface, the melting point
        for (std::size_t i = 0; i < temperatures.size(); ++i) {
            const auto& [text, box] = temperatures[i];
            EXPECT_FALSE(overlap(box, drawing.dashedLines[0])) << text;
            for (std::size_t j = i + 1; j < temperatures.size(); ++j) {
                EXPECT_FALSE(overlap(box, temperatures[j].second)) << text << " and " << temperatures[j].first;
            }
        }
    }
}

// Axis labels that tell their ticks apart, in the culture's notation, for
// profiles nearly flat, next to 0 °C, and of a radius no millimetre axis
// spans.
TEST_F(Cli, PlotAxisLabels) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        char decimalSeparator;
    } cases[] = {
        {"nearly flat", {"1e-3", "0.005", "400"}, '.'},
        {"next to 0 °C", {"1e-9", "0.005", "0"}, '.'},
        {"a radius of 1e-300 m", {"4e8", "1e-300", "400"}, '.'},
        {"Russian", {"--locale", "ru_RU", "4e8", "0,0041", "400"}, ','},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--profile", "20", "--plot", (dir / "p.svg").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> labels;
        for (const auto& [text, box] : drawn(slurp(dir / "p.svg")).texts) {
            if (std::regex_match(text, std::regex("-?[0-9]+([.,][0-9]+)?"))) labels.push_back(text);
        }
        EXPECT_GE(labels.size(), 6u);  // ticks on both axes
        std::vector<std::string> unique = labels;
        std::sort(unique.begin(), unique.end());
        EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << ::testing::PrintToString(labels);
        for (const std::string& label : labels) {
            EXPECT_EQ(label.find(c.decimalSeparator == ',' ? '.' : ','), std::string::npos) << label;
            EXPECT_NE(label, "-0") << label;
        }
    }
}

// The melting line is drawn, and named, where the melting point was set.
TEST_F(Cli, PlotMeltingPointAsSet) {
    const struct {
        std::vector<std::string> setting;
        std::string legend;
    } cases[] = {
        {{}, "Плавление UO₂, 2840 °C"},
        {{"--melting-point", "2800.5"}, "Плавление UO₂, 2800.5 °C"},
        {{"--melting-point", "2500"}, "Плавление UO₂, 2500 °C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.setting));
        std::vector<std::string> args{"--profile", "20", "--plot", (dir / "p.svg").string()};
        args.insert(args.end(), c.setting.begin(), c.setting.end());
        args.insert(args.end(), {"1.9e9", "0.005", "400"});
        ASSERT_EQ(run(args).exitCode, 0);
        std::vector<std::string> legends;
        for (const auto& [text, box] : drawn(slurp(dir / "p.svg")).texts) {
            if (text.starts_with("Плавление")) legends.push_back(text);
        }
        EXPECT_EQ(legends, std::vector<std::string>{c.legend});
    }
}
#endif

}  // namespace
