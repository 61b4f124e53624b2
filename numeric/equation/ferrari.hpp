#pragma once
// Closed-form quartic solver (Ferrari's method) in complex arithmetic.

#include <array>

#include "numeric/equation/complex.hpp"

namespace rodtemp {

using Roots = std::array<Complex, 4>;

// Roots of a·z⁴ + b·z³ + c·z² + d·z + e = 0, written into x in a fixed order:
// x[0], x[1] solve z² + ((b+s)/2)·z + (y+t)/2 (the +√ root first) and x[2],
// x[3] solve z² + ((b−s)/2)·z + (y−t)/2, where y is the resolvent-cubic root
// (Cardano) with the largest |b² + 4(y − c)|² and s = √(b² + 4(y − c)).
// When s underflows (the quartic is the square of a quadratic) only x[0] and
// x[1] are written, each standing for a double root, and x[2], x[3] keep
// whatever the caller left there. Nothing is reported: a = 0 or non-finite
// coefficients show up as NaN or as the values the arithmetic gives.
void Ferrari(Roots& x, Complex a, Complex b, Complex c, Complex d, Complex e);

}  // namespace rodtemp
