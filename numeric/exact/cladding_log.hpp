#pragma once
// ln(R_co/R_ci) for the chain's fast path: the cladding's logarithm in
// double-double with a proven bound, from a stored table of ln(1 + j/128)
// and a short atanh series. The bound is derived in error_bounds.hpp
// (kCladdingLogRelativeError); no library logarithm enters it.

#include <array>

#include "numeric/exact/answer_enclosure.hpp"
#include "numeric/exact/double_double.hpp"
#include "numeric/exact/error_bounds.hpp"

namespace rodtemp::detail {

// ln(1 + j/kLogTableSteps) for j = 0 … kLogTableSteps, each the double-double
// nearest it (cladding_log_table.cpp; a test checks each against MPFR).
extern const std::array<DoubleDouble, kLogTableSteps + 1> kLogTable;

// ln(R_co/R_ci) for R_co/R_ci in [1, 2] (any cladding no thicker than its
// bore); no bound elsewhere, where the exact path answers.
inline Enclosure claddingLog(double Rco, double Rci) {
    const double y = Rco / Rci;
    if (!(y >= 1 && y <= 2) || !inRange(Rco) || !inRange(Rci)) return {{0, 0}, kNoBound};
    // c = 1 + j/128 nearest y (within half a step and a rounding), and
    // ln(R_co/R_ci) = ln c + 2·atanh(z), z = (R_co − c·R_ci)/(R_co + c·R_ci):
    // c·R_ci exactly (twoProd), and R_co − c·R_ci exactly too, as R_co and
    // c·R_ci's high part lie within a factor 2 of each other (Sterbenz).
    const int j = static_cast<int>((y - 1) * kLogTableSteps + 0.5);
    const double c = 1 + j * (1.0 / kLogTableSteps);
    const DoubleDouble cRci = twoProd(c, Rci);
    const DoubleDouble N = twoSum(Rco - cRci.hi, -cRci.lo);
    const DoubleDouble D = add(cRci, Rco);
    // z = N/D: the remainder N.hi − q·D.hi is exact, the rest rounds twice.
    const double q = N.hi / D.hi;
    const double remainder = fusedMultiplyAdd(-q, D.hi, N.hi);
    const DoubleDouble z = fastTwoSum(q, fusedMultiplyAdd(-q, D.lo, remainder + N.lo) / D.hi);
    // 2·atanh z = 2z + (2/3)z³ + (2/5)z⁵ + …, |z| ≤ 2^-9: the cube in
    // double-double, times 2/3 as h = RN(cube·RN(2/3)) with the remainder
    // cube − 1.5·h (a small multiple of h's half ulp, exact) in the low
    // part, and z.lo's first-order share; the rest in double from z.hi,
    // where its rounding stays below 2^-86 of |z|.
    constexpr double twoThirds = 2.0 / 3;
    const DoubleDouble square = twoProd(z.hi, z.hi);
    const DoubleDouble cube = mul(square, z.hi);
    const double cubicHi = cube.hi * twoThirds;
    const double cubicRest = fusedMultiplyAdd(-cubicHi, 1.5, cube.hi);
    const DoubleDouble cubic{cubicHi, (cubicRest + cube.lo) * twoThirds};
    const double t = square.hi;
    const double tail = 2 * t * z.lo + z.hi * t * t * (0.4 + t * (2.0 / 7 + t * (2.0 / 9 + t * (2.0 / 11))));
    const DoubleDouble series = add(add(DoubleDouble{2 * z.hi, 2 * z.lo}, cubic), tail);
    const DoubleDouble& lnC = kLogTable[j];
    return {add(lnC, series), kCladdingLogRelativeError * (std::fabs(lnC.hi) + 2 * std::fabs(z.hi))};
}

}  // namespace rodtemp::detail
