// One rod's answer has one JSON shape however it is asked: by position
// (Q R TS), by name (name=value words) or as a batch row, which adds only
// its line.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cli_harness.hpp"

namespace {

using namespace cli_harness;
using nlohmann::json;

// Runs the tool three times for each rod, with the same settings before the rod's own words,
// parses each output as JSON and compares the three objects. The cases cover ordinary answers, a
// comma-decimal culture, a rod without a solution and one that melts.
TEST_F(Cli, OneRodOneJsonShapeAskedThreeWays) {
    const struct {
        const char* name;
        std::vector<std::string> positional, named, settings;
        std::string header, row;
    } cases[] = {
        {"the centre", {"1e8", "0.005", "300"}, {"q=1e8", "R=0.005", "Ts=300"}, {}, "q,R,Ts", "1e8,0.005,300"},
        {"with the margin, a factor and a melting point",
         {"4e8", "0.0041", "400"},
         {"q=4e8", "R=0.0041", "Ts=400"},
         {"--margin", "--conductivity-factor", "0.9", "--melting-point", "2800"},
         "q,R,Ts",
         "4e8,0.0041,400"},
        {"a linear heat rate in a culture",
         {"--linear-power", "20000", "0,0041", "500"},
         {"ql=20000", "R=0,0041", "Ts=500"},
         {"--locale", "ru_RU"},
         "ql;R;Ts",
         "20000;0,0041;500"},
        {"no solution", {"1e10", "0.005", "300"}, {"q=1e10", "R=0.005", "Ts=300"}, {}, "q,R,Ts", "1e10,0.005,300"},
        {"melting", {"2e9", "0.005", "400"}, {"q=2e9", "R=0.005", "Ts=400"}, {}, "q,R,Ts", "2e9,0.005,400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> byPosition{"--json"}, byName{"--json"}, asRow{"--json", "--batch"};
        for (auto* args : {&byPosition, &byName, &asRow})
            args->insert(args->end(), c.settings.begin(), c.settings.end());
        byPosition.insert(byPosition.end(), c.positional.begin(), c.positional.end());
        byName.insert(byName.end(), c.named.begin(), c.named.end());
        const Outcome one = run(byPosition), two = run(byName), three = run(asRow, c.header + "\n" + c.row + "\n");
        // Parsing an empty text would throw, so this stops the test first and shows the tool's own
        // message.
        ASSERT_FALSE(one.out.empty()) << one.err;
        const json positional = json::parse(one.out), named = json::parse(two.out);
        json row = json::parse(three.out);
        EXPECT_EQ(row["line"], 2);
        row.erase("line");
        // Compared as text, which is stricter than by value: 300 and 300.0 are equal as JSON
        // numbers but print differently.
        EXPECT_EQ(positional.dump(), named.dump());
        EXPECT_EQ(positional, row) << positional.dump() << "\n" << row.dump();
        // The batch's exit code is left out: a row without a solution still exits 0, where a
        // single rod exits 1.
        EXPECT_EQ(one.exitCode, two.exitCode);
    }
}

}  // namespace
