#pragma once
// π between two rationals less than 2^-bits apart, for the exact path of a
// linear heat rate: from MPFR where the build has it, and where it has not
// (WebAssembly) from Machin's formula in GMP's integers. Either bracket
// serves: the path narrows it until its decision holds at both ends, and
// the decision is then the one for π itself.

#include <gmpxx.h>

namespace rodtemp::detail {

struct PiBracket {
    mpq_class low, high;
};

PiBracket piBracket(long bits);

// Machin's bracket alone, in every build, so that the tests can hold it
// against MPFR's.
PiBracket piBracketFromMachin(long bits);

}  // namespace rodtemp::detail
