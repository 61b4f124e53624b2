// The page's batch module, loaded by its worker: a CSV file answered as
// rodtemp-cli --batch answers it, the output handed to the worker's script a
// piece at a time. Texts go out as UTF-8.
#include <emscripten/emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "csv/batch.hpp"
#include "page_culture.hpp"
#include "words/words.hpp"

// clang-format off
// Hands the batch's output to the script that started it, a piece at a
// time, as a view of the module's memory that lasts for the call.
EM_JS(void, pageTakesOutput, (const char* bytes, int size), {
    Module["takeOutput"](HEAPU8.subarray(bytes, bytes + size));
});
// clang-format on

namespace {
rodtemp::csv::BatchReport batchReport;
std::string batchError;

ssize_t writeToPage(void*, const char* bytes, size_t size) {
    pageTakesOutput(bytes, static_cast<int>(size));
    return static_cast<ssize_t>(size);
}
}  // namespace

extern "C" {

// Answers the CSV file at `path` as rodtemp-cli --batch does (with
// --locale's rules in the culture when `inCulture`), handing the output to
// Module.takeOutput; a part of a larger file when `linesBefore` lines of
// other parts come before its rows (BatchOptions::linesBefore). Returns 1
// when every row was answered, 0 when a row stopped the run;
// rodtemp_batch_error and rodtemp_batch_melting tell more.
EMSCRIPTEN_KEEPALIVE int rodtemp_batch(const char* path, int inCulture, double linesBefore) {
    batchReport = {};
    batchError.clear();
    const int in = ::open(path, O_RDONLY);
    if (in < 0) {
        batchReport.failure =
            rodtemp::csv::BatchError{.fault = rodtemp::csv::BatchFault::cannotRead, .detail = std::strerror(errno)};
    }
    std::FILE* out = fopencookie(nullptr, "w", {nullptr, &writeToPage, nullptr, nullptr});
    // The output goes to the page a megabyte at a time: each piece costs the
    // worker a write to its storage. musl keeps its own small buffer unless
    // given one (it ignores the size without one), and the batch's pieces
    // would then each go out alone, about 500 writes a million rows.
    static std::vector<char> outputBuffer(std::size_t{1} << 20);
    std::setvbuf(out, outputBuffer.data(), _IOFBF, outputBuffer.size());
    rodtemp::csv::BatchOptions options;
    options.culture = inCulture != 0 ? &pageCulture() : nullptr;
    options.linesBefore = static_cast<long>(linesBefore);
    // The page's way to a decimal comma is its checkbox, not --locale.
    options.decimalCommaHint = rodtemp::words::ru::batchDecimalCommaHint;
    const auto status =
        in < 0 ? rodtemp::csv::BatchStatus::Stopped : rodtemp::csv::runBatch(in, out, options, batchReport);
    std::fclose(out);
    if (in >= 0) ::close(in);
    if (batchReport.failure) batchError = rodtemp::csv::batchErrorText(*batchReport.failure, options.decimalCommaHint);
    return status == rodtemp::csv::BatchStatus::Complete ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* rodtemp_batch_error() { return batchError.c_str(); }

// The line ends among `size` bytes of the module's memory at `bytes`: the
// worker counts a part's lines as the batch reads them, so that the parts
// after it can number theirs. A loop the compiler turns into 16 bytes an
// instruction (-msimd128), where the worker's script took about 20 ms for
// half a million lines.
EMSCRIPTEN_KEEPALIVE double rodtemp_line_ends(const char* bytes, int size) {
    return static_cast<double>(std::count(bytes, bytes + size, '\n'));
}

// The rows whose fuel would melt, and the line of the first of them.
EMSCRIPTEN_KEEPALIVE double rodtemp_batch_melting(int first) {
    return first != 0 ? static_cast<double>(batchReport.firstMeltingLine)
                      : static_cast<double>(batchReport.meltingRows);
}
}
