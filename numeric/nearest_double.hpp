#pragma once
// Exact rationals rounded to the nearest double, ties to even: the rational
// itself and its square root. The last step of every answer the double-double
// path cannot prove.

#include <gmpxx.h>

namespace rodtemp::detail {

// The double nearest x; ±∞ beyond the largest double's rounding range,
// subnormals and signed zero as IEEE rounding gives them.
double nearestDouble(const mpq_class& x);

// The double nearest √x, for x ≥ 0; +∞ beyond the largest double's range.
double nearestSquareRoot(const mpq_class& x);

}  // namespace rodtemp::detail
