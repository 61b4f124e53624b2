#pragma once
// CSV in, CSV out: one case a row, the centre temperature appended as Tc.

#include <cstdio>
#include <string>

namespace rodtemp::cli {

struct BatchOptions {
    bool linearPower = false;  // column q holds q′ in W/m
    unsigned threads = 1;
};

// Streams `in` to `out`: the header row must name the columns q, R and Ts (in
// any order; other columns pass through), and every row comes out as it came
// in with ",Tc" appended, Tc empty where there is no physical solution. Quoted
// fields, CRLF line ends and a UTF-8 byte-order mark are kept. The first bad
// row stops the run: the rows before it are written whole, `error` says which
// line and column failed, and the result is the exit code.
int runBatch(std::FILE* in, std::FILE* out, const BatchOptions& options, std::string& error);

}  // namespace rodtemp::cli
