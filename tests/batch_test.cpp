// The batch reader called directly, where a test can set what the command
// line cannot: how many rows make a piece of work.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "csv/batch.hpp"
#include "input_source.hpp"
#include "text/plain_number.hpp"

namespace rodtemp::csv {
namespace {

struct BatchRun {
    BatchStatus status;
    std::string out;
    BatchReport report;
    std::string error;  // the report's failure, as rodtemp-cli words it
};

// The input from a file, or from a pipe written in pieces of `piece` bytes.
BatchRun runOn(const std::string& input, unsigned threads, std::size_t rowsPerPiece, std::size_t piece = 0,
               BatchOptions options = {}) {
    const testing::InputSource source(input, piece);
    const int in = source.fd();
    std::FILE* out = std::tmpfile();
    options.threads = threads;
    options.rowsPerPiece = rowsPerPiece;
    BatchRun run{};
    run.status = runBatch(in, out, options, run.report);
    if (run.report.failure) run.error = batchErrorText(*run.report.failure, text::kDecimalCommaHint);
    std::fflush(out);
    std::rewind(out);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) run.out.append(buffer, n);
    std::fclose(out);
    return run;
}

TEST(Batch, ABadRowInAnyPieceStopsTheRunThere) {
    // Pieces of two rows, two threads: the bad row is the first of the
    // second piece, or of the first; the rows before it go out.
    const struct {
        const char* name;
        std::string input;
        std::string out;
        std::string error;
    } cases[] = {
        {"bad row in the second piece", "q,R,Ts\n1e8,0.005,300\n0,0.005,300\nx,0.005,300\n0,0.005,301\n",
         "q,R,Ts,Tc\n1e8,0.005,300,404.6734495437784\n0,0.005,300,300\n", "line 4, column q"},
        {"bad row in the first piece", "q,R,Ts\nx,0.005,300\n0,0.005,300\n0,0.005,301\n0,0.005,302\n", "q,R,Ts,Tc\n",
         "line 2, column q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchRun run = runOn(c.input, 2, 2);
        EXPECT_EQ(run.status, BatchStatus::Stopped);
        EXPECT_EQ(run.out, c.out);
        EXPECT_NE(run.error.find(c.error), std::string::npos) << run.error;
    }
}

// The rows written before a bad one are counted among the melting rows,
// those in the bad row's own piece too.
TEST(Batch, AStoppedRunCountsTheMeltingRowsWritten) {
    const std::string input = "q,R,Ts\n1e8,0.005,300\n2e9,0.005,400\n2e9,0.005,500\nx,0.005,300\n2e9,0.005,600\n";
    for (const std::size_t rowsPerPiece : {1024u, 2u, 1u}) {
        SCOPED_TRACE("pieces of " + std::to_string(rowsPerPiece));
        const BatchRun run = runOn(input, 2, rowsPerPiece);
        EXPECT_EQ(run.status, BatchStatus::Stopped);
        EXPECT_NE(run.error.find("line 5"), std::string::npos) << run.error;
        EXPECT_EQ(run.report.meltingRows, 2u);
        EXPECT_EQ(run.report.firstMeltingLine, 3);
    }
}

TEST(Batch, PiecesGiveTheSameBytesAsOneThread) {
    std::string input = "q,R,Ts\n";
    for (int i = 0; i < 50; ++i) input += std::to_string(1e7 * (i + 1)) + ",0.005," + std::to_string(250 + i) + "\n";
    const BatchRun one = runOn(input, 1, 1);
    const BatchRun three = runOn(input, 3, 1);
    EXPECT_EQ(one.status, BatchStatus::Complete);
    EXPECT_EQ(three.status, BatchStatus::Complete);
    EXPECT_EQ(three.out, one.out);
}

// A file answered in parts, as the page's workers answer it: each part is the
// header and a run of rows, told how many lines come before it. The parts'
// outputs past their header line, in order, are the whole's, with its line
// numbers: of the melting rows, and of the row that stops the run.
TEST(Batch, PartsOfAFileGiveTheWholesBytesAndLines) {
    const std::string header = "q,R,Ts\r\n";
    const std::string rows[] = {
        "1e8,0.005,300\r\n", "2e9,0.005,400\r\n", "\r\n", ",,\r\n", "1e8,0.005,301\r\n", "2e9,0.005,500\r\n",
        "x,0.005,300\r\n",   "2e9,0.005,600\r\n"};
    std::string whole = header;
    for (const std::string& row : rows) whole += row;
    const BatchRun expected = runOn(whole, 1, 1024);
    // Parts that end with a row, the last aside: [0, 2), [2, 6) (which starts
    // with blank lines), [6, 8); and [0, 5), [5, 8).
    for (const auto& cuts : {std::vector<std::size_t>{0, 2, 6, 8}, std::vector<std::size_t>{0, 5, 8}}) {
        std::string out, error;
        BatchReport report;
        long linesBefore = 0;
        for (std::size_t p = 0; p + 1 < cuts.size() && error.empty(); ++p) {
            std::string part = header;
            for (std::size_t r = cuts[p]; r < cuts[p + 1]; ++r) part += rows[r];
            BatchOptions options;
            options.linesBefore = linesBefore;
            const BatchRun run = runOn(part, 1, 1024, 0, options);
            out += p == 0 ? run.out : run.out.substr(run.out.find('\n') + 1);
            if (report.firstMeltingLine == 0) report.firstMeltingLine = run.report.firstMeltingLine;
            report.meltingRows += run.report.meltingRows;
            error = run.error;
            linesBefore += static_cast<long>(cuts[p + 1] - cuts[p]);
        }
        EXPECT_EQ(out, expected.out);
        EXPECT_EQ(error, expected.error);
        EXPECT_EQ(report.meltingRows, expected.report.meltingRows);
        EXPECT_EQ(report.firstMeltingLine, expected.report.firstMeltingLine);
    }
    EXPECT_NE(expected.error.find("line 8"), std::string::npos) << expected.error;
}

// Records are read in blocks of about a megabyte; whatever straddles the end
// of one (a record, blank lines before it, a quoted field over several
// lines, a CRLF) comes out whole, in order, from a file or a pipe.
TEST(Batch, RecordsAcrossBlocksComeOutWhole) {
    std::string input = "id,q,R,Ts\n";
    std::string expected = "id,q,R,Ts,Tc\n";
    const std::string lines(300'000, '\n');
    for (int i = 0; i < 60'000; ++i) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of +.
        std::string row;
        if (i % 997 == 0) row += " \t\r\n\n";
        if (i == 20'000) row += lines;  // a long run of blank lines across a block's end
        if (i == 40'000) {
            row += '"';
            row.append(600'000, 'x');  // a long quoted field
            row += "\n\"";
        } else if (i % 1009 == 0) {
            row += "\"two\r\nlines, \"\"quoted\"\"\"";
        } else {
            row += 'r';
            row += std::to_string(i);
        }
        const double q = 1e7 * (1 + i % 200);
        const double Ts = 250 + i % 450;
        row += ',';
        text::appendShortest(row, q);
        row += ",0.005,";
        text::appendShortest(row, Ts);
        const char* end = i % 3 == 0 ? "\r\n" : "\n";
        input += row;
        input += end;
        expected += row;
        expected += ',';
        text::appendShortest(expected, *centerTemperature(q, 0.005, Ts));
        expected += end;
    }
    input += "\n \n";  // blank lines at the end are dropped
    const struct {
        const char* name;
        std::size_t piece;
    } sources[] = {{"file", 0}, {"pipe, odd pieces", 7919}, {"pipe, large pieces", 1 << 20}};
    for (const auto& source : sources) {
        for (const unsigned threads : {1u, 2u}) {
            SCOPED_TRACE(std::string(source.name) + ", threads " + std::to_string(threads));
            const BatchRun run = runOn(input, threads, 1024, source.piece);
            EXPECT_EQ(run.status, BatchStatus::Complete) << run.error;
            EXPECT_TRUE(run.out == expected) << "output differs from byte " << [&] {
                return std::mismatch(run.out.begin(), run.out.end(), expected.begin(), expected.end()).first -
                       run.out.begin();
            }();
        }
    }
}

// With keepGoing every row comes out, bad ones with their message, in
// whichever piece they fall; the report counts them.
TEST(Batch, KeepGoingAccountsForEveryRow) {
    std::string input = "q,R,Ts\n";
    for (int i = 0; i < 50; ++i) input += i % 7 == 3 ? "x,0.005,300\n" : "1e8,0.005,300\n";
    BatchOptions options;
    options.keepGoing = true;
    const BatchRun run = runOn(input, 2, 3, 0, options);
    EXPECT_EQ(run.status, BatchStatus::Complete);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 51);
    EXPECT_TRUE(run.out.starts_with("q,R,Ts,Tc,error\n1e8,0.005,300,404.6734495437784,\n"));
    EXPECT_NE(run.out.find("\nx,0.005,300,,\"line 5, column q: 'x' is not a number\"\n"), std::string::npos);
    EXPECT_EQ(run.report.badRows, 7u);
    EXPECT_EQ(run.report.firstBadLine, 5);
}

// centerTemperature behind another pointer: the batch then solves its rows
// one by one, as it does for a benchmark's stand-in.
std::optional<double> oneByOne(double q, double R, double Ts) { return centerTemperature(q, R, Ts); }

// Rows are solved a run of them at a time (centerTemperatures); the output
// and the report are those of solving them one by one, whatever the rows,
// the pieces and the threads, up to a bad row or past it.
TEST(Batch, RowsSolvedTogetherGiveTheBytesOfRowsSolvedOneByOne) {
    std::string input = "id,q,R,Ts\n";
    const char* odd[] = {"x,0.005,300",     "nan,0.005,300",     "1e8,-0.005,300", "5e9,0.008,400",
                         "-5e9,0.008,300",  "0,0,300",           "1e8,0.005,-300", "1e8,0.005,6000",
                         "1e300,1e200,300", "\"1e8\",0.005,300", "1e8,0.005,0",    "4e9,0.005,2000"};
    for (int i = 0; i < 5000; ++i) {
        input += std::to_string(i) + ',';
        if (i % 13 == 5) {
            input += odd[(i / 13) % std::size(odd)];
        } else {
            text::appendShortest(input, 1e7 * (1 + i % 300));
            input += ',';
            text::appendShortest(input, 0.002 + 1e-6 * (i % 6000));
            input += ',';
            text::appendShortest(input, 250 + i % 450);
        }
        input += i % 7 == 0 ? "\r\n" : "\n";
    }
    for (const bool keepGoing : {true, false}) {
        for (const std::size_t rowsPerPiece : {1024u, 7u}) {
            for (const unsigned threads : {1u, 2u}) {
                SCOPED_TRACE(std::string(keepGoing ? "keep going" : "stop") + ", pieces of " +
                             std::to_string(rowsPerPiece) + ", threads " + std::to_string(threads));
                BatchOptions options;
                options.keepGoing = keepGoing;
                const BatchRun together = runOn(input, threads, rowsPerPiece, 0, options);
                options.centerTemperature = &oneByOne;
                const BatchRun alone = runOn(input, threads, rowsPerPiece, 0, options);
                EXPECT_EQ(together.status, alone.status);
                EXPECT_TRUE(together.out == alone.out) << "output differs from byte " << [&] {
                    return std::mismatch(together.out.begin(), together.out.end(), alone.out.begin(), alone.out.end())
                               .first -
                           together.out.begin();
                }();
                EXPECT_EQ(together.error, alone.error);
                EXPECT_EQ(together.report.meltingRows, alone.report.meltingRows);
                EXPECT_EQ(together.report.firstMeltingLine, alone.report.firstMeltingLine);
                EXPECT_EQ(together.report.badRows, alone.report.badRows);
                EXPECT_EQ(together.report.firstBadLine, alone.report.firstBadLine);
                EXPECT_GT(together.out.size(), keepGoing ? 100'000u : 40u);
            }
        }
    }
}

// The progress line is rewritten in place and ends with the run.
TEST(Batch, ProgressLine) {
    std::string input = "q,R,Ts\n";
    for (int i = 0; i < 5000; ++i) input += "1e8,0.005,300\n";
    std::FILE* progress = std::tmpfile();
    BatchOptions options;
    options.progress = progress;
    options.progressSeconds = 0;
    runOn(input, 1, 1000, 4096, options);
    std::rewind(progress);
    std::string shown;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, progress)) > 0;) shown.append(buffer, n);
    std::fclose(progress);
    EXPECT_TRUE(shown.starts_with("\rrodtemp-cli: ")) << shown;
    EXPECT_TRUE(shown.ends_with("\n")) << shown;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1);
    EXPECT_NE(shown.find("\rrodtemp-cli: 5000 rows, "), std::string::npos) << shown;
}

}  // namespace
}  // namespace rodtemp::csv
