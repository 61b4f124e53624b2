// rodtemp-cli as a user meets it: the real binary, its output and exit code.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/center_temperature.hpp"
#include "text/plain_number.hpp"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
    long maxRssKb = 0;
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Cli : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::temp_directory_path() / ("rodtemp-cli-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path file(const std::string& name, const std::string& content) {
        std::ofstream(dir / name, std::ios::binary) << content;
        return dir / name;
    }

    // Runs the tool with `input` as standard input.
    Outcome run(std::vector<std::string> args, const std::string& input = "") {
        const fs::path in = file("stdin", input), out = dir / "stdout", err = dir / "stderr";
        args.insert(args.begin(), RODTEMP_CLI);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // fork, not posix_spawn: a vforked child's peak memory would count the
        // test process's own.
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fds[] = {::open(in.c_str(), O_RDONLY), ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                               ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
            for (int i = 0; i < 3; ++i) ::dup2(fds[i], i);
            ::execv(RODTEMP_CLI, argv.data());
            ::_exit(127);
        }
        Outcome result;
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = slurp(out);
        result.err = slurp(err);
        result.maxRssKb = usage.ru_maxrss;
        return result;
    }
};

// Every error is one line on standard error.
bool oneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

// The exact exit code and standard output, and either no standard error at
// all or one line containing `err`.
void expectOutcome(const Outcome& r, int exitCode, const std::string& out, const std::string& err) {
    EXPECT_EQ(r.exitCode, exitCode);
    EXPECT_EQ(r.out, out);
    if (err.empty()) {
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_TRUE(oneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(err), std::string::npos) << r.err;
    }
}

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
        {"roots in the solver's order", {"--roots", "1e9", "0.005", "300"}, 0,
         "1012.8545184410222 -1926.2343387600038\n1012.8545184410219 1926.2343387600038\n"
         "6298.33619162111 0\n2275.954771496844 0\n", ""},
        // The roots no longer depend on h, and one of them is real and finite.
        {"roots of a NaN input", {"--roots", "nan", "0.005", "300"}, 0,
         "1675.7481502883018 -2148.8816331449843\n1675.7481502883013 2148.8816331449843\n"
         "6525.003293723148 0\n723.500405700247 0\n", ""},
        {"melting is a warning", {"2e9", "0.005", "400"}, 0, "4157.851310715465\n", "melt"},
        {"NaN has no solution", {"nan", "0.005", "300"}, 1, "", "no physical solution"},
        {"infinity has no solution", {"inf", "0.005", "300"}, 1, "", "no physical solution"},
        {"overflow has no solution", {"1e300", "1", "0"}, 1, "", "no physical solution"},
        {"beyond the conductor", {"1e10", "0.005", "300"}, 1, "", "no physical solution"},
        {"malformed", {"1e8", "0,005", "300"}, 2, "", "R: '0,005' is not a number"},
        {"out of range", {"1e8", "0.005", "1e999"}, 2, "", "TS: '1e999' is too large"},
        {"missing argument", {"1e8", "0.005"}, 2, "", "TS is missing"},
        {"extra argument", {"1e8", "0.005", "300", "4"}, 2, "", "4"},
        {"unknown option", {"--frobnicate", "1e8", "0.005", "300"}, 2, "", "frobnicate"},
        {"unknown locale", {"--locale", "xx_YY", "1", "2", "3"}, 2, "", "xx_YY"},
        {"comma culture rejects a point", {"--locale", "ru_RU", "1e8", "0.005", "300"}, 2, "", "R:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectOutcome(run(c.args), c.exitCode, c.out, c.err);
    }
}

TEST_F(Cli, HelpAndVersion) {
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--roots", "--locale", "--linear-power", "--batch", "--threads", "--profile", "--plot"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_FALSE(version.out.empty());
}

struct BatchCase {
    const char* name;
    std::string input;
    int exitCode;
    std::string out;
    std::string err;
};

TEST_F(Cli, BatchInputAsUsersWriteIt) {
    const BatchCase cases[] = {
        {"columns in any order, extras pass through", "id,Ts,q,R\nA,300,1e8,0.005\nB,300,nan,0.005\n", 0,
         "id,Ts,q,R,Tc\nA,300,1e8,0.005,404.6734495437784\nB,300,nan,0.005,\n", ""},
        {"quoted fields", "name,q,R,Ts\n\"rod \"\"7\"\", hot\",\"1e8\",0.005, 300 \n", 0,
         "name,q,R,Ts,Tc\n\"rod \"\"7\"\", hot\",\"1e8\",0.005, 300 ,404.6734495437784\n", ""},
        {"quoted line break", "note,q,R,Ts\n\"two \"\"\nlines\",1e8,0.005,300\n", 0,
         "note,q,R,Ts,Tc\n\"two \"\"\nlines\",1e8,0.005,300,404.6734495437784\n", ""},
        {"CRLF line ends are kept", "q,R,Ts\r\n1e8,0.005,300\r\n", 0, "q,R,Ts,Tc\r\n1e8,0.005,300,404.6734495437784\r\n", ""},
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
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectOutcome(run({"--batch"}, c.input), c.exitCode, c.out, c.err);
    }
}

TEST_F(Cli, BatchFiles) {
    for (const fs::path& unreadable : {dir / "nonexistent.csv", dir}) {
        SCOPED_TRACE(unreadable);
        const Outcome r = run({"--batch", unreadable.string()});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(oneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
    }

    // A 10-MB field is read whole and reported briefly.
    const Outcome huge = run({"--batch"}, "q,R,Ts\n" + std::string(10'000'000, '7') + "x,0.005,300\n");
    EXPECT_EQ(huge.exitCode, 2);
    EXPECT_TRUE(oneLine(huge.err));
    EXPECT_LT(huge.err.size(), 200u);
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

    EXPECT_EQ(run({"--profile", "10", "1e10", "0.005", "300"}).exitCode, 1);
    EXPECT_EQ(run({"--profile", "0", "1e8", "0.005", "300"}).exitCode, 2);
}

#ifdef RODTEMP_HAVE_PLOT
TEST_F(Cli, PlotWithoutADisplay) {
    for (const char* name : {"p.png", "p.svg"}) {
        SCOPED_TRACE(name);
        const fs::path picture = dir / name;
        const Outcome r = run({"--profile", "50", "--plot", picture.string(), "3e9", "0.0041", "400"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(fs::exists(picture));
        EXPECT_GT(fs::file_size(picture), 5000u);
    }
    EXPECT_NE(slurp(dir / "p.svg").find("2840"), std::string::npos);
    EXPECT_EQ(slurp(dir / "p.png").substr(1, 3), "PNG");

    const Outcome unwritable = run({"--profile", "5", "--plot", (dir / "no" / "p.png").string(), "4e8", "0.0041", "400"});
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_TRUE(oneLine(unwritable.err)) << unwritable.err;
    const Outcome wrongKind = run({"--profile", "5", "--plot", (dir / "p.jpg").string(), "4e8", "0.0041", "400"});
    EXPECT_EQ(wrongKind.exitCode, 2);
    EXPECT_NE(wrongKind.err.find(".png or .svg"), std::string::npos);
}
#endif

}  // namespace
