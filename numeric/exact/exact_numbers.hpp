#pragma once
// Doubles and 64-bit integers as exact GMP numbers, and rationals back to
// double-double. Every quantity of the model is rational, so these
// conversions lose nothing.

#include <gmpxx.h>

#include <cstdint>

#include "numeric/exact/double_double.hpp"

namespace rodtemp::detail {

// A double as the rational it stands for (mpq_set_d is exact).
inline mpq_class exactly(double v) { return mpq_class(v); }

// A 64-bit integer as an exact integer, whatever the width of long, which
// GMP's own conversions go through (32 bits on Windows and wasm32).
inline mpz_class exactInteger(std::uint64_t v) {
    mpz_class z;
    mpz_import(z.get_mpz_t(), 1, -1, sizeof v, 0, 0, &v);
    return z;
}

// A double-double within 2^-104·|x| of x: mpq_get_d truncates, so hi and
// lo are each within an ulp of what they stand for.
inline DoubleDouble toDoubleDouble(const mpq_class& x) {
    const double hi = x.get_d();
    const mpq_class rest = x - exactly(hi);
    return {hi, rest.get_d()};
}

}  // namespace rodtemp::detail
