// rodtemp-cli where a user's data meets it on the way in: files from
// spreadsheets, rows of the wrong shape, numbers with decimal commas, hints
// that must respect what was typed, and the figures of "no solution".

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "cli_harness.hpp"

namespace {

using namespace cli_harness;

class CliSeams : public Cli {
protected:
    void expectCases(const std::vector<BatchCase>& cases) {
        for (const BatchCase& c : cases) expectBatch(c);
    }
};

// Every row keeps the header's columns, so that nothing stands under a
// column not its own, and no output has two columns of one name.
TEST_F(CliSeams, BatchRowsKeepTheHeadersShape) {
    const std::string answered = "1e8,0.005,300,404.6734495437784";
    expectCases({
        {"rows too long and too short, with --keep-going",
         "q,R,Ts\n1,5,0.005,300\n1e8,0.005\n1e8,0.005,300\n",
         1,
         "q,R,Ts,Tc,error\n1,5,0.005,,\"line 2: expected 3 fields, found 4\"\n"
         "1e8,0.005,,,\"line 3: expected 3 fields, found 2\"\n" +
             answered + ",\n",
         "2 rows could not be read",
         {"--keep-going"}},
        {"a row whose fields cannot be told apart",
         "q,R,Ts\n1e\"8,0.005,300,7\n",
         1,
         "q,R,Ts,Tc,error\n,,,,\"line 2: malformed quoting\"\n",
         "1 row could not be read",
         {"--keep-going"}},
        {"a short row with the margin's columns",
         "q,R,Ts\n1e8\n",
         1,
         "q,R,Ts,Tc,margin,ql_melt,error\n1e8,,,,,,\"line 2: expected 3 fields, found 1\"\n",
         "could not be read",
         {"--keep-going", "--margin"}},
        {"the answer's column already there", "q,R,Ts,Tc\n" + answered + "\n", 2, "",
         "line 1: the header already has a column 'Tc', a name the output adds"},
        {"in any case, with a unit", "q,R,Ts,TC (K)\n", 2, "", "already has a column 'Tc'"},
        {"another question's answer", "Tc,R,Ts,q\n", 2, "", "already has a column 'q'", {"--find", "q"}},
        {"the margin's columns", "q,R,Ts,margin\n", 2, "", "already has a column 'margin'", {"--margin"}},
        {"the error column", "q,R,Ts,error\n", 2, "", "already has a column 'error'", {"--keep-going"}},
        {"a JSON key", "q,R,Ts,line\n", 2, "", "already has a column 'line'", {"--json"}},
        {"another JSON key", "q,R,Ts,units\n", 2, "", "already has a column 'units'", {"--json"}},
        {"two columns of one name in JSON", "id,q,R,Ts,id\n", 2, "", "the header repeats the column 'id'", {"--json"}},
        {"an error column is only text without --keep-going", "q,R,Ts,error\n" + answered.substr(0, 13) + ",x\n", 0,
         "q,R,Ts,error,Tc\n1e8,0.005,300,x,404.6734495437784\n", ""},
    });
}

// What a spreadsheet user meets: an empty row, a decimal comma, a file
// saved in a code page, or the workbook itself.
TEST_F(CliSeams, BatchFromSpreadsheets) {
    const std::string saveAs = ", not CSV text: open it in its spreadsheet and save it as CSV";
    const std::string zip = std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10);
    expectCases({
        {"empty rows pass as blank lines", "q,R,Ts\n,,\n1e8,0.005,300\n , ,\t\n1e8,0.005,300\n,,\n", 0,
         "q,R,Ts,Tc\n,,\n1e8,0.005,300,404.6734495437784\n , ,\t\n1e8,0.005,300,404.6734495437784\n", ""},
        {"an empty row of a semicolon table", "q;R;Ts\n;;\r\n1e8;0.005;300\r\n", 0,
         "q;R;Ts;Tc\n;;\r\n1e8;0.005;300;404.6734495437784\r\n", ""},
        {"a decimal comma without --locale", "q;R;Ts\n1e8;0,005;300\n", 2, "q;R;Ts;Tc\n",
         "line 2, column R: '0,005' is not a number; for a decimal comma, give the culture with --locale, for "
         "example --locale ru_RU"},
        {"a code page's degree sign in the header",
         "q,R,Ts (\xB0"
         "C)\n1e8,0.005,300\n",
         2, "",
         "line 1, byte 9: the input is not UTF-8 (0xB0 starts no UTF-8 character); a spreadsheet's plain CSV is "
         "often in an 8-bit code page such as Windows-1251, where 0xB0 is °: save it as CSV with the character set "
         "Unicode (UTF-8), or convert it"},
        {"a code page's letters in a field", "q,R,Ts\n1e8,0.005,300\n1e8,0.005,\xD2\xE5\n", 2,
         "q,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n", "line 3, byte 11: the input is not UTF-8 (0xD2"},
        {"a code page's letters in a column that is not read", "name,q,R,Ts\n\xD2\xE5,1e8,0.005,300\n", 0,
         "name,q,R,Ts,Tc\n\xD2\xE5,1e8,0.005,300,404.6734495437784\n", ""},
        {".ods", zip + "mimetypeapplication/vnd.oasis.opendocument.spreadsheetPK\x03\x04\"\n", 2, "",
         "the input is an OpenDocument spreadsheet (.ods)" + saveAs},
        {".xlsx", zip + "[Content_Types].xml\x8d\x90\n\"q", 2, "", "the input is an Excel workbook (.xlsx)" + saveAs},
        {".xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0", 10) + "q,R,Ts\n", 2, "",
         "the input is an Excel 97-2003 workbook (.xls)" + saveAs},
        {".fods",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<office:document xmlns:office=\""
         "urn:oasis:names:tc:opendocument:xmlns:office:1.0\" office:version=\"1.3\">\n",
         2, "", "the input is a flat OpenDocument spreadsheet (.fods)" + saveAs},
    });
}

// The file may stand anywhere among the options.
TEST_F(CliSeams, BatchFileAmongTheOptions) {
    const std::string rods = file("rods.csv", "q;R;Ts\n1e8;0,005;300\n").string();
    const std::string answered = "q;R;Ts;Tc\n1e8;0,005;300;404,673449543778\n";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--batch", rods, "--locale", "ru_RU"},
             {"--batch", "--locale", "ru_RU", rods},
             {rods, "--locale", "ru_RU", "--batch"},
         }) {
        SCOPED_TRACE(::testing::PrintToString(args));
        expectOutcome(run(args), 0, answered, "");
    }
    expectOutcome(run({"--batch", "--keep-going", rods}), 1,
                  "q;R;Ts;Tc;error\n1e8;0,005;300;;\"line 2, column R: '0,005' is not a number; for a decimal "
                  "comma, give the culture with --locale, for example --locale ru_RU\"\n",
                  "1 row could not be read");
    expectOutcome(run({"--batch", rods, rods}), 2, "", "--batch reads its cases from one CSV file");
}

// A number typed with its unit is taken as meant; without one, a magnitude
// that looks like another unit still gets its hint. The answer is the same
// either way.
TEST_F(CliSeams, AWrittenUnitSilencesTheHint) {
    const struct {
        std::vector<std::string> withUnit, without;
        std::string hint;
    } cases[] = {
        {{"1e6", "100mm", "300"}, {"1e6", "0.1", "300"}, "hint: R = 0.1 m is a rod of 0.2 m across"},
        {{"1e6", "0.1m", "300"}, {"1e6", "0.1", "300"}, "hint: R = 0.1 m"},
        {{"50kW/m3", "0.005", "300"}, {"50000", "0.005", "300"}, "hint: q = 50000 W/m³ is a very weak source"},
        {{"5e4W/m³", "0.005", "300"}, {"5e4", "0.005", "300"}, "hint: q = 50000 W/m³"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.withUnit));
        const Outcome typed = run(c.withUnit), bare = run(c.without);
        EXPECT_EQ(typed.exitCode, 0);
        EXPECT_EQ(typed.err, "");
        EXPECT_NE(bare.err.find(c.hint), std::string::npos) << bare.err;
        EXPECT_EQ(typed.out, bare.out);
    }
}

TEST_F(CliSeams, ADecimalCommaHintsAtTheLocale) {
    const std::string hint = "for a decimal comma, give the culture with --locale, for example --locale ru_RU";
    const struct {
        std::vector<std::string> args;
        bool hinted;
    } cases[] = {
        {{"1e8", "0,005", "300"}, true},
        {{"1e8", "4,1mm", "300"}, true},
        {{"q=1e8", "R=0,005", "Ts=300"}, true},
        {{"--melting-point", "2800,5", "1e8", "0.005", "300"}, true},
        {{"--conductivity-factor", "0,9", "1e8", "0.005", "300"}, true},
        {{"1e8", "0,0,5", "300"}, false},
        {{"1e8", "0.005", "3OO"}, false},
        {{"--locale", "de_DE", "1e8", "0.0.5", "300"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(oneLine(r.err)) << r.err;
        EXPECT_EQ(r.err.find(hint) != std::string::npos, c.hinted) << r.err;
    }
}

// The limit a "no solution" message shows is one the tool solves (so it
// lies on the solvable side and differs from the input); near it the excess
// is in per cent, never "1 times"; and nothing reads "inf".
TEST_F(CliSeams, NoSolutionFiguresAreSolvable) {
    const std::regex figure(R"(inside (?:up|down) to q′? = (\S+) W)");
    const std::vector<std::vector<std::string>> rods = {
        {"2.387e9", "0.005", "300"},
        {"2.38698e9", "0.005", "300"},
        {"1e10", "0.005", "300"},
        {"--", "-8e8", "0.005", "300"},
        {"--", "-1e10", "0.005", "300"},
        {"--linear-power", "187500", "0.005", "300"},
        {"--conductivity-factor", "0.9", "2.2e9", "0.005", "300"},
        {"--", "1e4", "1", "5004.5"},
    };
    for (const std::vector<std::string>& rod : rods) {
        SCOPED_TRACE(::testing::PrintToString(rod));
        const Outcome r = run(rod);
        ASSERT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.err.find(" 1 times"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("inf"), std::string::npos) << r.err;
        std::smatch found;
        if (!std::regex_search(r.err, found, figure)) continue;  // no figure near T*
        std::vector<std::string> solvable = rod;
        solvable[solvable.size() - 3] = found[1];
        EXPECT_NE(found[1], rod[rod.size() - 3]);
        EXPECT_EQ(run(solvable).exitCode, 0) << found[1];
    }
    // A surface at absolute zero leaves a sink no room: said so, in text and
    // in JSON, with no figure.
    const Outcome text = run({"--", "-2e8", "0.005", "-273.15"});
    EXPECT_NE(text.err.find("at this surface no sink keeps the centre inside"), std::string::npos) << text.err;
    const Outcome json = run({"--json", "--", "-2e8", "0.005", "-273.15"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_NE(json.out.find("no sink keeps"), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find("inf"), std::string::npos) << json.out;
}

// A conductivity scaled past the largest double is no answer.
TEST_F(CliSeams, AnOverflowingConductivityIsNoAnswer) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--conductivity", "1000", "--conductivity-factor", "1e308"},
             {"--json", "--conductivity", "1000", "--conductivity-factor", "1e308"},
         }) {
        const Outcome r = run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("beyond the largest double"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
    }
}

}  // namespace

// A conductivity factor in a batch: each row the one rod's answer with that
// factor, its shortest text or its culture's 15 digits, a volumetric or a
// linear source, many rows at once (the vector path) or with JSON.
TEST_F(CliSeams, BatchWithAFactorAnswersEachRowAsOneRod) {
    const std::vector<std::vector<std::string>> rods = {{"4e8", "0.0041", "400"},  {"1e9", "0.005", "-100"},
                                                        {"2.2e9", "0.005", "300"}, {"-5e7", "0.004", "20"},
                                                        {"2e4", "0.0041", "400"},  {"3.5e4", "0.0045", "300"}};
    for (const bool linear : {false, true}) {
        for (const char* locale : {"", "ru_RU"}) {
            SCOPED_TRACE(std::string(linear ? "linear " : "volumetric ") + locale);
            const char separator = *locale ? ';' : ',';
            std::string input = std::string("q") + separator + "R" + separator + "Ts\n", expected = input;
            expected.insert(expected.size() - 1, std::string(1, separator) + "Tc");
            std::vector<std::string> common = {"--conductivity-factor", *locale ? "0,9" : "0.9"};
            if (linear) common.push_back("--linear-power");
            if (*locale) common.insert(common.end(), {"--locale", locale});
            for (const auto& rod : rods) {
                std::vector<std::string> one = common;
                std::string row;
                for (const std::string& field : rod) {
                    std::string shown = field;
                    if (*locale) std::replace(shown.begin(), shown.end(), '.', ',');
                    one.push_back(shown);
                    row += (row.empty() ? "" : std::string(1, separator)) + shown;
                }
                const Outcome single = run(one);
                input += row + "\n";
                expected +=
                    row + separator + (single.exitCode == 0 ? single.out.substr(0, single.out.size() - 1) : "") + "\n";
            }
            std::vector<std::string> batch = common;
            batch.push_back("--batch");
            const Outcome got = run(batch, input);
            EXPECT_EQ(got.out, expected) << got.err;
        }
    }
}
