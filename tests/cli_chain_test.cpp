// rodtemp-cli behind a chain of layers: name=value words from any entry,
// with units, answered as the core answers the chain (chain_test.cpp holds
// that to MPFR); the chain's temperatures in JSON; each question that
// cannot be asked refused with a reason that names its inputs; and a
// batch of chains, each row answered as its words are; and the profile
// through the layers.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_harness.hpp"

namespace {

using namespace cli_harness;

class CliChain : public Cli {};

const std::vector<std::string> kFromCoolant = {"ql=20000",    "R=0.0041",    "Tcool=300", "hfilm=30000",
                                               "Rci=0.00418", "Rco=0.00475", "kclad=16",  "hgap=5000"};

TEST_F(CliChain, AnyEntryWithUnitsGivesTheChainsCentre) {
    const Outcome plain = run(kFromCoolant);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, "885.0231608235918\n");
    const Outcome units = run({"ql=20kW/m", "R=4.1mm", "Tcool=573.15K", "hfilm=30kW/m2K", "Rci=4.18mm", "Rco=4.75mm",
                               "kclad=16W/mK", "hgap=5000W/m²K"});
    EXPECT_EQ(units.out, plain.out) << units.err;
    // From T_ci as the coolant's chain gives it, the gap alone: the same surface.
    const Outcome json = run({"--json", "ql=20000", "R=0.0041", "Tci=347.7691770824228", "hgap=5000"});
    EXPECT_NE(json.out.find("\"Ts\":503.04229229402"), std::string::npos) << json.out;
    const Outcome full = run([&] {
        std::vector<std::string> args = kFromCoolant;
        args.insert(args.begin(), "--json");
        return args;
    }());
    for (const char* member : {"\"Tco\":322.3375358725467", "\"Tci\":347.7691770824228", "\"Ts\":503.04229229402796",
                               "\"hfilm\":30000.0", "\"hfilm\":\"W/(m2*K)\"", "\"kclad\":\"W/(m*K)\""}) {
        EXPECT_NE(full.out.find(member), std::string::npos) << member << " in " << full.out;
    }
    // The power to melt from the coolant, and the centre at that power.
    std::vector<std::string> melt = {"--find", "ql", "Tc=2840"};
    for (const std::string& a : kFromCoolant) {
        if (!a.starts_with("ql=")) melt.push_back(a);
    }
    const Outcome power = run(melt);
    EXPECT_EQ(power.out, "63280.554281969235\n") << power.err;
    std::vector<std::string> back = kFromCoolant;
    back[0] = "ql=63280.554281969235";
    EXPECT_EQ(run(back).out, "2840\n");
    // The gap's conductance from a measured centre, as instrumented rods give it.
    const Outcome gap = run({"--find", "hgap", "Tc=1200", "ql=30000", "R=0.0041", "Tcool=300", "hfilm=30000",
                             "Rci=0.00418", "Rco=0.00475", "kclad=16"});
    EXPECT_EQ(gap.exitCode, 0) << gap.err;
    const Outcome again = run({"ql=30000", "R=0.0041", "Tcool=300", "hfilm=30000", "Rci=0.00418", "Rco=0.00475",
                               "kclad=16", "hgap=" + gap.out.substr(0, gap.out.size() - 1)});
    EXPECT_EQ(again.out.substr(0, 6), "1200\n") << again.out;
    // A line a layer, the culture's digits of each exact temperature.
    std::vector<std::string> layers = kFromCoolant;
    layers.insert(layers.begin(), "--layers");
    EXPECT_EQ(
        run(layers).out,
        "885.0231608235918\nTco = 322.3375358725467 °C\nTci = 347.7691770824228 °C\nTs = 503.04229229402796 °C\n");
    // In ru_RU the words take decimal commas.
    for (std::string& word : layers) std::replace(word.begin(), word.end(), '.', ',');
    layers.insert(layers.begin(), {"--locale", "ru_RU"});
    EXPECT_EQ(run(layers).out,
              "885,023160823592\nTco = 322,337535872547 °C\nTci = 347,769177082423 °C\nTs = "
              "503,042292294028 °C\n");
    // With a culture, the exact centre's 15 digits.
    const Outcome ru = run({"--locale", "ru_RU", "ql=20000", "R=0,0041", "Tci=350", "hgap=5000"});
    EXPECT_EQ(ru.exitCode, 0) << ru.err;
    EXPECT_NE(ru.out.find(','), std::string::npos) << ru.out;
}

TEST_F(CliChain, AQuestionThatCannotBeAskedNamesItsInputs) {
    auto without = [](const char* name) {
        std::vector<std::string> args;
        for (const std::string& a : kFromCoolant) {
            if (!a.starts_with(name)) args.push_back(a);
        }
        return args;
    };
    auto with = [](std::vector<std::string> more) {
        std::vector<std::string> args = kFromCoolant;
        for (auto& m : more) {
            const std::string name = m.substr(0, m.find('=') + 1);
            std::erase_if(args, [&](const std::string& a) { return a.starts_with(name); });
            args.push_back(m);
        }
        return args;
    };
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {without("kclad="),
         "to find Tc from Tcool, give ql (or q), R, Tcool, hfilm, Rco, Rci, kclad and hgap; kclad is missing"},
        {without("ql="), "ql (or q) is missing"},
        {with({"R=0.00418"}), "the pellet is no narrower than the cladding's bore: R = 0.00418 m and Rci = 0.00418 m"},
        {with({"Rco=0.004"}), "the cladding is inside out: Rco = 0.004 m and Rci = 0.00418 m"},
        {with({"hfilm=0"}), "hfilm = 0 W/(m²·K), and a film's coefficient must be positive"},
        {with({"kclad=-16"}), "kclad = -16 W/(m·K)"},
        {with({"hgap=0"}), "hgap = 0 W/(m²·K)"},
        {with({"Tcool=-300"}), "Tcool = -300 °C is below absolute zero (-273.15 °C)"},
        {{"ql=20000", "R=0.0041", "Tci=-273.16", "hgap=5000"}, "Tci = -273.16 °C is below absolute zero"},
        {with({"Tco=320"}), "Tcool and Tco are all named"},
        {with({"Ts=400"}), "Ts is found through the layers"},
        {{"ql=20000", "R=0.0041", "Tco=320", "hfilm=30000", "Rci=0.00418", "Rco=0.00475", "kclad=16", "hgap=5000"},
         "hfilm is not used from Tco inwards"},
        {{"ql=20000", "R=0.0041", "hgap=5000"}, "a known temperature to start from"},
        {{"ql=20000", "R=0.0041", "Tci=340", "hgap=5000", "Tc=900"}, "Tc is the unknown, so it cannot also be given"},
        {with({"hfilm=30kW/m"}), "hfilm: '30kW/m' has a unit of linear heat rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome o = run(c.args);
        EXPECT_EQ(o.exitCode, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
    }
    for (const char* radius : {"R", "Rci", "Rco"}) {
        const Outcome asked = run({"--find", radius, "ql=20000", "Tcool=300", "hfilm=3e4", "kclad=16", "hgap=5000",
                                   "Tc=900", "R=0.0041", "Rci=0.00418", "Rco=0.00475"});
        EXPECT_EQ(asked.exitCode, 2);
        EXPECT_NE(asked.err.find(std::string("the radii are knowns of a chain (") + radius + " asked for)"),
                  std::string::npos)
            << asked.err;
    }
    // The unknown is the chain's entry, so no other temperature of it is given.
    const Outcome two = run({"--find", "Tco", "Tc=1000", "ql=30000", "R=0.0041", "Tcool=300", "hfilm=3e4",
                             "Rci=0.00418", "Rco=0.00475", "kclad=16", "hgap=5000"});
    EXPECT_EQ(two.exitCode, 2);
    EXPECT_NE(two.err.find("Tcool and Tco are all named"), std::string::npos) << two.err;
    const Outcome other = run({"--find", "Ts", "ql=20000", "R=0.0041", "Tci=340", "hgap=5000", "Tc=900"});
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_NE(other.err.find("not Ts"), std::string::npos) << other.err;
}

TEST_F(CliChain, ABatchTakesTheChainsColumnsAndAnswersEachRowAsItsWords) {
    // Columns in any order and case, with units and a column of its own;
    // the header decides the entry, and each row is the one-rod question.
    const std::string coolant =
        "note,QL (kW/m),R (mm),Tcool (K),hfilm,Rco (mm),Rci (mm),kclad,hgap\n"
        "a,20,4.1,573.15,30000,4.75,4.18,16,5000\n"
        "b,45,4.1,573.15,30000,4.75,4.18,16,2500\n";
    const Outcome rows = run({"--batch"}, coolant);
    ASSERT_EQ(rows.exitCode, 0) << rows.err;
    EXPECT_EQ(rows.out,
              "note,QL (kW/m),R (mm),Tcool (K),hfilm,Rco (mm),Rci (mm),kclad,hgap,Tc (°C)\n"
              "a,20,4.1,573.15,30000,4.75,4.18,16,5000," +
                  run(kFromCoolant).out + "b,45,4.1,573.15,30000,4.75,4.18,16,2500," +
                  run({"ql=45000", "R=0.0041", "Tcool=300", "hfilm=30000", "Rci=0.00418", "Rco=0.00475", "kclad=16",
                       "hgap=2500"})
                      .out);
    // Another unknown from a measured centre, and an entry inside the cladding.
    const Outcome gap = run({"--batch", "--find", "hgap"},
                            "ql,R,Tcool,hfilm,Rco,Rci,kclad,Tc\n30000,0.0041,300,30000,0.00475,0.00418,16,1200\n");
    EXPECT_EQ(gap.out, "ql,R,Tcool,hfilm,Rco,Rci,kclad,Tc,hgap\n30000,0.0041,300,30000,0.00475,0.00418,16,1200," +
                           run({"--find", "hgap", "Tc=1200", "ql=30000", "R=0.0041", "Tcool=300", "hfilm=30000",
                                "Rci=0.00418", "Rco=0.00475", "kclad=16"})
                               .out)
        << gap.err;
    const Outcome json = run({"--batch", "--json"}, "q,R,Tci,hgap\n4e8,0.0041,350,5000\n");
    EXPECT_NE(json.out.find("\"Tci\":350.0,\"hgap\":5000.0,\"find\":\"Tc\",\"Tc\":"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"Ts\":"), std::string::npos) << json.out;
    // A row whose chain is no rod is refused by its numbers, in the one-rod
    // words; the header that lacks a layer names it, with the chain's columns.
    const std::string bad = "ql,R,Tci,hgap\n20000,0.0041,350,5000\n20000,0.0041,350,0\n";
    const Outcome stopped = run({"--batch"}, bad);
    EXPECT_EQ(stopped.exitCode, 2);
    EXPECT_NE(stopped.err.find("line 3: hgap = 0 W/(m²·K)"), std::string::npos) << stopped.err;
    const Outcome kept = run({"--batch", "--keep-going"}, bad);
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_NE(kept.out.find("20000,0.0041,350,0,,\"line 3: hgap = 0 W/(m²·K)"), std::string::npos) << kept.out;
    const Outcome lacking =
        run({"--batch"}, "ql,R,Tcool,hfilm,Rco,Rci,hgap\n20000,0.0041,300,3e4,0.00475,0.00418,5000\n");
    EXPECT_EQ(lacking.exitCode, 2);
    EXPECT_NE(lacking.err.find("to find Tc the header needs a column 'kclad' (a chain from the coolant"),
              std::string::npos)
        << lacking.err;
    // The answer's column, in its unit, reads back as a known: the table
    // written with hgap found gives the centre it was found from.
    const Outcome found = run({"--batch", "--find", "hgap"},
                              "ql (kW/m),R (mm),Tcool,hfilm (kW/m2K),Rco (mm),Rci (mm),kclad (W/mK),Tc "
                              "(K)\n20,4.1,300,30,4.75,4.18,16,1473.15\n");
    ASSERT_EQ(found.exitCode, 0) << found.err;
    ASSERT_NE(found.out.find(",hgap (W/(m²·K))\n"), std::string::npos) << found.out;
    std::string back = found.out;
    back.replace(back.find(",Tc (K)"), 7, ",measured (K)");
    const Outcome centre = run({"--batch"}, back);
    EXPECT_EQ(centre.exitCode, 0) << centre.err;
    EXPECT_EQ(centre.out.substr(centre.out.size() - 6), ",1200\n") << centre.out;
    // A measured centre that is no number has no answer, row or word, as
    // the pellet's has none: an empty field and exit 1 alone, not a crash.
    const Outcome notNumbers = run({"--batch", "--find", "hgap"},
                                   "ql,R,Tcool,hfilm,Rco,Rci,kclad,Tc\n"
                                   "30000,0.0041,300,30000,0.00475,0.00418,16,inf\n"
                                   "30000,0.0041,300,30000,0.00475,0.00418,16,nan\n");
    EXPECT_EQ(notNumbers.exitCode, 0) << notNumbers.err;
    EXPECT_EQ(notNumbers.out,
              "ql,R,Tcool,hfilm,Rco,Rci,kclad,Tc,hgap\n30000,0.0041,300,30000,0.00475,0.00418,16,inf,\n"
              "30000,0.0041,300,30000,0.00475,0.00418,16,nan,\n");
    for (const char* find : {"hgap", "ql", "Tcool"}) {
        std::vector<std::string> words = {"--find", find, "Tc=-inf"};
        for (const std::string& a : kFromCoolant) {
            if (!a.starts_with(std::string(find) + "=")) words.push_back(a);
        }
        const Outcome word = run(words);
        EXPECT_EQ(word.exitCode, 1) << find << ": " << word.err;
        EXPECT_NE(word.err.find("an input is not a finite number"), std::string::npos) << find << ": " << word.err;
    }
    // With q and ql both, q, as the pellet's question takes it.
    const Outcome both = run({"--batch"}, "q,ql,R,Tci,hgap\n4e8,1,0.0041,350,5000\n");
    EXPECT_EQ(both.out,
              "q,ql,R,Tci,hgap,Tc\n4e8,1,0.0041,350,5000," + run({"q=4e8", "R=0.0041", "Tci=350", "hgap=5000"}).out)
        << both.err;
    // With Ts beside the chain's columns the table starts at the surface, as ever.
    const Outcome surface = run({"--batch"}, "q,R,Ts,Tcool\n4e8,0.0041,400,300\n");
    EXPECT_EQ(surface.out, "q,R,Ts,Tcool,Tc\n4e8,0.0041,400,300," + run({"4e8", "0.0041", "400"}).out) << surface.err;
}

TEST_F(CliChain, AProfileRunsThroughEachLayerToTheCoolant) {
    std::vector<std::string> args = kFromCoolant;
    args.insert(args.begin(), {"--profile", "2"});
    const Outcome text = run(args);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // The centre is the question's answer, the surface and the faces the
    // chain's temperatures (CliChain above), each row naming its layer.
    EXPECT_EQ(text.out.substr(0, text.out.find('\n', 12) + 1), "r,T,layer\n0,885.0231608235918,pellet\n");
    EXPECT_NE(text.out.find("\n0.0041,503.04229229402796,pellet\n0.00418,347.7691770824228,gap\n"
                            "0.00475,322.3375358725467,cladding\n0.00475,300,film\n"),
              std::string::npos)
        << text.out;
    // In a culture: 15 exact digits, the coolant as given.
    std::vector<std::string> ru = args;
    for (std::string& word : ru) std::replace(word.begin(), word.end(), '.', ',');
    ru.insert(ru.begin(), {"--locale", "ru_RU"});
    const Outcome shown = run(ru);
    EXPECT_NE(shown.out.find("r;T;layer\n0;885,023160823592;pellet\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("0,00418;347,769177082423;gap\n0,00475;322,337535872547;cladding\n0,00475;300;film\n"),
              std::string::npos)
        << shown.out;
    args.insert(args.begin(), "--json");
    const Outcome json = run(args);
    EXPECT_NE(json.out.find("{\"r\":0.00418,\"T\":347.7691770824228,\"layer\":\"gap\"}"), std::string::npos)
        << json.out;
    // A rod from its surface in words is the profile of Q R TS.
    EXPECT_EQ(run({"--profile", "3", "ql=20000", "R=0.0041", "Ts=400"}).out,
              run({"--profile", "3", "--linear-power", "20000", "0.0041", "400"}).out);
    const Outcome found = run({"--profile", "3", "--find", "ql", "Tc=2840", "Ts=400"});
    EXPECT_EQ(found.exitCode, 2);
    EXPECT_NE(found.err.find("--profile draws a rod whose centre it finds"), std::string::npos) << found.err;
    // ql and Ts have a centre without R, but no radii to run over: R is
    // asked for, not said to be 0 m.
    const Outcome radius = run({"--profile", "3", "ql=20000", "Ts=400"});
    EXPECT_EQ(radius.exitCode, 2);
    EXPECT_NE(radius.err.find("give R too"), std::string::npos) << radius.err;
}

}  // namespace
