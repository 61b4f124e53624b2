#pragma once
// The natural logarithm of a rational y > 0 between two rationals less than
// about 2^-bits apart, for the exact path of the cladding's ln(R_co/R_ci):
// ln y = e·ln 2 + ln m with y = 2^e·m, m in [1, 2), each logarithm by
// ln x = 2·atanh((x − 1)/(x + 1)) in GMP's integers, as π is bracketed
// (pi_bracket.hpp), so that every build brackets it alike. Any bracket
// serves: the path narrows it until its decision holds at both ends.

#include <gmpxx.h>

namespace rodtemp::detail {

struct LogBracket {
    mpq_class low, high;
};

LogBracket logBracket(const mpq_class& y, long bits);

}  // namespace rodtemp::detail
