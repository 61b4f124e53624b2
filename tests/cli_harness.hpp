#pragma once
// The real rodtemp-cli run as a user runs it, for the tests: arguments,
// standard input (a text or a pipe fed as it goes), a memory limit, and
// what comes back (exit code, standard output and error, peak memory).

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace cli_harness {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
    long maxRssKb = 0;
};

inline std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where the tool's standard streams lead, when not to the test's own files,
// and what else differs from a plain run of the tool as built.
struct Streams {
    const char* out = nullptr;  // a path for standard output, such as /dev/full
    bool outClosed = false;
    // Writes standard input into a pipe instead of giving the input text; the
    // pipe is closed when it returns.
    std::function<void(int)> feed = {};
    rlim_t addressSpace = RLIM_INFINITY;        // the tool's memory limit, as ulimit -v sets it
    const char* program = RODTEMP_CLI;          // the tool, or a copy of it elsewhere
    std::vector<std::string> environment = {};  // NAME=value, set on top of the test's own
};

// Writes `text` to `fd` until it is all written or the reader has gone.
inline void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Reads from `fd` until `text` holds `lines` lines; false when nothing more
// comes within the wait.
inline bool readLines(int fd, std::string& text, std::size_t lines, int waitMs) {
    while (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) < lines) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, waitMs) != 1) return false;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// A run of --batch: its input, and what must come of it.
struct BatchCase {
    const char* name;
    std::string input;
    int exitCode;
    std::string out;
    std::string err;
    std::vector<std::string> options = {};  // besides --batch
};

inline void expectOutcome(const Outcome& r, int exitCode, const std::string& out, const std::string& err);

class Cli : public ::testing::Test {
protected:
    fs::path dir;

    // A reader that has stopped reading must not stop the test's writer.
    static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }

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

    void expectBatch(const BatchCase& c) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--batch"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        expectOutcome(run(args, c.input), c.exitCode, c.out, c.err);
    }

    // Runs the tool with `input` as standard input.
    Outcome run(std::vector<std::string> args, const std::string& input = "", const Streams& streams = {}) {
        const fs::path in = file("stdin", input), out = dir / "stdout", err = dir / "stderr";
        args.insert(args.begin(), streams.program);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The added variables first: of two with one name, the first counts.
        std::vector<std::string> environment = streams.environment;
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        for (char** variable = environ; *variable != nullptr; ++variable) envp.push_back(*variable);
        envp.push_back(nullptr);
        int pipeEnds[2] = {-1, -1};
        if (streams.feed && ::pipe2(pipeEnds, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
        // fork, not posix_spawn: a vforked child's peak memory would count the
        // test process's own.
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fds[] = {streams.feed ? pipeEnds[0] : ::open(in.c_str(), O_RDONLY),
                               ::open(streams.out ? streams.out : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                               ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
            for (int i = 0; i < 3; ++i) ::dup2(fds[i], i);
            if (streams.outClosed) ::close(1);
            const rlimit limit{streams.addressSpace, streams.addressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
            ::execve(streams.program, argv.data(), envp.data());
            ::_exit(127);
        }
        if (streams.feed) {
            ::close(pipeEnds[0]);
            streams.feed(pipeEnds[1]);
            ::close(pipeEnds[1]);
        }
        Outcome result;
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = streams.out || streams.outClosed ? std::string() : slurp(out);
        result.err = slurp(err);
        result.maxRssKb = usage.ru_maxrss;
        return result;
    }
};

// Every error is one line on standard error, short, with no control
// characters a terminal would act on.
inline bool oneLine(const std::string& text) {
    const bool printable = std::none_of(text.begin(), text.end() - (text.empty() ? 0 : 1),
                                        [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; });
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1 && printable && text.size() < 400;
}

// The exact exit code and standard output, and either no standard error at
// all or one line containing `err`.
inline void expectOutcome(const Outcome& r, int exitCode, const std::string& out, const std::string& err) {
    EXPECT_EQ(r.exitCode, exitCode);
    EXPECT_EQ(r.out, out);
    if (err.empty()) {
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_TRUE(oneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(err), std::string::npos) << r.err;
    }
}

// `count` copies of `row`.
inline std::string repeated(const std::string& row, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += row;
    return text;
}

}  // namespace cli_harness
