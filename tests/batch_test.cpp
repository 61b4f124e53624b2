// The batch reader called directly, where a test can set what the command
// line cannot: how many rows make a thread's share.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli/batch.hpp"

namespace rodtemp::cli {
namespace {

struct BatchRun {
    BatchStatus status;
    std::string out;
    BatchReport report;
};

BatchRun runOn(const std::string& input, unsigned threads, std::size_t minRowsPerThread) {
    const int in = ::memfd_create("batch-input", 0);
    EXPECT_EQ(::write(in, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::lseek(in, 0, SEEK_SET);
    std::FILE* out = std::tmpfile();
    BatchOptions options;
    options.threads = threads;
    options.minRowsPerThread = minRowsPerThread;
    BatchRun run{};
    run.status = runBatch(in, out, options, run.report);
    std::fflush(out);
    std::rewind(out);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) run.out.append(buffer, n);
    std::fclose(out);
    ::close(in);
    return run;
}

TEST(Batch, ABadRowInAnyThreadsShareStopsTheRunThere) {
    // Four rows, one a thread's share: the bad row is the first of the
    // second thread's share, or of the first's; the rows before it go out.
    const struct {
        const char* name;
        std::string input;
        std::string out;
        std::string error;
    } cases[] = {
        {"bad row in the second share", "q,R,Ts\n1e8,0.005,300\n0,0.005,300\nx,0.005,300\n0,0.005,301\n",
         "q,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n0,0.005,300,300\n", "line 4, column q"},
        {"bad row in the first share", "q,R,Ts\nx,0.005,300\n0,0.005,300\n0,0.005,301\n0,0.005,302\n", "q,R,Ts,Tc\n",
         "line 2, column q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchRun run = runOn(c.input, 2, 1);
        EXPECT_EQ(run.status, BatchStatus::Stopped);
        EXPECT_EQ(run.out, c.out);
        EXPECT_NE(run.report.error.find(c.error), std::string::npos) << run.report.error;
    }
}

TEST(Batch, SharesGiveTheSameBytesAsOneThread) {
    std::string input = "q,R,Ts\n";
    for (int i = 0; i < 50; ++i) input += std::to_string(1e7 * (i + 1)) + ",0.005," + std::to_string(250 + i) + "\n";
    const BatchRun one = runOn(input, 1, 1);
    const BatchRun three = runOn(input, 3, 1);
    EXPECT_EQ(one.status, BatchStatus::Complete);
    EXPECT_EQ(three.status, BatchStatus::Complete);
    EXPECT_EQ(three.out, one.out);
}

}  // namespace
}  // namespace rodtemp::cli
