#pragma once
// The fast path: the root in double-double, each sign it relies on proven by
// a rigorous error bound (error_bounds.hpp). Inline, so that the public
// entry points (exact_temperature.cpp) compile it whole into one function.
//
// It works with the scaled equation
//     G(T) = 10¹⁰·F(T) − H,   H = 10¹⁰·(F(T_s) + source),
// whose polynomial has integer coefficients. On (−∞, T*] G rises strictly, so
// for any x ≤ T* the sign of G(x) is the sign of x − T̂; beyond T*, x > T̂.
// Rounding T̂ is then a matter of signs at rounding boundaries: the nearest
// double is t when G < 0 at the midpoint below t and G > 0 at the one above.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "numeric/equation/temperature_polynomial.hpp"
#include "numeric/exact/conductivity_integral.hpp"
#include "numeric/exact/double_double.hpp"
#include "numeric/exact/error_bounds.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/exact/ordered_grid.hpp"
#include "numeric/exact/seed_table.hpp"

namespace rodtemp::detail {

// ---- One equation ----------------------------------------------------------------------
// A source term 10¹⁰·(what enters F(T) = F(T_s) + source) in double-double:
// within kRelativeBound·magnitude (which also covers the sums it enters)
// plus slack.
struct SourceTerm {
    DoubleDouble value;
    double magnitude;
    double slack;
};

// 10¹⁰·q·(R² − r²); at the centre (r = 0) each product's error is caught by
// twoProd and carried in lo, as in compensated Horner.
inline SourceTerm volumetricSource(const RodPoint& p) {
    namespace poly = polynomial;
    DoubleDouble source;
    if (p.r == 0) {
        const DoubleDouble R2 = twoProd(p.R, p.R);
        const DoubleDouble qR2 = twoProd(R2.hi, p.q);
        const DoubleDouble scaled = twoProd(qR2.hi, poly::scale);
        source = {scaled.hi, scaled.lo + (qR2.lo + R2.lo * p.q) * poly::scale};
    } else {
        const DoubleDouble radii = add(twoProd(p.R, p.R), negate(twoProd(p.r, p.r)));
        source = mul(mul(radii, p.q), poly::scale);
    }
    return {source, std::fabs(p.q) * (p.R * p.R + p.r * p.r) * poly::scale,
            std::fabs(p.q) * kSourceUnderflowFactor * kScaledSmallestNormal};
}

// 10¹⁰·q′·(1 − r²/R²)/π for a linear heat rate q′, R > 0, within
// kLinearSourceRelativeError·magnitude; NaN where the ratio r/R would leave
// the range in which that holds.
inline SourceTerm linearSource(const RodPoint& p) {
    namespace poly = polynomial;
    if (p.r == 0) {
        const DoubleDouble perPi = twoProd(p.q, kInversePi.hi);
        const DoubleDouble scaled = twoProd(perPi.hi, poly::scale);
        const double magnitude = std::fabs(p.q) * kInversePi.hi * poly::scale;
        return {{scaled.hi, scaled.lo + (perPi.lo + p.q * kInversePi.lo) * poly::scale},
                magnitude,
                kLinearSourceRelativeError * magnitude};
    }
    const double r = std::fabs(p.r);
    const double ratio = r / p.R;
    if (!(p.R >= kLinearRadiusLow && ratio >= kLinearRatioLow && ratio <= kLinearRatioHigh)) {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        return {{nan, nan}, nan, nan};
    }
    // ρ = r/R as ratio + ratioLow: the remainder r − ratio·R is a double.
    const double ratioLow = fusedMultiplyAdd(-ratio, p.R, r) / p.R;
    DoubleDouble square = twoProd(ratio, ratio);
    square = fastTwoSum(square.hi, square.lo + 2 * ratio * ratioLow);
    const DoubleDouble share = add(DoubleDouble{1, 0}, negate(square));  // 1 − ρ²
    const DoubleDouble perPi = mul(mul(kInversePi, p.q), poly::scale);   // 10¹⁰·q′/π
    const double magnitude = std::fabs(p.q) * kInversePi.hi * poly::scale * (1 + ratio * ratio);
    return {mul(perPi, share), magnitude, kLinearSourceRelativeError * magnitude};
}

// source/s for a conductivity scaled by s (F → s·F), s in
// [kFactorLow, kFactorHigh]; NaN elsewhere, where the exact path decides.
// The quotient's high part leaves a remainder that is a double, so only
// the low part's quotient rounds (kFactorDivisionRelativeError).
inline SourceTerm perConductivityFactor(const SourceTerm& x, double s) {
    if (!(s >= kFactorLow && s <= kFactorHigh)) {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        return {{nan, nan}, nan, nan};
    }
    const double hi = x.value.hi / s;
    const double rest = fusedMultiplyAdd(-hi, s, x.value.hi);
    const double magnitude = x.magnitude / s;
    return {{hi, (rest + x.value.lo) / s}, magnitude, x.slack / s + kFactorDivisionRelativeError * magnitude};
}

struct Equation {
    DoubleDouble rhs;  // H
    double rhsError = 0;
};

// H from 10¹⁰·F(T_s) as given, within kRelativeBound·Σ|terms| as compensated
// Horner's rule gives it, and the point's source.
inline Equation equationWith(DoubleDouble F, const RodPoint& p) {
    SourceTerm source = p.linearPower ? linearSource(p) : volumetricSource(p);
    if (p.conductivityFactor != 1) source = perConductivityFactor(source, p.conductivityFactor);
    const DoubleDouble sum = twoSum(F.hi, source.value.hi);
    return {{sum.hi, sum.lo + (F.lo + source.value.lo)},
            kRelativeBound * (kMaxIntegralMagnitude + source.magnitude) + source.slack + kUnderflowSlack};
}

// `integral` is scaledIntegralDoubleDouble, or its Fast2Sum twin where T_s
// is known to lie in its domain.
template <DoubleDouble (*integral)(double) = scaledIntegralDoubleDouble>
inline Equation equationOf(const RodPoint& p) {
    return equationWith(integral(p.Ts), p);
}

enum class Verdict { inside, outside, unknown };

// Whether F(−273.15) ≤ H ≤ F*, when double-double can tell.
inline Verdict fastVerdict(const Model& m, const RodPoint& p, const Equation& eq) {
    // An infinite H from finite squares means |q·(R² − r²)| beyond 1e298:
    // far outside either end. (R² itself may overflow while q·R² is small.)
    if (!p.linearPower && std::isinf(eq.rhs.hi) && std::isfinite(p.R * p.R) && std::isfinite(p.r * p.r)) {
        return Verdict::outside;
    }
    if (!std::isfinite(eq.rhs.hi) || !std::isfinite(eq.rhsError)) return Verdict::unknown;
    // Far from both ends plain doubles decide.
    if (eq.rhs.hi - m.zeroIntegralDD.hi > kDomainMargin && m.limitIntegral.hi - eq.rhs.hi > kDomainMargin &&
        eq.rhsError < kDomainMargin) {
        return Verdict::inside;
    }
    const DoubleDouble aboveZero = add(eq.rhs, negate(m.zeroIntegralDD));
    const DoubleDouble belowLimit = add(m.limitIntegral, negate(eq.rhs));
    const double magnitude = std::fabs(eq.rhs.hi) + std::fabs(m.limitIntegral.hi);
    const double zeroError = eq.rhsError + m.zeroIntegralError + magnitude * kDomainSumRelativeError;
    const double limitError = eq.rhsError + m.limitIntegralError + magnitude * kDomainSumRelativeError;
    if (aboveZero.hi < -zeroError || belowLimit.hi < -limitError) return Verdict::outside;
    if (aboveZero.hi <= zeroError || belowLimit.hi <= limitError) return Verdict::unknown;
    return Verdict::inside;
}

// ---- Signs of G ----------------------------------------------------------------------
// G at t in double-double, within `error`, with the slope there.
struct Residual {
    DoubleDouble value;
    double error;
    double slope;
    double slopeError;
};

template <DoubleDouble (*integral)(double) = scaledIntegralDoubleDouble>
inline Residual residualAt(const Equation& eq, double t) {
    // hi + lo need not be normalised here: the signs read them as a sum.
    const DoubleDouble F = integral(t);
    const DoubleDouble s = twoSum(F.hi, -eq.rhs.hi);
    return {{s.hi, s.lo + (F.lo - eq.rhs.lo)},
            eq.rhsError + kRelativeBound * kMaxIntegralMagnitude,
            scaledSlopeDouble(t),
            kMaxSlopeError};
}

// The signs of G(t + δ) for two nearby δ (as δhi + δlo within δError), each
// 0 when the bound cannot prove it. G(t + δ) = G(t) + δ·P(t + δ, t) exactly,
// P the divided difference of 10¹⁰·F, and |P(t + δ, t) − F′(t)| ≤ |δ|·max|F″|/2;
// one bound, for the larger |δ|, serves both.
struct DeltaPair {
    double hi[2];
    double lo[2];
    double error;
};
inline double largerStep(const DeltaPair& d) { return std::max(std::fabs(d.hi[0]), std::fabs(d.hi[1])); }
// The bound for steps with |δhi| ≤ reach, each within `error`. It grows with
// both, in doubles too (every operation rounds monotonically), so the bound
// for larger ones serves any smaller.
inline double signBound(const Residual& g, double reach, double error) {
    const double delta = reach * (1 + kStepLowPartBound) + error;
    return g.error + delta * (g.slopeError + delta * kHalfCurvatureBound) + error * std::fabs(g.slope) +
           (std::fabs(g.value.hi) + delta * std::fabs(g.slope) + std::fabs(g.value.lo)) * kSignEvaluationError;
}
inline std::array<int, 2> provenSigns(const Residual& g, const DeltaPair& d, double bound) {
    std::array<int, 2> signs{};
    for (int i = 0; i < 2; ++i) {
        const double v = (g.value.hi + d.hi[i] * g.slope) + (g.value.lo + d.lo[i] * g.slope);
        signs[i] = v > bound ? 1 : v < -bound ? -1 : 0;
    }
    return signs;
}
inline std::array<int, 2> provenSigns(const Residual& g, const DeltaPair& d) {
    return provenSigns(g, d, signBound(g, largerStep(d), d.error));
}
inline int provenSign(const Residual& g, double deltaHi, double deltaLo, double deltaError) {
    return provenSigns(g, {{deltaHi, deltaHi}, {deltaLo, deltaLo}, deltaError})[0];
}

// The steps from t to the midpoints between next and its neighbours, for t
// and next normal.
inline DeltaPair stepsToMidpoints(double t, double next) {
    // Commonly next lies in t's binade [b, 2b) (in magnitude), not at its
    // start. Then next − t is exact (Sterbenz) and a multiple of the ulp
    // b·2^-52 below b, both neighbours of next lie one ulp away, and the
    // step plus or minus half an ulp, an odd multiple of b·2^-53 below 2^53
    // of them, is a double too. |next − t| < b also rules out opposite signs,
    // which would put them 2b apart.
    const double binade = binadeOf(t);
    const double step = next - t;
    const double magnitude = std::fabs(next);
    if (magnitude > binade && magnitude < 2 * binade && std::fabs(step) < binade) {
        const double half = binade * kHalfGapPerBinade;
        const double toLower = step - half;
        const double toUpper = step + half;
        return {{toLower, toUpper}, {0, 0}, std::max(std::fabs(toLower), std::fabs(toUpper)) * kStepRelativeError};
    }
    const DoubleDouble exactStep = twoSum(next, -t);
    const DoubleDouble toLower = twoSum(exactStep.hi, (nextDown(next) - next) / 2);  // exact
    const DoubleDouble toUpper = twoSum(exactStep.hi, (nextUp(next) - next) / 2);    // exact
    return {{toLower.hi, toUpper.hi},
            {toLower.lo + exactStep.lo, toUpper.lo + exactStep.lo},
            std::max(std::fabs(toLower.hi), std::fabs(toUpper.hi)) * kStepRelativeError};
}

// ---- The root -------------------------------------------------------------------------
// What the double-double path could prove about one point.
struct FastAnswer {
    Verdict verdict;  // unknown: the domain is to be decided exactly
    bool proven;      // inside, and t is the double nearest T̂
    double t;         // the answer, or the start for the exact path
};

// x within [lowestKeyBelow, aboveLimit]. By value: std::clamp's reference
// made GCC send the seed through memory.
inline double clampedToGrid(const Model& m, double x) { return std::min(std::max(x, m.lowestKeyBelow), m.aboveLimit); }

// The root of an equation whose H is bounded, for the point p it came from.
inline FastAnswer fastRoot(const Model& m, const RodPoint& p, const Equation& eq, std::optional<double> start) {
    const Verdict verdict = fastVerdict(m, p, eq);
    if (verdict == Verdict::outside) return {verdict, false, 0};

    // The exact path takes its own start when the domain is in doubt.
    if (verdict == Verdict::unknown) return {verdict, false, 0};

    double t = start && std::isfinite(*start) ? *start : seedFor(m, m.limitIntegral.hi - eq.rhs.hi);
    t = std::isfinite(t) ? clampedToGrid(m, t) : m.belowLimit;

    for (int iteration = 0; iteration < 8 && std::fabs(t) >= kTiny; ++iteration) {
        // One Newton step from t in double-double, and the rounding of its
        // result proven from the same residual at t.
        const Residual g = residualAt<scaledIntegralDoubleDoubleInDomain>(eq, t);
        // Any next will do for the proof below. The slope's reciprocal can
        // be ready when the residual is, where a division would only start
        // then.
        const double inverseSlope = 1 / g.slope;
        // Likewise the bound for steps up to a reach that a step from a good
        // start stays within (kReachCap): a root closer than that to a
        // midpoint is rare, and it then gets the step's own bound below.
        const double binade = binadeOf(t);
        const double reachCap = std::min(kReachCap, binade * kReachCapPerBinade);
        const double capBound = signBound(g, reachCap, reachCap * kStepRelativeError);
        double next = t - (g.value.hi + g.value.lo) * inverseSlope;
        next = std::isfinite(next) ? clampedToGrid(m, next) : t;
        if (std::fabs(next) < kTiny) {
            t = next;  // a good start for the exact path, which takes tiny roots
            break;
        }
        // The midpoints to next's neighbours; a midpoint beyond T* lies above T̂.
        const bool upperBeyondLimit = next >= m.aboveLimit || (next == m.belowLimit && !m.limitMidpointBelowLimit);
        const bool lowerBeyondLimit = next >= m.aboveLimit && !m.limitMidpointBelowLimit;
        const DeltaPair toMidpoints = stepsToMidpoints(t, next);
        if (!lowerBeyondLimit && !upperBeyondLimit && largerStep(toMidpoints) <= reachCap) {
            const auto [lowerSign, upperSign] = provenSigns(g, toMidpoints, capBound);
            if (lowerSign < 0 && upperSign > 0) return {verdict, true, next};
        }
        // Otherwise the signs by the step's own bound, which proves at least
        // as much.
        const auto [lowerSign, upperSign] = provenSigns(g, toMidpoints);
        const int lower = lowerBeyondLimit ? 1 : lowerSign;
        const int upper = upperBeyondLimit ? 1 : upperSign;
        if (lower < 0 && upper > 0) return {verdict, true, next};
        if (next != t) {
            t = next;
        } else if (lower > 0) {
            t = std::max(nextDown(t), m.lowestKeyBelow);
        } else if (upper < 0) {
            t = std::min(nextUp(t), m.aboveLimit);
        } else {
            break;
        }
    }
    return {verdict, false, t};
}

inline FastAnswer fastTemperature(const Model& m, const RodPoint& p, std::optional<double> start) {
    return fastRoot(m, p, equationOf<scaledIntegralDoubleDoubleInDomain>(p), start);
}

}  // namespace rodtemp::detail
