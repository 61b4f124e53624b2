#pragma once
// π between two rationals less than 2^-bits apart, for the exact path of a
// linear heat rate, from Machin's formula in GMP's integers. Any bracket
// serves: the path narrows it until its decision holds at both ends, and
// the decision is then the one for π itself. Not MPFR's π: the path is
// rare and takes microseconds either way, and without MPFR a run loads
// one library fewer, and every build (WebAssembly has no MPFR) brackets π
// alike.

#include <gmpxx.h>

namespace rodtemp::detail {

struct PiBracket {
    mpq_class low, high;
};

PiBracket piBracket(long bits);

}  // namespace rodtemp::detail
