#pragma once
// CSV in, CSV out: one case a row, the centre temperature appended as Tc.

#include <cstdint>
#include <cstdio>
#include <string>

#include "text/culture.hpp"

namespace rodtemp::cli {

struct BatchOptions {
    bool linearPower = false;  // column q holds q′ in W/m
    unsigned threads = 1;
    // Numbers read and Tc written as the window does in this culture; none
    // means the C locale and the shortest round-trip text.
    const text::NumberCulture* culture = nullptr;
};

struct BatchReport {
    std::string error;  // why the run stopped; empty when it did not
    // Rows whose fuel would melt (centre at or above the melting point, or a
    // surface above it), and the input line of the first of them.
    std::uint64_t meltingRows = 0;
    long firstMeltingLine = 0;
};

// Streams the input on descriptor `in` to `out`. The header row names the
// columns q, R and Ts (in any order; other columns pass through), separated
// by commas, semicolons or tabs, whichever the header uses; every row comes
// out as it came in with the separator and Tc appended, Tc empty where there
// is no physical solution. Quoted fields, CRLF line ends, a UTF-8 byte-order
// mark and blank lines between rows are kept; blank lines at the end are
// dropped. When the input pauses (a pipe or a terminal), the rows read so far
// are answered and flushed before waiting. The first bad row stops the run:
// the rows before it are written whole, the report says which line and column
// failed, and the result is the exit code.
int runBatch(int in, std::FILE* out, const BatchOptions& options, BatchReport& report);

}  // namespace rodtemp::cli
