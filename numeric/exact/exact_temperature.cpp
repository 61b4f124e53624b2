// The public entry points of the exact solver: the checks every point
// passes, the proven fast path (proven_fast_path.hpp, compiled whole into
// each entry point), and the exact rational path (rational_path.hpp) for
// the rare rest.

#include "numeric/exact/exact_temperature.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/fused_multiply_add.hpp"
#include "numeric/exact/proven_fast_path.hpp"
#include "numeric/exact/rational_path.hpp"
#include "numeric/exact/seed_table.hpp"

namespace rodtemp {

namespace {
using namespace detail;

// The fast path runs on every answer; fma is a single instruction where the
// processor has it and a library call where it has not. flatten inlines
// everything the entry point calls that this file can see, which is why the
// fast path lives in a header.
#define RODTEMP_FAST_PATH __attribute__((flatten)) RODTEMP_FMA_CLONES

bool isFinitePoint(const RodPoint& p) {
    return std::isfinite(p.q) && std::isfinite(p.R) && std::isfinite(p.Ts) && std::isfinite(p.r) &&
           std::isfinite(p.conductivityFactor);
}

// The rare rest: the domain or the rounding decided in rationals.
// The point comes in registers, so that the fast path need not keep a copy
// in memory for it.
[[gnu::noinline]] std::optional<double> exactTemperatureSlowly(double q, double R, double Ts, double r,
                                                               bool linearPower, double factor, FastAnswer fast) {
    ExactRightHandSide H({q, R, Ts, r, linearPower, factor});
    // When the domain is in doubt, the double-double H was not finite, nor
    // is a start made from it: the exact path takes its own.
    return exactTemperatureFor(H, fast.verdict != Verdict::unknown, fast.t);
}

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The answer for any point, NaN for none (no answer is NaN): the fast path,
// the rest when it cannot prove it. A double rather than an optional: GCC
// assembled the optional of each return in memory and read it back whole,
// a store it could not forward, at the end of every call.
double temperatureAt(const RodPoint& p, std::optional<double> start) {
    const Model& m = model();
    // The double −273.15 lies above −273.15 (by 2.3e-14), so comparing with it
    // is comparing with −273.15 itself; and no double equals T*.
    if (!isFinitePoint(p) || p.R < 0 || p.Ts < kAbsoluteZeroCelsius || p.Ts > m.belowLimit ||
        !(p.conductivityFactor > 0)) {
        return kNone;
    }
    // A linear heat rate needs a rod to spread over.
    if (p.linearPower && p.R == 0) return kNone;
    // No source term: the root is T_s itself, to the bit.
    if (p.q == 0 || p.R == std::fabs(p.r)) return p.Ts;

    const FastAnswer fast = fastTemperature(m, p, start);
    if (fast.verdict == Verdict::outside) return kNone;
    if (fast.proven) return fast.t;
    return exactTemperatureSlowly(p.q, p.R, p.Ts, p.r, p.linearPower, p.conductivityFactor, fast).value_or(kNone);
}

std::optional<double> answerOf(double T) {
    if (std::isnan(T)) return std::nullopt;
    return T;
}
}  // namespace

RODTEMP_FAST_PATH std::optional<double> exactTemperature(const RodPoint& p, std::optional<double> start) {
    return answerOf(temperatureAt(p, start));
}

// Here rather than with the rest of center_temperature.hpp: the most common
// call goes straight into the fast path, with no point or start in memory.
RODTEMP_FAST_PATH double centerTemperatureOrNaN(double q, double R, double Ts) {
    return temperatureAt({q, R, Ts}, std::nullopt);
}

RODTEMP_FAST_PATH std::optional<double> centerTemperatureFromLinearPower(double linearPower, double R, double Ts) {
    return answerOf(temperatureAt({linearPower, R, Ts, 0, true}, std::nullopt));
}

double conductorLimitTemperature() {
    const Model& m = model();
    return m.limitMidpointBelowLimit ? m.aboveLimit : m.belowLimit;
}

}  // namespace rodtemp
