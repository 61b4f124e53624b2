#pragma once
// The fast path of the answers other than a temperature: the answer in
// double-double with a rigorous bound on its error, built by a short chain
// of steps (a difference of the conductivity integral, or its value or
// slope at one temperature, products and quotients by doubles, π, a square
// root), and the rounding proven when the answer lies far enough from the
// midpoints around its nearest double. The bounds are in error_bounds.hpp.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "numeric/exact/conductivity_integral.hpp"
#include "numeric/exact/double_double.hpp"
#include "numeric/exact/error_bounds.hpp"
#include "numeric/exact/ordered_grid.hpp"

namespace rodtemp::detail {

// hi + lo normalised, within `error` of the exact value; error = ∞ once a
// step left the range where its bound holds.
struct Enclosure {
    DoubleDouble value;
    double error;
};

inline constexpr double kNoBound = std::numeric_limits<double>::infinity();

// Each step's operands and result must stay in [2^-960, 2^960] in
// magnitude, where no product's or remainder's error underflows and nothing
// overflows; elsewhere the exact path answers. Each step checks its own,
// so that no operand enters unchecked, the first one included. Without a
// branch: the bits of |x|, shifted past the sign, order as |x| does up to
// ∞, and NaN's lie above ∞'s; one unsigned difference then tests both
// ends, zero wrapping to the top.
inline bool inRange(double x) {
    constexpr std::uint64_t low = std::bit_cast<std::uint64_t>(kAnswerRangeLow);
    constexpr std::uint64_t high = std::bit_cast<std::uint64_t>(kAnswerRangeHigh);
    const std::uint64_t a = std::bit_cast<std::uint64_t>(x) << 1;
    return a - (low << 1) <= (high << 1) - (low << 1);
}
inline Enclosure checked(const Enclosure& x, DoubleDouble v, double error) {
    return {v, inRange(x.value.hi) && inRange(v.hi) ? error : kNoBound};
}

// 10¹⁰·(F(a) − F(b)) for a and b in the model's temperatures, as G(t) is
// evaluated in the fast path (10¹⁰·F(b) taking H's place, with no source).
inline Enclosure scaledIntegralDifference(double a, double b) {
    const DoubleDouble Fa = scaledIntegralDoubleDoubleInDomain(a);
    const DoubleDouble Fb = scaledIntegralDoubleDoubleInDomain(b);
    const DoubleDouble s = twoSum(Fa.hi, -Fb.hi);
    return {twoSum(s.hi, s.lo + (Fa.lo - Fb.lo)), kIntegralDifferenceError};
}

// 10¹⁰·F′(x) and 10¹⁰·F(x) for x in the model's temperatures, normalised;
// what the steps need of them (that a high part of F lies in range) is
// checked by the first step.
inline Enclosure scaledSlopeAt(double x) {
    const DoubleDouble v = scaledSlopeDoubleDouble(x);
    return {twoSum(v.hi, v.lo), kSlopeDoubleDoubleRelativeError * scaledSlopeMagnitude(x)};
}
inline Enclosure scaledIntegralAt(double x) {
    const DoubleDouble v = scaledIntegralDoubleDoubleInDomain(x);
    return {twoSum(v.hi, v.lo), kIntegralDoubleDoubleRelativeError * scaledIntegralMagnitude(x)};
}

// The error carried in from the step before, as rounded after its
// product or quotient, grown to cover that rounding and the bound's own.
inline double carried(double error) { return error * kCarriedErrorGrowth; }

// x·y for a double y.
inline Enclosure times(const Enclosure& x, double y) {
    const DoubleDouble v = mul(x.value, y);
    return checked(
        x, v, inRange(y) ? carried(x.error * std::fabs(y)) + kAnswerStepRelativeError * std::fabs(v.hi) : kNoBound);
}

// x/y for a double y: the remainder x.hi − h·y is a double, so only the low
// part's quotient rounds.
inline Enclosure dividedBy(const Enclosure& x, double y) {
    const double h = x.value.hi / y;
    const double rest = fusedMultiplyAdd(-h, y, x.value.hi);
    const DoubleDouble v = fastTwoSum(h, (rest + x.value.lo) / y);
    return checked(
        x, v, inRange(y) ? carried(x.error / std::fabs(y)) + kAnswerStepRelativeError * std::fabs(v.hi) : kNoBound);
}

// x/y for an exact double-double y (a product of two doubles, from twoProd):
// the remainder x.hi − h·y.hi is a double, the rest of x − h·y rounds twice
// and its quotient once, as a double-double quotient does (11u² of x/y).
inline Enclosure dividedBy(const Enclosure& x, DoubleDouble y) {
    const double h = x.value.hi / y.hi;
    const double rest = fusedMultiplyAdd(-h, y.hi, x.value.hi);
    const DoubleDouble v = fastTwoSum(h, fusedMultiplyAdd(-h, y.lo, rest + x.value.lo) / y.hi);
    return checked(
        x, v,
        inRange(y.hi) ? carried(x.error / std::fabs(y.hi)) + kAnswerStepRelativeError * std::fabs(v.hi) : kNoBound);
}

// π·x, π as a double-double within kPiRelativeError.
inline Enclosure timesPi(const Enclosure& x) {
    const DoubleDouble v = mul(x.value, kPi);
    return checked(x, v, carried(x.error * kPi.hi) + kAnswerStepRelativeError * std::fabs(v.hi));
}

// x·y for an enclosed y: |x·y − x̃·ỹ| ≤ |x̃|·e_y + (|ỹ| + e_y)·e_x for the
// enclosed values x̃, ỹ, each within (1 + u) of its high part; the product
// of the pairs errs as π's does, with no constant's error.
inline Enclosure times(const Enclosure& x, const Enclosure& y) {
    const DoubleDouble v = mul(x.value, y.value);
    const double carriedIn = std::fabs(x.value.hi) * y.error + (std::fabs(y.value.hi) + y.error) * x.error;
    return checked(x, v,
                   inRange(y.value.hi) ? carried(carriedIn) + kAnswerStepRelativeError * std::fabs(v.hi) : kNoBound);
}

// x/π, 1/π as a double-double within kInversePiRelativeError; 1/π lies
// below kInversePi.hi, so the error carried in shrinks.
inline Enclosure timesInversePi(const Enclosure& x) {
    const DoubleDouble v = mul(x.value, kInversePi);
    return checked(x, v, carried(x.error * kInversePi.hi) + kAnswerStepRelativeError * std::fabs(v.hi));
}

// x + y: TwoSum of the high parts, the low parts added in double, within
// 3u² of M = |x.hi| + |y.hi| (kAnswerStepRelativeError), and normalised by
// one Fast2Sum, exact wherever the sum keeps at least kSumCancellationShare
// of M; a sum that cancels further gets no bound. Sums of doubles lose
// nothing to underflow, so only the result's range matters.
inline Enclosure plus(const Enclosure& x, const Enclosure& y) {
    const DoubleDouble v = add(x.value, y.value);
    const double magnitude = std::fabs(x.value.hi) + std::fabs(y.value.hi);
    const double error = carried(x.error + y.error) + kAnswerStepRelativeError * magnitude;
    return {v, inRange(v.hi) && std::fabs(v.hi) >= kSumCancellationShare * magnitude ? error : kNoBound};
}

// √x for x > 0: r = RN(√hi) leaves a remainder hi − r² that is a double,
// and √(hi + lo) = r + (remainder + lo)/(2r) to second order. An error e
// in x moves √x by at most e/√(x − e) ≤ 2e/(√2·r) once e ≤ x/2.
inline Enclosure squareRoot(const Enclosure& x) {
    if (!(x.value.hi > 0) || !(x.error <= x.value.hi / 4)) return {{0, 0}, kNoBound};
    const double r = std::sqrt(x.value.hi);
    const double rest = fusedMultiplyAdd(-r, r, x.value.hi);
    const DoubleDouble v = fastTwoSum(r, (rest + x.value.lo) / (2 * r));
    return checked(x, v, 1.5 * x.error / r + kAnswerStepRelativeError * std::fabs(v.hi));
}

// The nearest double to the exact value when the enclosure proves it: the
// value hi + lo (normalised, so hi is its rounding) and its error lie
// strictly inside the midpoints around hi. The test's own roundings each
// err by u of what they round: 2^-40 of the error and 2^-50 of the half
// gap cover them.
inline std::optional<double> provenNearest(const Enclosure& x) {
    const double hi = x.value.hi;
    if (!(x.error < kNoBound)) return std::nullopt;
    // Half the gap to each neighbour; the one below is half as wide at the
    // bottom of a binade.
    const double binade = binadeOf(hi);
    const double halfGap = binade * 0x1p-53 * (std::fabs(hi) == binade ? 0.5 : 1.0);
    const double reach = std::fabs(x.value.lo) + x.error * (1 + 0x1p-40);
    if (reach <= halfGap * (1 - 0x1p-50)) return hi;
    return std::nullopt;
}

// The chains of unknowns.cpp, for T_c ≠ T_s in the model's temperatures:
// q = s·D/R², q′ = π·s·D and R = √(s·D/q), D = F(T_c) − F(T_s) (scaled
// by 10¹⁰ in the steps, and back at the end).
inline Enclosure powerDensityEnclosure(double Tc, double R, double Ts, double s) {
    return dividedBy(dividedBy(dividedBy(times(scaledIntegralDifference(Tc, Ts), s), R), R), polynomial::scale);
}
inline Enclosure linearPowerEnclosure(double Tc, double Ts, double s) {
    return dividedBy(timesPi(times(scaledIntegralDifference(Tc, Ts), s)), polynomial::scale);
}
inline Enclosure radiusEnclosure(double q, double Tc, double Ts, double s) {
    return squareRoot(dividedBy(dividedBy(times(scaledIntegralDifference(Tc, Ts), s), q), polynomial::scale));
}

// k(T) = s·F′(T)/4 and s·F(T), for T in the model's temperatures.
inline Enclosure conductivityEnclosure(double T, double s) {
    return dividedBy(times(scaledSlopeAt(T), s), 4 * polynomial::scale);
}
inline Enclosure conductivityIntegralEnclosure(double T, double s) {
    return dividedBy(times(scaledIntegralAt(T), s), polynomial::scale);
}

}  // namespace rodtemp::detail
