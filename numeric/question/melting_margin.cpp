// How far a rod is from melting (unknowns.hpp): the margin Tm − T_c and the
// share q′/q′_melt, each rounded from the exact value. The margin of a
// found centre needs T̂ itself, not its double: near Tm the two differ in
// the margin's leading digits, so the margin's rounding is decided by exact
// signs of G, as the root's is.

#include <bit>
#include <cmath>

#include "numeric/equation/temperature_polynomial.hpp"
#include "numeric/exact/conductivity_integral.hpp"
#include "numeric/exact/exact_numbers.hpp"
#include "numeric/exact/nearest_double.hpp"
#include "numeric/exact/ordered_grid.hpp"
#include "numeric/exact/pi_bracket.hpp"
#include "numeric/exact/rational_path.hpp"
#include "numeric/question/unknowns.hpp"

namespace rodtemp {

namespace {
using namespace detail;

// The double nearest Tm − T̂, where t is the double nearest T̂.
double exactMargin(const RodPoint& rod, double t, double Tm) {
    // Where Tm − t is exact and at least two binades above t, the half ulp
    // by which t may miss T̂ is below a quarter of the margin's half gap:
    // t's margin is T̂'s.
    const double x = Tm - t;
    if (t != 0 && x != 0 && twoSum(Tm, -t).lo == 0 && std::ilogb(x) >= std::ilogb(t) + 2) return x;
    ExactRightHandSide H(rod);
    const mpq_class tm = exactly(Tm);
    // T̂ lies between t's neighbours, so Tm − T̂ between Tm − nextUp(t) and
    // Tm − nextDown(t); two keys more each way cover the rounding of both.
    const std::int64_t low = keyOf(Tm - nextUp(t)) - 2, high = keyOf(Tm - nextDown(t)) + 2;
    const std::uint64_t bits = H.decided([&](const mpq_class& h) {
        // Whether Tm − T̂ rounds to key k or below: the midpoint above k lies
        // above Tm − T̂, that is Tm − midpoint below T̂ (on it, k even).
        auto atMost = [&](std::int64_t k) {
            const double xk = doubleOf(k);
            const mpq_class mid = (exactly(xk) + exactly(doubleOf(k + 1))) / 2;
            const int c = exactCompare(tm - mid, h);
            return c < 0 || (c == 0 && isEven(xk));
        };
        std::int64_t below = low, above = high;  // atMost false at below, true at above
        while (above - below > 1) {
            const std::int64_t middle = below + (above - below) / 2;
            (atMost(middle) ? above : below) = middle;
        }
        return std::bit_cast<std::uint64_t>(doubleOf(above));
    });
    return std::bit_cast<double>(bits);
}

// The double nearest x/π for a rational x ≠ 0, the bracket of π narrowed
// until both ends agree (x/π is irrational).
double nearestOverPi(const mpq_class& x) {
    for (long bits = 64;; bits *= 2) {
        const PiBracket pi = piBracket(bits);
        const double low = nearestDouble(x / pi.low), high = nearestDouble(x / pi.high);
        if (low == high) return low;
    }
}
}  // namespace

Margin marginOfFoundCentre(const RodPoint& rod, double Tc, double Tm) {
    Margin margin{exactMargin(rod, Tc, Tm), std::nullopt};
    const mpq_class melting = scaledIntegralExact(exactly(Tm)) - scaledIntegralExact(exactly(rod.Ts));
    if (sgn(melting) == 0) return margin;
    // The source, times the scale: 10¹⁰·q·R²/s, or 10¹⁰·q′/(π·s).
    const mpq_class perS = polynomial::scale * exactly(rod.q) / (exactly(rod.conductivityFactor) * melting);
    if (rod.linearPower) {
        margin.share = sgn(perS) == 0 ? 0.0 : nearestOverPi(perS);
    } else {
        const mpq_class R = exactly(rod.R);
        margin.share = nearestDouble(perS * R * R);
    }
    return margin;
}

Margin marginOfGivenCentre(double Tc, double Ts, double Tm, double) {
    // The factor cancels: q′/q′_melt = (F(T_c) − F(T_s))/(F(Tm) − F(T_s)).
    Margin margin{Tm - Tc, std::nullopt};
    const mpq_class Fs = scaledIntegralExact(exactly(Ts));
    const mpq_class melting = scaledIntegralExact(exactly(Tm)) - Fs;
    if (sgn(melting) != 0) margin.share = nearestDouble((scaledIntegralExact(exactly(Tc)) - Fs) / melting);
    return margin;
}

}  // namespace rodtemp
