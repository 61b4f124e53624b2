// The unknowns of a chain found from its centre (chain.hpp): a search over
// the doubles, each step an exact sign (chain_bracket.hpp), and the double
// nearest the exact value decided at the midpoint it lies beside.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/conductivity_integral.hpp"
#include "numeric/exact/exact_numbers.hpp"
#include "numeric/exact/ordered_grid.hpp"
#include "numeric/exact/rational_path.hpp"
#include "numeric/question/chain.hpp"

namespace rodtemp {

namespace {
using detail::ExactChainRod;

mpq_class& fieldOf(ExactChainRod& rod, ChainUnknown unknown) {
    switch (unknown) {
        case ChainUnknown::linearPower:
            return rod.q;
        case ChainUnknown::entryTemperature:
            return rod.T;
        case ChainUnknown::hfilm:
            return rod.hfilm;
        case ChainUnknown::kclad:
            return rod.kclad;
        case ChainUnknown::hgap:
            return rod.hgap;
    }
    return rod.q;
}

// sign(H(x) − 10¹⁰·F(T_c)) for the rod with the unknown at x: the centre
// behind the chain above, at or below T_c. A surface below the model is
// too cold (−1), past it too hot (1).
int centreVersus(ExactChainRod rod, ChainUnknown unknown, const mpq_class& x, const mpq_class& target) {
    fieldOf(rod, unknown) = x;
    detail::ExactRightHandSide H(rod);
    if (const int side = H.surfaceDecided(detail::sideOfModel); side != 0) return side;
    return H.decided([&](const mpq_class& h) { return sgn(h - target); });
}

// The orientation of the search: +1 when the centre rises with the
// unknown, −1 when it falls, 0 when it does not move.
int directionOf(ChainUnknown unknown, const ExactChainRod& rod) {
    const bool coefficient = unknown != ChainUnknown::linearPower && unknown != ChainUnknown::entryTemperature;
    return coefficient ? -sgn(rod.q) : 1;
}

std::uint64_t tenTo(int n) {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// 10^e as an exact rational.
mpq_class powerOfTen(int e) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(e)));
    return e >= 0 ? mpq_class(p) : mpq_class(1, 1) / mpq_class(p);
}
}  // namespace

Decimal chainUnknownDigits(ChainUnknown unknown, const ChainRod& rod, double Tc, double nearest, int significant) {
    const int n = std::clamp(significant, 1, 17);
    if (nearest == 0 || !std::isfinite(nearest)) return {};
    const ExactChainRod exact = detail::exactChainRod(rod);
    const mpq_class target = detail::scaledIntegralExact(detail::exactly(Tc));
    const int direction = directionOf(unknown, exact);
    // sign(X − b) for the exact unknown X and a rational b: the centre at b
    // is above T_c exactly when b lies past X in the search's orientation.
    const auto versus = [&](const mpq_class& b) { return -direction * centreVersus(exact, unknown, b, target); };
    detail::countExactPath();
    // The n-digit decimal nearest the double, then a step either way while
    // the exact value lies outside its rounding interval.
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", n - 1, std::fabs(nearest));
    std::uint64_t digits = 0;
    const char* c = text;
    for (; *c != 'e'; ++c) {
        if (*c != '.') digits = digits * 10 + static_cast<std::uint64_t>(*c - '0');
    }
    int exponent = std::atoi(c + 1) - (n - 1);
    const bool negative = nearest < 0;
    for (int steps = 0; steps < 64; ++steps) {
        // The interval's ends, (digits ∓ 1/2)·10^exponent.
        const mpq_class lower = mpq_class(mpz_class(std::to_string(2 * digits - 1))) * powerOfTen(exponent) / 2;
        const mpq_class upper = mpq_class(mpz_class(std::to_string(2 * digits + 1))) * powerOfTen(exponent) / 2;
        // |X| against the interval's ends.
        const int belowLower = (negative ? -1 : 1) * versus(negative ? mpq_class(-lower) : lower);
        const int aboveUpper = (negative ? -1 : 1) * versus(negative ? mpq_class(-upper) : upper);
        if (belowLower < 0 || (belowLower == 0 && digits % 2 == 1)) {
            if (--digits < tenTo(n - 1)) {
                digits = tenTo(n) - 1;
                --exponent;
            }
            continue;
        }
        if (aboveUpper > 0 || (aboveUpper == 0 && digits % 2 == 1)) {
            if (++digits >= tenTo(n)) {
                digits = tenTo(n - 1);
                ++exponent;
            }
            continue;
        }
        break;
    }
    return {negative, digits, exponent};
}

void setChainUnknown(ChainRod& rod, ChainUnknown unknown, double value) {
    switch (unknown) {
        case ChainUnknown::linearPower:
            rod.q = value;
            break;
        case ChainUnknown::entryTemperature:
            rod.layers.T = value;
            break;
        case ChainUnknown::hfilm:
            rod.layers.hfilm = value;
            break;
        case ChainUnknown::kclad:
            rod.layers.kclad = value;
            break;
        case ChainUnknown::hgap:
            rod.layers.hgap = value;
            break;
    }
}

ChainFound chainUnknownFor(ChainUnknown unknown, const ChainRod& rod, double Tc) {
    ChainFound found;
    // A centre or a factor that is no number has no exact value to search
    // with (GMP traps on NaN, infinity and a division by zero).
    if (!std::isfinite(Tc)) {
        found.reason = NoSolutionReason::notFinite;
        return found;
    }
    if (!(rod.conductivityFactor > 0 && std::isfinite(rod.conductivityFactor))) {
        found.reason = NoSolutionReason::nonPositiveFactor;
        return found;
    }
    if (detail::sideOfModel(detail::exactly(Tc)) != 0) {
        found.reason =
            Tc < 0 ? NoSolutionReason::givenCentreBelowAbsoluteZero : NoSolutionReason::givenCentreBeyondConductor;
        return found;
    }
    ExactChainRod exact = detail::exactChainRod(rod);
    const mpq_class target = detail::scaledIntegralExact(detail::exactly(Tc));
    // The centre rises with q′ and the entry's temperature; with a layer's
    // coefficient it falls for a source and rises for a sink, and does not
    // move without one. The search runs over the values the unknown may
    // take: any q′ or temperature, a positive coefficient.
    const bool coefficient = unknown != ChainUnknown::linearPower && unknown != ChainUnknown::entryTemperature;
    const int direction = directionOf(unknown, exact);
    if (direction == 0) {
        found.reason = NoSolutionReason::anyValueFits;
        return found;
    }
    const auto sign = [&](const mpq_class& x) { return direction * centreVersus(exact, unknown, x, target); };
    detail::countExactPath();
    // A temperature lies above absolute zero (the double −273.15 is just
    // above it); a coefficient is positive; q′ may take any sign.
    const double least = coefficient                                 ? std::numeric_limits<double>::denorm_min()
                         : unknown == ChainUnknown::entryTemperature ? kAbsoluteZeroCelsius
                                                                     : -std::numeric_limits<double>::max();
    std::int64_t low = detail::keyOf(least);
    std::int64_t high = detail::keyOf(std::numeric_limits<double>::max());
    if (sign(detail::exactly(detail::doubleOf(high))) < 0) {
        // A coefficient past every double leaves the layer no resistance:
        // the centre stays where it would be without it.
        found.reason = coefficient ? NoSolutionReason::noValueFits : NoSolutionReason::answerTooLarge;
        return found;
    }
    if (sign(detail::exactly(detail::doubleOf(low))) > 0) {
        found.reason = NoSolutionReason::noValueFits;
        return found;
    }
    // The smallest double at which the sign is no longer negative.
    while (static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) > 1) {
        // The halfway key, without overflow across the whole grid.
        const std::int64_t mid =
            low + static_cast<std::int64_t>((static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low)) / 2);
        (sign(detail::exactly(detail::doubleOf(mid))) < 0 ? low : high) = mid;
    }
    const double above = detail::doubleOf(high), below = detail::doubleOf(low);
    if (sign(detail::exactly(above)) == 0) {
        found.value = above;
        return found;
    }
    // The exact value lies between `below` and `above`: the midpoint decides.
    const int atMid = sign((detail::exactly(below) + detail::exactly(above)) / 2);
    found.value = atMid > 0 ? below : atMid < 0 ? above : (detail::isEven(below) ? below : above);
    return found;
}

}  // namespace rodtemp
