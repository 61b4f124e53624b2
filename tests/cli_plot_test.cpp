// rodtemp-cli's profiles and plots as a user meets them: the real binary's
// points, its pictures without a display or their plug-in, and what the
// SVG shows: texts clear of each other, the axes labelled, the melting
// point where it is set.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <gnu/libc-version.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli_harness.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "text/plain_number.hpp"

namespace {

using namespace cli_harness;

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
