#pragma once
// ln(R_co/R_ci) for the chain's fast path: the cladding's logarithm in
// double-double with a proven bound, from a stored table of ln(1 + j/128)
// and a short atanh series. The bound is derived in error_bounds.hpp
// (kCladdingLogRelativeError); no library logarithm enters it.

#include <array>
#include <bit>
#include <cstdint>

#include "numeric/exact/answer_enclosure.hpp"
#include "numeric/exact/double_double.hpp"
#include "numeric/exact/error_bounds.hpp"

namespace rodtemp::detail {

// ln(1 + j/kLogTableSteps) for j = 0 … kLogTableSteps, each the double-double
// nearest it (cladding_log_table.cpp; a test checks each against MPFR).
extern const std::array<DoubleDouble, kLogTableSteps + 1> kLogTable;

// ln(R_co/R_ci) as its last sum leaves it, sum.hi + low, not normalised
// (|low| ≤ kCladdingLogLowShare·sum.hi), with the bound of its error; for
// R_co and R_ci in range and R_co/R_ci in [1, 2], which the callers check.
// Written for a short chain of dependent operations: it lies on the path
// to T_s.
inline Enclosure claddingLogUnnormalised(double Rco, double Rci) {
    const double y = Rco / Rci;
    // j, the integer nearest 128·(y − 1) (exact: Sterbenz, then a power of
    // two), from the bits of one addition as seedFor takes its entry, and
    // c = 1 + j/128 exactly.
    constexpr double round = 0x1.8p52;
    const double rounded = (y - 1) * kLogTableSteps + round;
    const auto j = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(rounded));
    const double c = fusedMultiplyAdd(rounded - round, 1.0 / kLogTableSteps, 1);
    // ln(R_co/R_ci) = ln c + 2·atanh(z), z = N/D = (R_co − c·R_ci)/(R_co + c·R_ci):
    // c·R_ci exactly (twoProd), and N exactly too, as R_co and c·R_ci's high
    // part lie within a factor 2 of each other (Sterbenz); D's low part
    // rounds once.
    const DoubleDouble cRci = twoProd(c, Rci);
    const DoubleDouble N = twoSum(Rco - cRci.hi, -cRci.lo);
    const DoubleDouble D = twoSum(Rco, cRci.hi);
    const double Dlo = D.lo + cRci.lo;
    // z = q + zlo: the remainder N.hi − q·D.hi is exact, the rest rounds
    // twice and is scaled by 1/D.hi, which is ready when q is. Not
    // normalised: |zlo| ≤ 4u·|q|.
    const double inverse = 1 / D.hi;
    const double q = N.hi / D.hi;
    const double remainder = fusedMultiplyAdd(-q, D.hi, N.hi);
    const double zlo = fusedMultiplyAdd(-q, Dlo, remainder + N.lo) * inverse;
    // 2·atanh z = 2z + (2/3)z³ + (2/5)z⁵ + …, |z| ≤ 2^-9: the cube of q as
    // p + low, p = RN(q²·q) and low = RN(q²'s low part·q + p's error), the
    // sum mul(q², q) normalises; times 2/3 as h = RN(p·RN(2/3)), which is
    // then ready three products after q, with the remainder p − 1.5·h (a
    // small multiple of h's half ulp, exact) and low in the low part; the
    // rest in double from q, with zlo's first-order share.
    constexpr double twoThirds = 2.0 / 3;
    const DoubleDouble square = twoProd(q, q);
    const DoubleDouble cube = twoProd(square.hi, q);
    const double cubicHi = cube.hi * twoThirds;
    const double cubicLo =
        (fusedMultiplyAdd(-cubicHi, 1.5, cube.hi) + fusedMultiplyAdd(square.lo, q, cube.lo)) * twoThirds;
    const double t = square.hi;
    const double tail = zlo * (2 * t) * (1 + t) + q * t * t * (0.4 + t * (2.0 / 7 + t * (2.0 / 9 + t * (2.0 / 11))));
    // The three largest terms by TwoSum, the small ones summed in double,
    // the tail last.
    const DoubleDouble& lnC = kLogTable[j];
    const DoubleDouble head = twoSum(2 * q, cubicHi);
    const DoubleDouble sum = twoSum(lnC.hi, head.hi);
    const double low = ((sum.lo + (lnC.lo + head.lo)) + (2 * zlo + cubicLo)) + tail;
    return {{sum.hi, low}, kCladdingLogRelativeError * (std::fabs(lnC.hi) + 2 * std::fabs(q))};
}

// ln(R_co/R_ci) for R_co/R_ci in [1, 2] (any cladding no thicker than its
// bore), normalised; no bound elsewhere, where the exact path answers.
inline Enclosure claddingLog(double Rco, double Rci) {
    const double y = Rco / Rci;
    if (!(y >= 1 && y <= 2) || !inRange(Rco) || !inRange(Rci)) return {{0, 0}, kNoBound};
    const Enclosure L = claddingLogUnnormalised(Rco, Rci);
    return {fastTwoSum(L.value.hi, L.value.lo), L.error};
}

}  // namespace rodtemp::detail
