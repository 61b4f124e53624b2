#pragma once
// CSV in, CSV out: one case a row, the centre temperature appended as Tc.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "csv/batch_error.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/model_settings.hpp"
#include "text/culture.hpp"
#include "text/read_error.hpp"

namespace rodtemp::csv {

struct BatchOptions {
    bool linearPower = false;  // column q holds q′ in W/m
    unsigned threads = 1;      // the caller's thread among them
    // The threads take a block's rows in pieces of this many: enough that
    // taking one costs little, few enough that all finish together.
    std::size_t rowsPerPiece = 1024;
    // The centre temperature of one row. Benchmarks put a trivial one here
    // to measure what reading, parsing and writing cost on their own.
    std::optional<double> (*centerTemperature)(double q, double R, double Ts) = &rodtemp::centerTemperature;
    // Numbers read and Tc written as the window does in this culture; none
    // means the C locale and the shortest round-trip text.
    const text::NumberCulture* culture = nullptr;
    // A row that cannot be read gets an empty Tc and its message in an added
    // column `error`, and the run goes on.
    bool keepGoing = false;
    // One JSON object a row (JSON Lines) in place of CSV: the row's line,
    // q, R and Ts as read, Tc or null, whether the fuel melts, the reason
    // for no answer, and with keepGoing the error; other columns as text.
    bool json = false;
    // The column to append when the header could answer more than one
    // (empty: the one it leaves, Tc for q, R and Ts); the margin to melting
    // as two more columns; the model's settings.
    std::string find;
    bool margin = false;
    ModelSettings settings;
    // Said after a field that reads as a number only with a decimal comma,
    // when no culture is set: how to give one (empty: nothing).
    std::string decimalCommaHint{text::kDecimalCommaHint};
    // The input is a part of a larger file: its header, then the rows that
    // come after `linesBefore` lines of other parts past the header (line
    // numbers count them). Each part answered so, its output past the header
    // line, in order, is the output of the whole, when every part but the
    // last ends with a row (blank lines at the end of the input are dropped).
    long linesBefore = 0;
    // Where to say how far the run has come (rows, rows a second), one line
    // rewritten in place every `progressSeconds`; none for silence.
    std::FILE* progress = nullptr;
    double progressSeconds = 0.5;
};

struct BatchReport {
    std::optional<BatchError> failure;  // why the run stopped; none when it did not
    // Rows written whose fuel would melt (centre at or above the melting
    // point, or a surface above it), and the input line of the first of
    // them; a stopped run counts the rows before the bad one.
    std::uint64_t meltingRows = 0;
    long firstMeltingLine = 0;
    // With keepGoing: rows that could not be read, and the line of the first.
    std::uint64_t badRows = 0;
    long firstBadLine = 0;
};

// Streams the input on descriptor `in` to `out`. The header row names the
// columns q, R and Ts (in any order, in any case, each with an optional unit
// in brackets or parentheses, such as "R [mm]"; other columns pass through), separated
// by commas, semicolons or tabs, whichever the header uses; every row comes
// out as it came in with the separator and Tc appended, Tc empty where there
// is no physical solution. Quoted fields, CRLF line ends, a UTF-8 byte-order
// mark and blank lines between rows are kept (a run of them over 1 MiB as
// that many empty lines); blank lines at the end are dropped. Input that
// starts with a UTF-16 byte-order mark is read as UTF-16 and written back
// so. When the input pauses (a pipe or a terminal), the rows read so far are
// answered and flushed before waiting. The first bad row stops the run: the
// rows before it are written whole, and the report says which line and
// column failed; with keepGoing it is written with its message instead. The
// header gets Tc, with " (°C)" when its columns carry units, and with
// keepGoing a column error.
enum class BatchStatus { Complete, Stopped };
BatchStatus runBatch(int in, std::FILE* out, const BatchOptions& options, BatchReport& report);

}  // namespace rodtemp::csv
