// The slow path in exact rationals (rational_path.hpp).

#include "numeric/exact/rational_path.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <utility>

#include "numeric/equation/temperature_polynomial.hpp"
#include "numeric/exact/conductivity_integral.hpp"
#include "numeric/exact/exact_numbers.hpp"
#include "numeric/exact/ordered_grid.hpp"
#include "numeric/exact/pi_bracket.hpp"
#include "numeric/exact/seed_table.hpp"

namespace rodtemp {

namespace {
std::atomic<std::uint64_t> exactPaths{0};
std::atomic<std::uint64_t> piNarrowings{0};
}  // namespace

std::uint64_t exactPathCount() { return exactPaths.load(std::memory_order_relaxed); }

namespace detail {

namespace poly = polynomial;

void countExactPath() { exactPaths.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t piNarrowingCount() { return piNarrowings.load(std::memory_order_relaxed); }

int exactCompare(const mpq_class& x, const mpq_class& H) {
    const Model& m = model();
    if (x > m.belowLimit && (x >= m.aboveLimit || sgn(scaledSlopeExact(x)) <= 0)) return 1;
    return sgn(scaledIntegralExact(x) - H);
}

mpq_class discriminant(const mpq_class& H) {
    const mpq_class a(poly::a10), b(poly::b10), c(poly::c10), d(poly::d10);
    const mpq_class e = -H;
    return 256 * a * a * a * e * e * e - 192 * a * a * b * d * e * e - 128 * a * a * c * c * e * e +
           144 * a * a * c * d * d * e - 27 * a * a * d * d * d * d + 144 * a * b * b * c * e * e -
           6 * a * b * b * d * d * e - 80 * a * b * c * c * d * e + 18 * a * b * c * d * d * d +
           16 * a * c * c * c * c * e - 4 * a * c * c * c * d * d - 27 * b * b * b * b * e * e +
           18 * b * b * b * c * d * e - 4 * b * b * b * d * d * d - 4 * b * b * c * c * c * e + b * b * c * c * d * d;
}

int sideOfDomain(const mpq_class& H) {
    if (H < zeroIntegralExact()) return -1;
    return sgn(discriminant(H)) < 0 ? 0 : 1;
}

// A search for the smallest double t whose upper midpoint lies above T̂ (or
// on it, t even).
double exactRoot(const mpq_class& H, double guess) {
    countExactPath();
    const Model& m = model();
    const std::int64_t lowest = keyOf(m.lowestKeyBelow);
    const std::int64_t highest = keyOf(m.aboveLimit);
    auto roundsToAtMost = [&](std::int64_t k) {
        if (k >= highest) return true;
        const double x = doubleOf(k);
        const mpq_class mid = (exactly(x) + exactly(doubleOf(k + 1))) / 2;
        const int c = exactCompare(mid, H);
        return c > 0 || (c == 0 && isEven(x));
    };
    // A Newton step or two in exact arithmetic, rounded back to a double,
    // brings any start next to the root, so that the search below needs only
    // a few signs, however far the start was (in doubles, not in degrees).
    for (int i = 0; i < 2 && std::isfinite(guess); ++i) {
        const mpq_class x = exactly(guess);
        const mpq_class slope = scaledSlopeExact(x);
        if (sgn(slope) <= 0) break;
        guess = mpq_class(x - (scaledIntegralExact(x) - H) / slope).get_d();
    }
    // Positions as unsigned offsets from `lowest`: the grid spans more than
    // 2^63 doubles, so signed differences could overflow.
    const auto base = static_cast<std::uint64_t>(lowest);
    const std::uint64_t span = static_cast<std::uint64_t>(highest) - base;
    auto atMost = [&](std::uint64_t offset) { return roundsToAtMost(static_cast<std::int64_t>(base + offset)); };
    const std::int64_t startKey = std::isnan(guess) ? keyOf(m.belowLimit) : std::clamp(keyOf(guess), lowest, highest);
    const std::uint64_t start = static_cast<std::uint64_t>(startKey) - base;
    std::uint64_t below = 0;     // atMost is false here
    std::uint64_t above = span;  // and true here
    std::uint64_t step = 1;
    auto widen = [&] { step = step <= span / 2 ? 2 * step : span; };
    if (atMost(start)) {
        above = start;
        while (step < above && atMost(above - step)) {
            above -= step;
            widen();
        }
        below = step < above ? above - step : 0;
    } else {
        below = start;
        while (step < span - below && !atMost(below + step)) {
            below += step;
            widen();
        }
        above = step < span - below ? below + step : span;
    }
    while (above - below > 1) {
        const std::uint64_t middle = below + (above - below) / 2;
        (atMost(middle) ? above : below) = middle;
    }
    const double nearest = doubleOf(static_cast<std::int64_t>(base + above));
    // A negative root too small for any double rounds to −0.
    return nearest == 0 && sgn(H) < 0 ? -0.0 : nearest;
}

ExactRightHandSide::ExactRightHandSide(const RodPoint& p, long firstPiBits)
    : surface_(scaledIntegralExact(exactly(p.Ts))) {
    const mpq_class R = exactly(p.R);
    const mpq_class r = exactly(p.r);
    const mpq_class factor = exactly(p.conductivityFactor);
    if (!p.linearPower) {
        low_ = surface_ + poly::scale * exactly(p.q) * (R * R - r * r) / factor;
        return;
    }
    // The source times π: 10¹⁰·q′·(R² − r²)/(R²·s), for R > 0.
    source_ = poly::scale * exactly(p.q) * (R * R - r * r) / (R * R * factor);
    if (sgn(source_) == 0) {
        low_ = surface_;
        return;
    }
    exact_ = false;
    bits_ = firstPiBits;
    bracket();
}

void ExactRightHandSide::bracket() {
    if (bracketChain_) {
        bracketChain_(*this);
        return;
    }
    const auto [piLow, piHigh] = piBracket(bits_);
    // source/π lies between source/piHigh and source/piLow.
    mpq_class low = source_ / piHigh;
    mpq_class high = source_ / piLow;
    if (sgn(source_) < 0) std::swap(low, high);
    low_ = surface_ + low;
    high_ = surface_ + high;
}

void ExactRightHandSide::narrow() {
    piNarrowings.fetch_add(1, std::memory_order_relaxed);
    bits_ *= 2;
    bracket();
}

std::optional<double> exactTemperatureFor(ExactRightHandSide& H, bool knownInside, double guess) {
    // Outside the domain no root; inside, the nearest double's bits. Both
    // are monotone in H: the side rises with it, and so does the root.
    struct Outcome {
        int side;
        std::uint64_t bits;
        bool operator==(const Outcome&) const = default;
    };
    const Outcome outcome = H.decided([&](const mpq_class& h) -> Outcome {
        if (!knownInside) {
            if (const int side = sideOfDomain(h); side != 0) return {side, 0};
            const Model& m = model();
            guess = seedFor(m, m.limitIntegral.hi - h.get_d());
        }
        const double t = exactRoot(h, guess);
        guess = t;
        return {0, std::bit_cast<std::uint64_t>(t)};
    });
    if (outcome.side != 0) return std::nullopt;
    return std::bit_cast<double>(outcome.bits);
}

}  // namespace detail
}  // namespace rodtemp
