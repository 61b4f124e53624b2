// rodtemp-cli as a user meets it: the real binary, its output and exit code.
// Single cases, questions, help, notation and JSON; the batch in
// cli_batch_test.cpp, profiles and plots in cli_plot_test.cpp.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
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

// One row of the tables in SingleCases and Questions, filled by position, so a new field belongs
// at the end or every row has to change. Both tests hand the row to run() and expectOutcome() in
// the same way, and a new case is normally one more row and no new code.
struct Case {
    const char* name;
    // The words after the program's name, one string per word: "5 mm" with its space is a single
    // argument here, as it would be when quoted in a shell.
    std::vector<std::string> args;
    // In these tables 0 goes with a printed answer, even one that carries a warning or a hint; 1
    // with a case that was read correctly but has no answer; 2 with words or combinations that are
    // refused.
    int exitCode;
    std::string out;  // exact standard output
    std::string err;  // a part of standard error; "" means none at all
};

// Many rows state the same rod in different ways and must print the same digits. 1e8 W/m³ in a
// radius of 0.005 m is π·0.005²·1e8 = 7853.98 W/m, and 573.15 K is 300 °C, so the volumetric,
// linear and unit forms all give 404.6734495437784. A change that moves one of these answers but
// not the others points at how the input is read, not at the solver.
TEST_F(Cli, SingleCases) {
    // Some expected texts are worked out from the input. A source of 1e10 against the limit
    // 2.386e+09 is 4.191 times too strong. Quoted words are cut to 40 characters: the unknown
    // option keeps its two hyphens and 38 x's, and the Cyrillic word keeps 40 letters, which are
    // 80 bytes, so cutting by bytes would fail that row. The inputs of 100'000 characters show
    // that the message stays short however long the word is.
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
        // The checks sit in a shared helper, so a failure would point there for every row; the
        // trace adds the row's name and lasts until the end of this pass of the loop.
        SCOPED_TRACE(c.name);
        // No table is passed to run() here, which suits the --batch rows above: each is refused
        // for its arguments or its file name before any case is read. Batches that do read rows
        // are in BatchQuestions.
        expectOutcome(run(c.args), c.exitCode, c.out, c.err);
    }
}

// Questions in name=value words: any unknown, the settings, the margin.
// The answers' bits are the core's (tested against MPFR there); here, that
// the words reach it and what comes out is the number alone, or the reason.
TEST_F(Cli, Questions) {
    // The answers are tied together. With Ts = 400 the centre reaches 2840 °C at ql = 92615.997
    // W/m, so the rod at 4e8 W/m³ and 0.0041 m has a margin of 2840 − 757.5845 = 2082.4155 °C; its
    // linear power is π·0.0041²·4e8 = 21124.07 W/m, and 21124.07 / 92615.997 = 0.22808. Rows that
    // ask for Ts or R feed 404.6734495437784 back in and must return exactly 300 and 0.005, which
    // shows that the printed digits lose nothing. A change to the default melting point moves the
    // margin rows.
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
    // The same loop as in SingleCases: the out column is compared whole, so the margin's second
    // line and both newlines are part of the expected text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectOutcome(run(c.args), c.exitCode, c.out, c.err);
    }
    // This asks for the power at which the centre just reaches the default melting point, so the
    // margin and the ratio have known values whatever the solver's digits are. A reply that is not
    // valid JSON makes parse throw, which fails the test here, before any field is looked at.
    const nlohmann::json answer =
        nlohmann::json::parse(run({"--json", "--margin", "--find", "ql", "Tc=2840", "Ts=400"}).out);
    EXPECT_EQ(answer["find"], "ql");
    // Compared as doubles without a tolerance: the number written in the JSON has to parse back to
    // the very value that the text form prints in the first row of the table above.
    EXPECT_EQ(answer["ql"], 92615.99717634293);
    // The centre is exactly at the melting point here, and that does not yet count as melting; the
    // margin of 0.0 and the ratio of 1.0 below are the same boundary seen in temperature and in
    // power.
    EXPECT_EQ(answer["melts"], false);
    EXPECT_EQ(answer["margin"], 0.0);
    EXPECT_EQ(answer["ql_ratio"], 1.0);
}

// The header decides the question: the unknown its columns leave (or
// --find's) is appended, every answer the single question's to the bit.
TEST_F(Cli, BatchQuestions) {
    // Unlike Case, a row also carries the table that run() feeds to the program, placed between
    // the arguments and the exit code. The --batch option is written out in each row's args;
    // nothing adds it.
    struct BatchCase {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int exitCode;
        std::string out;
        std::string err;
    };
    // Tc and Ts without R can only give ql; once R is a column the default becomes q, and --find
    // ql brings back ql: 907581796.55·π·0.0041² = 47929.55 W/m. Added columns carry units if the
    // header does, as with "R [m]", and plain names otherwise. A factor of 0.9 scales the melting
    // power in step, 92615.997·0.9 = 83354.397. A row without an answer, such as the sink with Tc
    // above Ts, leaves its cell empty and the exit code 0, while an unreadable row under
    // --keep-going gives 1. A refused header gives 2 and prints nothing.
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
        // Standard output is compared in full, so the echoed input columns, the separators and the
        // line ends are checked along with the new column.
        expectOutcome(run(c.args, c.input), c.exitCode, c.out, c.err);
    }
}

TEST_F(Cli, HelpAndVersion) {
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The names are looked for anywhere in the text, so the help can be reworded or reordered
    // freely, but renaming one of these options fails here.
    for (const char* option :
         {"--roots", "--locale", "--linear-power", "--batch", "--threads", "--profile", "--plot"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version text itself is not pinned, so a new release needs no change in this test.
    EXPECT_FALSE(version.out.empty());
}

// One rule for group separators on the command line and in the batch, on
// the reader's own table: a misplaced one names the field, never a number 10
// or 1000 times larger. The typed number is q; R and T_s read in any culture.
TEST_F(Cli, GroupSeparatorsOnlyBetweenWholeGroups) {
    for (const auto& c : rodtemp::testing::kGroupedNumberCases) {
        SCOPED_TRACE(std::string(c.locale) + " [" + c.text + "]");
        const rodtemp::text::NumberCulture culture = rodtemp::text::cultureForLocale(c.locale);
        // Stays empty when the table expects the number to be rejected, and that emptiness is what
        // picks the branch further down. A row that reads correctly must therefore yield a
        // non-empty text here.
        std::string expected;
        if (c.error == rodtemp::text::NumberError::None) {
            // Computed from the value the table says the text stands for, not from the text
            // itself, so a number read 10 or 1000 times too large shows up as a different
            // temperature.
            const std::optional<double> Tc = rodtemp::centerTemperature(c.value, 5e-3, 300);
            // Must stop the test, not just record a failure, because the next statement
            // dereferences Tc. It also means that every readable value in the shared table has to
            // be a source for which this rod has a solution.
            ASSERT_TRUE(Tc);
            // With --locale the program prints 15 significant digits, not the shortest text that
            // restores the double, so the expected text is built from 15 digits and then written
            // in the culture's own notation.
            const rodtemp::Decimal shown = rodtemp::exactTemperatureDigits({c.value, 5e-3, 300}, *Tc, 15);
            expected = rodtemp::text::formatNumber(shown.negative, shown.digits, shown.exponent, culture);
        }
        // R is written 5e-3 because that form has no separator at all; under de_DE a plain 0.005
        // would itself be refused, as the checks after the loop show, and would hide what is being
        // tested about q.
        const Outcome single = run({"--locale", c.locale, c.text, "5e-3", "300"});
        // The columns are separated by semicolons so that a comma inside the typed number stays
        // part of the field and does not split it.
        const Outcome batch = run({"--batch", "--locale", c.locale}, "q;R;Ts\n" + std::string(c.text) + ";5e-3;300\n");
        if (expected.empty()) {
            expectOutcome(single, 2, "", "Q: '" + std::string(c.text) + "' has a misplaced group separator");
            // A bad header stops a batch before any output, but a bad row comes after the header
            // has been written, so the output here is the header with its new column and no rows.
            expectOutcome(batch, 2, "q;R;Ts;Tc\n", "line 2, column q: '" + std::string(c.text) + "' has a misplaced");
        } else {
            // A weak source has a hint on standard error, nothing else.
            EXPECT_EQ(single.exitCode, 0);
            EXPECT_EQ(single.out, expected + "\n");
            // The hint depends on the size of the value in the shared table, so it is allowed but
            // not required. The batch below is stricter: its standard error must be empty for the
            // same numbers.
            EXPECT_TRUE(single.err.empty() || single.err.starts_with("rodtemp-cli: hint: q = ")) << single.err;
            expectOutcome(batch, 0, "q;R;Ts;Tc\n" + std::string(c.text) + ";5e-3;300;" + expected + "\n", "");
        }
    }
    // The hint where the misplaced separator is a decimal one elsewhere.
    expectOutcome(run({"--locale", "de_DE", "1.5e8", "0,005", "300"}), 2, "",
                  "Q: '1.5e8' has a misplaced group separator ('.' groups digits here; the decimal separator is ',')");
    // The faults this rule mends: each read a number 10 or 1000 times too large.
    expectOutcome(run({"--locale", "de_DE", "1000", "0.005", "300"}), 2, "", "R: '0.005' has a misplaced");
    // q is written without any separator so that the reading gets past it and the fault is found
    // in column R.
    expectOutcome(run({"--batch", "--locale", "de_DE"}, "q;R;Ts\n100000000;0.005;300\n"), 2, "q;R;Ts;Tc\n",
                  "line 2, column R: '0.005' has a misplaced");
}

// Numbers that are probably in the wrong unit get a hint on standard error;
// the result and the exit code are what they would be without it.
TEST_F(Cli, HintsChangeNothingButStandardError) {
    // The rows come in contrasting pairs. 20000 as W/m³ barely warms the rod, 500.0165 °C against
    // a surface of 500 °C, and gets a hint; the same 20000 as W/m with --linear-power gives 880.5
    // °C and gets none. A radius of 5 m is hinted at and has no solution, and there the hint has
    // to come before the reason.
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
        // Each search starts where the previous text was found, which is how the order is checked.
        // After a miss the position is npos, so the texts that follow fail too; the first failure
        // reported is the one to look at.
        std::size_t at = 0;
        for (const std::string& hint : c.hints) {
            at = r.err.find(hint, at);
            EXPECT_NE(at, std::string::npos) << r.err;
        }
        // With no hints listed the loop above checks nothing, so silence on standard error has to
        // be checked separately.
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
    // Compared bit for bit with the core's own answer, so the JSON number must carry enough digits
    // to restore the double exactly.
    EXPECT_TRUE(rodtemp::testing::sameBits(a["Tc"].get<double>(), *rodtemp::centerTemperature(1e8, 0.005, 300)));
    EXPECT_EQ(a["melts"], false);
    EXPECT_TRUE(a["reason"].is_null());

    // 2e5 W/m in a radius of 0.005 m is about 2.55e9 W/m³, beyond the 2.386e9 this rod can bear.
    // Where the text form leaves standard output empty, JSON still prints an object, with Tc null
    // and the reason filled in, although the exit code is 1.
    const Outcome none = run({"--json", "--linear-power", "2e5", "0.005", "300"});
    EXPECT_EQ(none.exitCode, 1);
    const json b = json::parse(none.out);
    EXPECT_EQ(b["ql"], 2e5);
    EXPECT_EQ(b["units"]["ql"], "W/m");
    EXPECT_TRUE(b["Tc"].is_null());
    EXPECT_EQ(b["reason"], "source would heat the centre past the conductor limit");

    const json c = json::parse(run({"--json", "--locale", "ru_RU", "1,5e9", "0,005", "400"}).out);
    // A JSON number keeps its point whatever the culture, so the text with the decimal comma has a
    // field of its own.
    EXPECT_EQ(c["Tc_text"], "3373,1540075088");
    EXPECT_EQ(c["melts"], true);

    const Outcome profile = run({"--json", "--profile", "4", "4e8", "0.0041", "400"});
    const json d = json::parse(profile.out);
    // Four intervals have five points, from the centre at index 0 to the surface at index 4. The
    // size is asserted because the lines below index both ends.
    ASSERT_EQ(d["profile"].size(), 5u);
    EXPECT_EQ(d["profile"][0]["T"], d["Tc"]);
    EXPECT_EQ(d["profile"][4]["r"], 0.0041);
    EXPECT_EQ(d["profile"][4]["T"], 400.0);

    // JSON Lines, every row accounted for, UTF-16 in, UTF-8 out.
    const std::string rows = "id\tq\tR\tTs\r\nA\t1e8\t0.005\t300\r\nB\tx\t0.005\t300\r\nC\t5e9\t0.005\t300\r\n";
    std::string utf16 = "\xFF\xFE";
    // The two bytes above mark little-endian UTF-16, so each character is written as its own byte
    // followed by a zero byte, which holds only while rows stays ASCII. The braces matter:
    // std::string(ch, '\0') would mean ch copies of a zero byte.
    for (const char ch : rows) utf16 += std::string{ch, '\0'};
    const Outcome batch = run({"--batch", "--json", "--keep-going"}, utf16);
    EXPECT_EQ(batch.exitCode, 1);
    std::istringstream lines(batch.out);
    std::vector<json> objects;
    // Each line is parsed alone, so an object spread over several lines, or anything between the
    // objects, makes parse throw.
    for (std::string line; std::getline(lines, line);) objects.push_back(json::parse(line));
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]["id"], "A");
    EXPECT_EQ(objects[0]["Tc"], a["Tc"]);
    EXPECT_EQ(objects[1]["line"], 3);
    EXPECT_EQ(objects[1]["error"], "line 3, column q: 'x' is not a number");
    // Row C was read correctly and merely has no solution, so it reports a reason with the same
    // wording as the single rod, where the unreadable row B reports an error.
    EXPECT_EQ(objects[2]["reason"], "source would heat the centre past the conductor limit");
}
}  // namespace
