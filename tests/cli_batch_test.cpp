// rodtemp-cli's batch as a user meets it: the real binary reading CSV as
// people write it (orders, separators, cultures, UTF-16), files, a memory
// limit, input that arrives a row at a time, and the rows against single
// cases.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli_harness.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "text/plain_number.hpp"

namespace {

using namespace cli_harness;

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
}  // namespace
