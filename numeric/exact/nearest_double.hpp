#pragma once
// Exact rationals rounded to the nearest double, and to a number of decimal
// digits, ties to even: the rational itself and its square root. The last
// step of every answer the double-double path cannot prove, and the digits
// a culture shows of it.

#include <gmpxx.h>

#include "numeric/exact/exact_temperature.hpp"

namespace rodtemp::detail {

// The double nearest x; ±∞ beyond the largest double's rounding range,
// subnormals and signed zero as IEEE rounding gives them.
double nearestDouble(const mpq_class& x);

// The double nearest √x, for x ≥ 0; +∞ beyond the largest double's range.
double nearestSquareRoot(const mpq_class& x);

// x, or √x for x ≥ 0, rounded to `significant` significant digits (1 to
// 17), as exactTemperatureDigits gives a root's.
Decimal nearestDecimal(const mpq_class& x, int significant);
Decimal nearestDecimalOfSquareRoot(const mpq_class& x, int significant);

}  // namespace rodtemp::detail
