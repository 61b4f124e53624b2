// Answers for any unknown (unknowns.hpp): the temperatures through the
// exact solver, the powers and the radius from D = F(T_c) − F(T_s) by the
// proven double-double chain, or in exact rationals where it cannot prove
// the rounding.

#include "numeric/question/unknowns.hpp"

#include <cmath>
#include <limits>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/equation/temperature_polynomial.hpp"
#include "numeric/exact/answer_enclosure.hpp"
#include "numeric/exact/conductivity_integral.hpp"
#include "numeric/exact/exact_numbers.hpp"
#include "numeric/exact/fused_multiply_add.hpp"
#include "numeric/exact/nearest_double.hpp"
#include "numeric/exact/pi_bracket.hpp"
#include "numeric/exact/rational_path.hpp"

namespace rodtemp {

namespace {
using namespace detail;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A temperature the model describes: −273.15 ≤ T < T*.
bool temperatureInside(double T) { return std::isfinite(T) && centerTemperature(0, 0, T).has_value(); }

NoSolutionReason surfaceReason(double Ts) {
    return Ts < 0 ? NoSolutionReason::surfaceBelowAbsoluteZero : NoSolutionReason::surfaceBeyondConductor;
}
NoSolutionReason centreReason(double Tc) {
    return Tc < 0 ? NoSolutionReason::givenCentreBelowAbsoluteZero : NoSolutionReason::givenCentreBeyondConductor;
}

// 10¹⁰·(F(a) − F(b)) exactly.
mpq_class scaledDifference(double a, double b) {
    return scaledIntegralExact(exactly(a)) - scaledIntegralExact(exactly(b));
}

// The double nearest π·x for a rational x: the bracket of π narrows until
// both ends round alike. π·x is irrational for x ≠ 0, so it never lies on
// a midpoint, and the loop ends.
double nearestTimesPi(const mpq_class& x) {
    if (sgn(x) == 0) return 0.0;
    for (long bits = 64;; bits *= 2) {
        const PiBracket pi = piBracket(bits);
        const double low = nearestDouble(x * pi.low), high = nearestDouble(x * pi.high);
        if (low == high) return low;
    }
}

Solution fromValue(double v) {
    if (!std::isfinite(v)) return {std::nullopt, NoSolutionReason::answerTooLarge};
    return {v, NoSolutionReason::none};
}

// The answers from D, each compiled whole (flatten) for FMA and for the
// baseline: their chains (answer_enclosure.hpp) had called libm's fma and
// left the enclosure out of line, and took 60 to 70 ns a question where
// they now take about 40 (q, R) and 28 (q′).

// q = s·D/R², D = F(T_c) − F(T_s).
__attribute__((flatten)) RODTEMP_FMA_CLONES Solution powerDensityFor(double Tc, double R, double Ts, double s) {
    if (R < 0) return {std::nullopt, NoSolutionReason::negativeRadius};
    if (!temperatureInside(Ts)) return {std::nullopt, surfaceReason(Ts)};
    if (!temperatureInside(Tc)) return {std::nullopt, centreReason(Tc)};
    if (R == 0) {
        return {std::nullopt, Tc == Ts ? NoSolutionReason::anyValueFits : NoSolutionReason::zeroRadius};
    }
    if (Tc == Ts) return {0.0, NoSolutionReason::none};
    if (const std::optional<double> v = provenNearest(powerDensityEnclosure(Tc, R, Ts, s))) return fromValue(*v);
    countExactPath();
    const mpq_class r = exactly(R);
    return fromValue(nearestDouble(scaledDifference(Tc, Ts) * exactly(s) / (r * r * polynomial::scale)));
}

// q′ = π·s·D.
__attribute__((flatten)) RODTEMP_FMA_CLONES Solution linearPowerFor(double Tc, double Ts, double s) {
    if (!temperatureInside(Ts)) return {std::nullopt, surfaceReason(Ts)};
    if (!temperatureInside(Tc)) return {std::nullopt, centreReason(Tc)};
    if (Tc == Ts) return {0.0, NoSolutionReason::none};
    if (const std::optional<double> v = provenNearest(linearPowerEnclosure(Tc, Ts, s))) return fromValue(*v);
    countExactPath();
    return fromValue(nearestTimesPi(scaledDifference(Tc, Ts) * exactly(s) / polynomial::scale));
}

// R = √(s·D/q).
__attribute__((flatten)) RODTEMP_FMA_CLONES Solution radiusFor(double q, double Tc, double Ts, double s) {
    if (!temperatureInside(Ts)) return {std::nullopt, surfaceReason(Ts)};
    if (!temperatureInside(Tc)) return {std::nullopt, centreReason(Tc)};
    if (q == 0) return {std::nullopt, Tc == Ts ? NoSolutionReason::anyValueFits : NoSolutionReason::zeroPower};
    if (Tc == Ts) return {0.0, NoSolutionReason::none};
    // F rises strictly: D has the sign of T_c − T_s, and a source (q > 0)
    // heats the centre.
    if ((Tc > Ts) != (q > 0)) return {std::nullopt, NoSolutionReason::oppositeSigns};
    if (const std::optional<double> v = provenNearest(radiusEnclosure(q, Tc, Ts, s))) return fromValue(*v);
    countExactPath();
    return fromValue(nearestSquareRoot(scaledDifference(Tc, Ts) * exactly(s) / (exactly(q) * polynomial::scale)));
}

// The rod whose source a question gives (q, or q′ with R when given: with
// q′ the radius does not enter, but when given it must be a radius), with
// `surface` for T_s and the source's sign as given or negated.
RodPoint sourceRod(const Given& given, const Values& v, double surface, double sign, double s) {
    const bool linear = given[indexOf(Unknown::ql)];
    const double source = linear ? v[indexOf(Unknown::ql)] : v[indexOf(Unknown::q)];
    const double R = given[indexOf(Unknown::R)] ? v[indexOf(Unknown::R)] : 1.0;
    return {sign * source, R, surface, 0, linear, s};
}

// T_c (or T_s, with T_c given and the source negated) through the exact
// solver; its reasons read from the other side for T_s.
Solution temperatureFor(Unknown find, const Given& given, const Values& v, double s) {
    const bool centre = find == Unknown::Tc;
    const RodPoint rod =
        sourceRod(given, v, centre ? v[indexOf(Unknown::Ts)] : v[indexOf(Unknown::Tc)], centre ? 1 : -1, s);
    if (const std::optional<double> T = exactTemperature(rod)) return {T};
    const NoSolutionReason reason = noSolutionReason(rod.q, rod.R, rod.Ts, rod.linearPower, s);
    if (centre) return {std::nullopt, reason};
    const double Tc = rod.Ts;
    switch (reason) {
        case NoSolutionReason::surfaceBelowAbsoluteZero:
        case NoSolutionReason::surfaceBeyondConductor:
            return {std::nullopt, centreReason(Tc)};
        case NoSolutionReason::centreBeyondConductor:
            return {std::nullopt, NoSolutionReason::surfaceWouldBeBeyondConductor};
        case NoSolutionReason::centreBelowAbsoluteZero:
            return {std::nullopt, NoSolutionReason::surfaceWouldBeBelowAbsoluteZero};
        default:
            return {std::nullopt, reason};
    }
}
}  // namespace

Solution solve(Unknown find, const Given& given, const Values& values, double s) {
    // The temperatures' reasons come from the solver's own order of checks.
    if (find == Unknown::Tc || find == Unknown::Ts) return temperatureFor(find, given, values, s);
    for (const Unknown u : kQuantities) {
        if (given[indexOf(u)] && u != find && !std::isfinite(values[indexOf(u)])) {
            return {std::nullopt, NoSolutionReason::notFinite};
        }
    }
    if (!std::isfinite(s)) return {std::nullopt, NoSolutionReason::notFinite};
    if (!(s > 0)) return {std::nullopt, NoSolutionReason::nonPositiveFactor};
    const auto value = [&](Unknown u) { return values[indexOf(u)]; };
    switch (find) {
        case Unknown::Tc:
        case Unknown::Ts:
            break;
        case Unknown::q:
            return powerDensityFor(value(Unknown::Tc), value(Unknown::R), value(Unknown::Ts), s);
        case Unknown::ql:
            return linearPowerFor(value(Unknown::Tc), value(Unknown::Ts), s);
        case Unknown::R:
            return radiusFor(value(Unknown::q), value(Unknown::Tc), value(Unknown::Ts), s);
    }
    return {std::nullopt, NoSolutionReason::notFinite};
}

Decimal answerDigits(Unknown find, const Given& given, const Values& v, double nearest, int significant, double s) {
    const auto value = [&](Unknown u) { return v[indexOf(u)]; };
    switch (find) {
        case Unknown::Tc:
            return exactTemperatureDigits(sourceRod(given, v, value(Unknown::Ts), 1, s), nearest, significant);
        case Unknown::Ts:
            return exactTemperatureDigits(sourceRod(given, v, value(Unknown::Tc), -1, s), nearest, significant);
        default:
            break;
    }
    const mpq_class perScale =
        scaledDifference(value(Unknown::Tc), value(Unknown::Ts)) * exactly(s) / polynomial::scale;
    if (find == Unknown::q) {
        const mpq_class r = exactly(value(Unknown::R));
        return nearestDecimal(perScale / (r * r), significant);
    }
    if (find == Unknown::R) return nearestDecimalOfSquareRoot(perScale / exactly(value(Unknown::q)), significant);
    // π·s·D: irrational unless 0, so no digit boundary holds it, and the
    // bracket of π narrows until both ends agree.
    if (sgn(perScale) == 0) return {};
    for (long bits = 64;; bits *= 2) {
        const PiBracket pi = piBracket(bits);
        const Decimal low = nearestDecimal(perScale * pi.low, significant);
        const Decimal high = nearestDecimal(perScale * pi.high, significant);
        if (low.negative == high.negative && low.digits == high.digits && low.exponent == high.exponent) return low;
    }
}

Margin marginOfAnswer(Unknown find, const Given& given, const Values& v, double meltingPoint, double s) {
    const double Tc = v[indexOf(Unknown::Tc)], Ts = v[indexOf(Unknown::Ts)];
    if (find == Unknown::Tc) return marginOfFoundCentre(sourceRod(given, v, Ts, 1, s), Tc, meltingPoint);
    return marginOfGivenCentre(Tc, Ts, meltingPoint, s);
}

std::optional<double> meltingLinearPower(double Ts, double meltingPoint, double s) {
    if (!std::isfinite(Ts) || !std::isfinite(meltingPoint) || !std::isfinite(s) || !(s > 0)) return std::nullopt;
    return linearPowerFor(meltingPoint, Ts, s).value;
}

namespace {
// A value past the largest double is no answer, as for the other unknowns.
double finiteOrNaN(double v) { return std::isfinite(v) ? v : kNaN; }
}  // namespace

// Both in double-double, and in exact rationals where that cannot prove
// the rounding: near T* (where F′ vanishes), T = 0, results out of the
// steps' range, or within the bound of a midpoint.
__attribute__((flatten)) RODTEMP_FMA_CLONES double conductivity(double T, double s) {
    if (!temperatureInside(T) || !std::isfinite(s) || !(s > 0)) return kNaN;
    if (const std::optional<double> k = provenNearest(conductivityEnclosure(T, s))) return *k;
    countExactPath();
    return finiteOrNaN(nearestDouble(scaledSlopeExact(exactly(T)) * exactly(s) / (4 * polynomial::scale)));
}

__attribute__((flatten)) RODTEMP_FMA_CLONES double conductivityIntegralAt(double T, double s) {
    if (!temperatureInside(T) || !std::isfinite(s) || !(s > 0)) return kNaN;
    if (const std::optional<double> F = provenNearest(conductivityIntegralEnclosure(T, s))) return *F;
    countExactPath();
    return finiteOrNaN(nearestDouble(scaledIntegralExact(exactly(T)) * exactly(s) / polynomial::scale));
}

}  // namespace rodtemp
