// The fast path's evaluations against exact values on adversarial arguments:
// 10¹⁰·F by compensated Horner with either sum (the same bits inside the
// Fast2Sum domain), its slope in double, the source terms, H and the
// residual G(t) of rods at the extremes of every input (a conductivity
// factor's among them), and the steps to midpoints; and for the answers
// other than a temperature, each step of their chains, the chains of q, q′
// and R, the steps the chain adds (products of enclosures, quotients by π
// and by exact products, sums), and the rounding an enclosure proves. Each error must lie within
// the bound the code attaches to it; the largest share of its bound any
// reaches is printed, as a measure of how much the derivations leave in
// practice.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/conductivity_integral.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/exact/nearest_double.hpp"
#include "numeric/exact/ordered_grid.hpp"
#include "proof_arithmetic.hpp"

namespace rodtemp {
namespace {

using namespace testing::proofs;
using namespace testing::proofs::constants;
using detail::DoubleDouble;
using detail::nextDown;
using detail::nextUp;

// The largest error/bound seen, printed when it goes out of scope.
struct Share {
    const char* what;
    double worst = 0;
    ~Share() { std::printf("  %-34s reaches %.3g of its bound\n", what, worst); }
    void see(const mpq_class& error, const mpq_class& bound) {
        if (sgn(bound) > 0) worst = std::max(worst, mpq_class(error / bound).get_d());
    }
};

// Points of the grid [lowestKeyBelow, aboveLimit] where the evaluations are
// hardest: its ends and the turning points of F′ and F″, both sides of each
// binade's edge down to the smallest subnormal, a dense grid and random ones.
std::vector<double> adversarialArguments() {
    const ModelView& m = modelView();
    std::vector<double> xs = {
        m.lowestKeyBelow, kAbsoluteZeroCelsius, m.belowLimit, m.aboveLimit, 0.0, -0.0, 1675, 2650, 3624, -184.43};
    for (int e = -1074; e <= 12; e += e < -64 ? 29 : 1) {
        for (const double sign : {1.0, -1.0}) {
            double x = sign * std::ldexp(1.0, e);
            for (int k = 0; k < 3; ++k) x = nextDown(x);
            for (int k = 0; k < 6; ++k, x = nextUp(x)) {
                if (x >= m.lowestKeyBelow && x <= m.aboveLimit) xs.push_back(x);
            }
        }
    }
    double t = m.aboveLimit;
    for (int k = 0; k < 64; ++k, t = nextDown(t)) xs.push_back(t);
    const int steps = 6000;
    for (int i = 0; i <= steps; ++i) xs.push_back(m.lowestKeyBelow + (m.aboveLimit - m.lowestKeyBelow) * i / steps);
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> anywhere(m.lowestKeyBelow, m.aboveLimit);
    for (int i = 0; i < 3000; ++i) xs.push_back(anywhere(random));
    return xs;
}

TEST(EvaluationErrors, IntegralAndSlopeOnAdversarialArguments) {
    const mpq_class horner = gammaOf(7) * gammaOf(8);
    Share integralShare{"1e10 F by compensated Horner"}, slopeShare{"1e10 F' by Horner"};
    for (const double x : adversarialArguments()) {
        const DoubleDouble general = detail::scaledIntegralDoubleDouble(x),
                           inDomain = detail::scaledIntegralDoubleDoubleInDomain(x);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(general.hi), std::bit_cast<std::uint64_t>(inDomain.hi)) << x;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(general.lo), std::bit_cast<std::uint64_t>(inDomain.lo)) << x;
        const mpq_class exactX = exact(x);
        const mpq_class error = abs(exact(general.hi) + exact(general.lo) - integral(exactX));
        const mpq_class bound = horner * integralTerms(exactX) + exact(kUnderflowSlack);
        EXPECT_LE(error, bound) << "x = " << x;
        integralShare.see(error, bound);
        const mpq_class slopeError = abs(exact(detail::scaledSlopeDouble(x)) - slope(exactX));
        EXPECT_LE(slopeError, exact(slopeErrorAt(x))) << "x = " << x;
        slopeShare.see(slopeError, exact(slopeErrorAt(x)));
    }
}

// π at `bits` bits, rounded to nearest, down or up.
mpq_class piAt(long bits, mpfr_rnd_t rounding) {
    mpfr_t pi;
    mpfr_init2(pi, bits);
    mpfr_const_pi(pi, rounding);
    mpq_class q;
    mpfr_get_q(q.get_mpq_t(), pi);
    mpfr_clear(pi);
    return q;
}

// 10¹⁰ times the source of a rod divided by its conductivity factor,
// exactly for a volumetric one, and to 800 bits for a linear one (π from
// MPFR), far below any bound checked.
mpq_class exactSource(const RodPoint& p) {
    const mpq_class R = exact(p.R), r = exact(p.r), perFactor = exact(1e10) * exact(p.q) / exact(p.conductivityFactor);
    if (!p.linearPower) return perFactor * (R * R - r * r);
    return perFactor * (R * R - r * r) / (R * R) / piAt(800, MPFR_RNDN);
}

// Rods at the extremes of every input, and ordinary ones.
std::vector<RodPoint> adversarialRods() {
    const double mm = 1e-3;
    std::vector<RodPoint> rods = {
        {5e-324, mm, 300},
        {1e-310, 1e150, 300},
        {1e300, 1e-160, 300},
        {1e8, 5e-324, 300},
        {-1e8, mm, 300, nextDown(mm)},
        {1e8, mm, 300, mm * (1 - 0x1p-30)},
        {1e8, mm, 300, 2 * mm},
        {1e-300, mm, 0, 0.5 * mm},
        {3e9, 4.1 * mm, 700},
        {25000, mm, 400, 0, true},
        {1e-300, mm, 0, 0, true},
        {5e-324, mm, 300, 0, true},
        {1e300, mm, 400, 0, true},
        {25000, 0x1p-500, 400, 0x1p-501, true},
        {25000, 3 * 0x1p-1030, 400, 0x1p-1030, true},
        {5e-324, mm, 300, std::ldexp(mm, 300), true},
        {5e-324, mm, 300, std::ldexp(mm, -399), true},
        {25000, mm, 400, mm * (1 - 0x1p-52), true},
        {-20000, mm, 4000, 0.5 * mm, true},
        {25000, mm, 400, std::ldexp(mm, 399), true},
        {1e300, mm, 400, 0.5 * mm, true},
    };
    // Conductivity factors at both ends of the fast path's range, just
    // outside it, and between, on the hardest sources: tiny ones, whose
    // losses to underflow the division carries by 1/s, huge ones, a linear
    // one far off the centre, whose losses 1 + ρ² carries as well, and
    // ordinary ones.
    const double low = kFactorLow, high = kFactorHigh;
    for (const double s : {low, nextUp(low), 1 / 3.0, 3.0, 0.1, nextDown(high), high, nextDown(low), nextUp(high)}) {
        const std::vector<RodPoint> factored = {
            {5e-324, mm, 300},
            {1e-300, mm, 0, 0.5 * mm},
            {1e300, 1e-160, 300},
            {-1e8, mm, 300, nextDown(mm)},
            {1e8, mm, 300, mm * (1 - 0x1p-30)},
            {3e9, 4.1 * mm, 700},
            {5e-324, mm, 300, std::ldexp(mm, 399), true},
            {1.5e-323, mm, 300, std::ldexp(1.9 * mm, 399), true},
            {5e-324, mm, 300, 0, true},
            {25000, mm, 400, 0, true},
            {1e300, mm, 400, 0.5 * mm, true},
            {-20000, mm, 4000, 0.5 * mm, true},
        };
        for (RodPoint p : factored) {
            p.conductivityFactor = s;
            rods.push_back(p);
        }
    }
    std::mt19937_64 random(2);
    std::uniform_real_distribution<double> exponent(5, 9.8), linearExponent(2, 5), radius(mm, 12 * mm),
        surface(-273.15, 4000), share(0, 1);
    for (int i = 0; i < 300; ++i) {
        const bool linear = i % 2 == 1;
        const double q = (i % 3 == 0 ? -1 : 1) * std::pow(10.0, linear ? linearExponent(random) : exponent(random));
        const double R = radius(random);
        rods.push_back({q, R, surface(random), i % 4 < 2 ? 0 : R * share(random), linear});
    }
    // And ordinary rods with factors anywhere in the range, by their
    // logarithm.
    std::mt19937_64 randomFactors(4);
    std::uniform_real_distribution<double> logFactor(std::log2(low), std::log2(high));
    for (int i = 0; i < 200; ++i) {
        const bool linear = i % 2 == 1;
        const double q =
            (i % 3 == 0 ? -1 : 1) * std::pow(10.0, linear ? linearExponent(randomFactors) : exponent(randomFactors));
        const double R = radius(randomFactors);
        rods.push_back({q, R, surface(randomFactors), i % 4 < 2 ? 0 : R * share(randomFactors), linear,
                        std::exp2(logFactor(randomFactors))});
    }
    return rods;
}

TEST(EvaluationErrors, SourcesEquationsAndResidualsOfAdversarialRods) {
    const ModelView& m = modelView();
    Share sourceShare{"source term"}, equationShare{"H"}, residualShare{"G(t)"};
    for (const RodPoint& p : adversarialRods()) {
        SCOPED_TRACE(::testing::Message() << "q=" << p.q << " R=" << p.R << " Ts=" << p.Ts << " r=" << p.r
                                          << (p.linearPower ? " linear" : "") << " s=" << p.conductivityFactor);
        const mpq_class S = exactSource(p);
        const Bounded source = sourceOf(p);
        if (std::isfinite(source.value.hi) && std::isfinite(source.magnitude)) {
            // A volumetric source is within kRelativeBound·magnitude plus its
            // slack, a linear one within its slack; both lose to underflow
            // what kUnderflowSlack covers. Divided by a factor s, so are the
            // error and the magnitude, and the slack adds the division's
            // error.
            const mpq_class error = abs(exact(source.value.hi) + exact(source.value.lo) - S);
            const mpq_class bound =
                (p.linearPower ? mpq_class(0) : mpq_class(exact(kRelativeBound) * exact(source.magnitude))) +
                exact(source.error) + exact(kUnderflowSlack);
            EXPECT_LE(error, bound);
            sourceShare.see(error, bound);
        }
        const mpq_class H = integral(exact(p.Ts)) + S;
        const Bounded equation = equationOf(p, true);
        if (!std::isfinite(equation.value.hi) || !std::isfinite(equation.error)) continue;
        const mpq_class rhsError = abs(exact(equation.value.hi) + exact(equation.value.lo) - H);
        EXPECT_LE(rhsError, exact(equation.error));
        equationShare.see(rhsError, exact(equation.error));
        // G at the ends of the grid, at T_s, at 0, and around the answer.
        std::vector<double> points = {m.lowestKeyBelow, m.aboveLimit, m.belowLimit, p.Ts, 0.0};
        if (const std::optional<double> T = exactTemperature(p)) {
            points.insert(points.end(), {nextDown(*T), *T, nextUp(*T)});
        }
        for (const double t : points) {
            for (const Bounded& g : {residualOf(p, t, true), residualOf(p, t, false)}) {
                const mpq_class error = abs(exact(g.value.hi) + exact(g.value.lo) - (integral(exact(t)) - H));
                EXPECT_LE(error, exact(g.error)) << "t = " << t;
                residualShare.see(error, exact(g.error));
            }
        }
    }
}

TEST(EvaluationErrors, StepsToMidpoints) {
    // Pairs (t, next) as Newton's method makes them: a few ulps apart, across
    // a binade's edge, far apart, and of either sign, all at least kTiny.
    std::vector<std::pair<double, double>> pairs = {{1e-300, 400},     {400, 1e-300},        {-1e-300, 400},
                                                    {5004.5, -273.15}, {0x1p-900, 0x1p-899}, {1, 1 - 0x1p-53},
                                                    {1 - 0x1p-53, 1}};
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> exponent(-60, 12.2);
    for (int i = 0; i < 3000; ++i) {
        double t = (i % 2 ? 1 : -1) * std::pow(2.0, exponent(random));
        if (i % 3 == 0) t = std::ldexp(1.0, std::ilogb(t) + 1) * (i % 2 ? 1 : -1);  // a binade's edge
        double next = t;
        const int k = static_cast<int>(random() % 9) - 4;
        for (int j = 0; j < std::abs(k); ++j) next = k > 0 ? nextUp(next) : nextDown(next);
        pairs.push_back({t, next});
        pairs.push_back({t, t * (1 + 1e-9 * k)});
        // Far apart, where next − t itself rounds.
        pairs.push_back({t * 0x1p-40, next});
    }
    Share lowShare{"step's low part (of 2u |hi|)"}, errorShare{"step's error"};
    for (const auto& [t, next] : pairs) {
        if (std::fabs(t) < kTiny || std::fabs(next) < kTiny) continue;
        const Steps d = stepsBetween(t, next);
        const mpq_class midpoints[2] = {(exact(nextDown(next)) + exact(next)) / 2,
                                        (exact(next) + exact(nextUp(next))) / 2};
        for (int i = 0; i < 2; ++i) {
            const mpq_class step = midpoints[i] - exact(t);
            const mpq_class error = abs(step - exact(d.hi[i]) - exact(d.lo[i]));
            EXPECT_LE(error, exact(d.error)) << t << " → " << next;
            EXPECT_LE(abs(step), exact(d.reach)) << t << " → " << next;
            errorShare.see(error, exact(d.error));
            lowShare.see(abs(exact(d.lo[i])), 2 * unit() * abs(exact(d.hi[i])));
        }
    }
}

// ---- Answers other than a temperature (answer_enclosure.hpp) -------------------------

constexpr double kInfinity = std::numeric_limits<double>::infinity();

mpq_class valueOf(const Enclosed& x) { return exact(x.value.hi) + exact(x.value.lo); }

// Each enclosure with a finite error must be normalised (|lo| ≤ u·|hi|), as
// every step takes its operands.
bool normalised(const Enclosed& x) { return abs(exact(x.value.lo)) <= unit() * abs(exact(x.value.hi)); }

// Whether x, when its error is finite, holds every exact value in [low, high].
::testing::AssertionResult holds(const Enclosed& x, const mpq_class& low, const mpq_class& high, Share& share) {
    if (!(x.error < kInfinity)) return ::testing::AssertionSuccess();
    if (!normalised(x)) return ::testing::AssertionFailure() << "not normalised: " << x.value.hi << " + " << x.value.lo;
    const mpq_class value = valueOf(x), reach = max(abs(low - value), abs(high - value));
    share.see(reach, exact(x.error));
    if (reach <= exact(x.error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << x.value.hi << " + " << x.value.lo << " is off by 2^" << log2Of(reach)
                                         << ", beyond its error 2^" << log2Of(exact(x.error));
}
::testing::AssertionResult holds(const Enclosed& x, const mpq_class& value, Share& share) {
    return holds(x, value, value, share);
}
// x·π for every π in the bracket: the ends are the farthest.
::testing::AssertionResult holdsTimesPi(const Enclosed& result, const mpq_class& x, Share& share) {
    static const mpq_class low = piAt(256, MPFR_RNDD), high = piAt(256, MPFR_RNDU);
    return holds(result, min(x * low, x * high), max(x * low, x * high), share);
}
// √square, compared through squares: v − e ≤ √square ≤ v + e.
::testing::AssertionResult holdsRootOf(const Enclosed& x, const mpq_class& square, Share& share) {
    if (!(x.error < kInfinity)) return ::testing::AssertionSuccess();
    if (!normalised(x)) return ::testing::AssertionFailure() << "not normalised: " << x.value.hi << " + " << x.value.lo;
    const mpq_class value = valueOf(x), error = exact(x.error), below = value - error, above = value + error;
    if (sgn(value) > 0) share.see(abs(square - value * value) / (2 * value), error);  // to first order
    if ((sgn(below) <= 0 || below * below <= square) && sgn(above) >= 0 && square <= above * above) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << x.value.hi << " + " << x.value.lo << " ± " << x.error
                                         << " misses the root of a value near " << square.get_d();
}

// The double nearest x·π: π's bracket narrowed until both ends agree (x·π
// is irrational for x ≠ 0).
double nearestTimesPi(const mpq_class& x) {
    for (long bits = 128;; bits *= 2) {
        const double low = detail::nearestDouble(x * piAt(bits, MPFR_RNDD)),
                     high = detail::nearestDouble(x * piAt(bits, MPFR_RNDU));
        if (low == high) return low;
    }
}

std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }

// Doubles across the whole range, for the operands of the steps: both ends
// of the range where the steps' bounds hold and just past them, the edges
// of the doubles, powers of two (products and quotients exact) and random
// ones (every rounding taken), of both signs.
std::vector<double> acrossTheDoubles(std::mt19937_64& random, int randomCount) {
    const double low = kAnswerRangeLow, high = kAnswerRangeHigh;
    std::vector<double> xs = {low,
                              nextUp(low),
                              nextDown(low),
                              high,
                              nextUp(high),
                              nextDown(high),
                              5e-324,
                              0x1p-1022,
                              0x1p-1000,
                              0x1p-969,
                              0x1p-968,
                              0x1p-967,
                              1,
                              3,
                              1 / 3.0,
                              0.1,
                              1e10,
                              0x1p1000,
                              1e300,
                              1e-300,
                              1 - 0x1p-53,
                              nextDown(2.0),
                              std::numeric_limits<double>::max()};
    std::uniform_real_distribution<double> exponent(-1074, 1023), mantissa(1, 2);
    for (int i = 0; i < randomCount; ++i)
        xs.push_back(std::ldexp(mantissa(random), static_cast<int>(exponent(random))));
    const std::size_t positive = xs.size();
    for (std::size_t i = 0; i < positive; ++i) xs.push_back(-xs[i]);
    return xs;
}

// An operand of a step, and the exact values it may stand for: its value
// and both ends of its error.
struct Operand {
    Enclosed x;
    mpq_class ends[3];
};
std::vector<Operand> adversarialOperands(std::mt19937_64& random) {
    std::vector<Operand> operands;
    std::uniform_real_distribution<double> share(-1, 1);
    // Errors from none to a quarter of the value, the largest a square root
    // takes; odd ones, so that carrying them rounds.
    const double errorShares[] = {0, 0x1.5555555555555p-106, 0x1.3p-80, 0x1.9999999999999p-50, 0x1.7p-20, 0.2499};
    for (const double hi : acrossTheDoubles(random, 120)) {
        // A low part anywhere within half an ulp, or none; normalised.
        const double halfUlp = std::fabs(nextUp(hi) - hi) / 2;
        for (const double lo : {0.0, halfUlp * share(random)}) {
            const DoubleDouble v = detail::twoSum(hi, lo);
            if (!std::isfinite(v.hi)) continue;
            const double errorShare = errorShares[random() % std::size(errorShares)];
            const double error = std::fabs(v.hi) * errorShare;
            const Enclosed x{v, error};
            const mpq_class value = valueOf(x);
            operands.push_back({x, {value, value - exact(error), value + exact(error)}});
        }
    }
    return operands;
}

TEST(EvaluationErrors, StepsOfTheAnswersAgainstExactValues) {
    std::mt19937_64 random(5);
    const std::vector<Operand> operands = adversarialOperands(random);
    const std::vector<double> factors = acrossTheDoubles(random, 40);
    Share productShare{"x*y (a double)"}, quotientShare{"x/y (a double)"}, piShare{"x*pi"}, rootShare{"sqrt(x)"},
        perPiShare{"x/pi"}, pairProductShare{"x*y (enclosed)"}, sumShare{"x+y (enclosed)"},
        productQuotientShare{"x/(y z) (y z exact)"};
    const mpq_class piLow = piAt(256, MPFR_RNDD), piHigh = piAt(256, MPFR_RNDU);
    for (const Operand& o : operands) {
        SCOPED_TRACE(::testing::Message() << "x = " << o.x.value.hi << " + " << o.x.value.lo << " ± " << o.x.error);
        const Enclosed byPi = timesPi(o.x), perPi = timesInversePi(o.x), root = squareRoot(o.x);
        for (const mpq_class& x : o.ends) {
            EXPECT_TRUE(holdsTimesPi(byPi, x, piShare));
            EXPECT_TRUE(holds(perPi, min(x / piLow, x / piHigh), max(x / piLow, x / piHigh), perPiShare));
            if (sgn(x) > 0) {
                EXPECT_TRUE(holdsRootOf(root, x, rootShare));
            }
        }
        // Against other operands, enclosed too: every pair of their ends,
        // and sums that cancel (the operand's negation, nearly).
        for (int k = 0; k < 4; ++k) {
            const Operand& other = operands[random() % operands.size()];
            const Enclosed product = times(o.x, other.x), sum = plus(o.x, other.x);
            const Enclosed opposite{{-o.x.value.hi, -o.x.value.lo * (k + 1) / 4}, other.x.error};
            const Enclosed cancelled = plus(o.x, opposite);
            for (const mpq_class& x : o.ends) {
                for (const mpq_class& y : other.ends) {
                    EXPECT_TRUE(holds(product, x * y, pairProductShare)) << x.get_d() << " " << y.get_d();
                    EXPECT_TRUE(holds(sum, x + y, sumShare)) << x.get_d() << " " << y.get_d();
                }
                for (const int side : {-1, 1}) {
                    const mpq_class y = valueOf(opposite) + side * exact(opposite.error);
                    EXPECT_TRUE(holds(cancelled, x + y, sumShare)) << x.get_d() << " " << y.get_d();
                }
            }
        }
        // Each operand against a few of the factors, both signs.
        for (int k = 0; k < 8; ++k) {
            const double y = factors[random() % factors.size()];
            const Enclosed product = times(o.x, y), quotient = dividedBy(o.x, y);
            // By the exact product of y and another factor, as twoProd gives it.
            const double z = factors[random() % factors.size()];
            const DoubleDouble yz = detail::twoProd(y, z);
            const bool exactProduct = std::isfinite(yz.hi) && exact(yz.hi) + exact(yz.lo) == exact(y) * exact(z);
            const Enclosed byProduct = dividedBy(o.x, yz);
            for (const mpq_class& x : o.ends) {
                EXPECT_TRUE(holds(product, x * exact(y), productShare)) << "y = " << y << " x = " << x.get_d();
                EXPECT_TRUE(holds(quotient, x / exact(y), quotientShare)) << "y = " << y << " x = " << x.get_d();
                if (exactProduct) {
                    EXPECT_TRUE(holds(byProduct, x / (exact(y) * exact(z)), productQuotientShare))
                        << "y = " << y << " z = " << z << " x = " << x.get_d();
                }
            }
        }
    }
}

// Pairs (T_c, T_s) in the model's temperatures: one ulp apart anywhere
// from −273.15 to the double below T*, in either order (D tiny, of either
// sign), the ends of the range, and random.
std::vector<std::pair<double, double>> temperaturePairs(std::mt19937_64& random) {
    const ModelView& m = modelView();
    std::vector<std::pair<double, double>> pairs = {{kAbsoluteZeroCelsius, m.belowLimit},
                                                    {m.belowLimit, kAbsoluteZeroCelsius},
                                                    {0, 5e-324},
                                                    {5e-324, 0},
                                                    {0x1p-1000, 0},
                                                    {0x1p-900, -0x1p-900},
                                                    {1e-300, 300},
                                                    {300, 1e-300}};
    for (const double t : {kAbsoluteZeroCelsius, -200.0, -1.0, 0x1p-1020, 0x1p-960, 0x1p-500, 1e-10, 1.0, 300.0, 1675.0,
                           2650.0, 3624.0, 4000.0, nextDown(m.belowLimit)}) {
        pairs.push_back({nextUp(t), t});
        pairs.push_back({t, nextUp(t)});
    }
    std::uniform_real_distribution<double> anywhere(kAbsoluteZeroCelsius, m.belowLimit);
    for (int i = 0; i < 30; ++i) {
        const double t = anywhere(random);
        pairs.push_back({t, anywhere(random)});
        pairs.push_back({t, i % 2 ? nextUp(t) : nextDown(t)});
    }
    return pairs;
}

TEST(EvaluationErrors, ChainsOfTheAnswersAgainstExactValues) {
    std::mt19937_64 random(6);
    const std::vector<std::pair<double, double>> pairs = temperaturePairs(random);
    // Radii and powers across the doubles, factors across [2^-70, 2^70].
    const std::vector<double> sizes = {5e-324, 0x1p-1000, 0x1p-960, 0x1p-480,
                                       1e-3,   4.1e-3,    1,        1e8,
                                       1e150,  0x1p480,   1e300,    std::numeric_limits<double>::max()};
    std::vector<double> factors = {0x1p-70, kFactorLow, 0.1, 1 / 3.0, 1, 3, kFactorHigh, 0x1p70};
    std::uniform_real_distribution<double> logFactor(-70, 70);
    for (int i = 0; i < 4; ++i) factors.push_back(std::exp2(logFactor(random)));
    Share differenceShare{"1e10 (F(a) - F(b))"}, qShare{"q = s D/R^2"}, qlShare{"q' = pi s D"},
        radiusShare{"R = sqrt(s D/q)"};
    int proven[3] = {0, 0, 0};
    for (const auto& [Tc, Ts] : pairs) {
        SCOPED_TRACE(::testing::Message() << "Tc = " << Tc << " Ts = " << Ts);
        if (Tc == Ts) continue;
        const mpq_class D = integral(exact(Tc)) - integral(exact(Ts));
        EXPECT_TRUE(holds(integralDifference(Tc, Ts), D, differenceShare));
        for (const double s : factors) {
            SCOPED_TRACE(::testing::Message() << "s = " << s);
            const mpq_class sD = exact(s) * D / exact(1e10);
            // q′ = π·s·D.
            const Enclosed ql = linearPowerChain(Tc, Ts, s);
            EXPECT_TRUE(holdsTimesPi(ql, sD, qlShare));
            if (const std::optional<double> nearest = provenNearest(ql)) {
                EXPECT_EQ(bitsOf(*nearest), bitsOf(nearestTimesPi(sD))) << *nearest;
                ++proven[1];
            }
            for (const double size : sizes) {
                SCOPED_TRACE(::testing::Message() << "R or |q| = " << size);
                // q = s·D/R².
                const Enclosed q = powerDensityChain(Tc, size, Ts, s);
                const mpq_class exactQ = sD / (exact(size) * exact(size));
                EXPECT_TRUE(holds(q, exactQ, qShare));
                if (const std::optional<double> nearest = provenNearest(q)) {
                    EXPECT_EQ(bitsOf(*nearest), bitsOf(detail::nearestDouble(exactQ))) << *nearest;
                    ++proven[0];
                }
                // R = √(s·D/q), q of D's sign.
                const double power = sgn(D) > 0 ? size : -size;
                const Enclosed R = radiusChain(power, Tc, Ts, s);
                const mpq_class square = sD / exact(power);
                EXPECT_TRUE(holdsRootOf(R, square, radiusShare));
                if (const std::optional<double> nearest = provenNearest(R)) {
                    EXPECT_EQ(bitsOf(*nearest), bitsOf(detail::nearestSquareRoot(square))) << *nearest;
                    ++proven[2];
                }
            }
        }
    }
    std::printf("  proven: %d q, %d q', %d R\n", proven[0], proven[1], proven[2]);
    // The comparisons above are of proven answers: each chain must prove some.
    for (const int count : proven) EXPECT_GT(count, 0);
}

TEST(EvaluationErrors, ProvenNearestOnlyWhereTheEnclosureDecides) {
    // Enclosures whose ends lie at, just inside and just outside a midpoint
    // around hi: above and below it, at the bottom of a binade (where the
    // gap below is half as wide), of either sign, with the reach made of the
    // low part, of the error, or of both. Whatever is proven must be the
    // nearest double to both ends, and so to every value between.
    std::mt19937_64 random(7);
    std::vector<double> his = {1, 3, nextDown(2.0), 0x1p-960, 0x1p960, 1e10, 0.1, 6.02e23};
    std::uniform_real_distribution<double> exponent(-900, 900), mantissa(1, 2);
    for (int i = 0; i < 40; ++i) his.push_back(std::ldexp(mantissa(random), static_cast<int>(exponent(random))));
    const std::size_t positive = his.size();
    for (std::size_t i = 0; i < positive; ++i) his.push_back(-his[i]);
    int proven = 0, comfortable = 0;
    for (const double hi : his) {
        const mpq_class above = (exact(nextUp(std::fabs(hi))) - exact(std::fabs(hi))) / 2,
                        below = (exact(std::fabs(hi)) - exact(nextDown(std::fabs(hi)))) / 2;
        for (const mpq_class& halfGap : {above, below}) {
            // The reach, as a share of the half gap, split between the low
            // part and the error.
            for (const double reachShare : {0.5, 1 - 0x1p-30, 1 - 0x1p-50, 1.0, 1 + 0x1p-50}) {
                for (const double lowShare : {0.0, 0.5, 1.0}) {
                    for (const int side : {1, -1}) {
                        const double reach = mpq_class(halfGap * exact(reachShare)).get_d();
                        // Only low parts that leave hi the rounding of hi + lo.
                        const DoubleDouble v = detail::twoSum(hi, side * reach * lowShare);
                        if (v.hi != hi) continue;
                        const double error = mpq_class(exact(reach) - abs(exact(v.lo))).get_d();
                        if (!(error >= 0)) continue;
                        const Enclosed x{v, error};
                        const std::optional<double> nearest = provenNearest(x);
                        const mpq_class value = valueOf(x);
                        if (nearest) {
                            ++proven;
                            for (const mpq_class& end :
                                 {mpq_class(value - exact(error)), mpq_class(value + exact(error))}) {
                                EXPECT_EQ(bitsOf(*nearest), bitsOf(detail::nearestDouble(end)))
                                    << hi << " + " << v.lo << " ± " << error;
                            }
                        }
                        // Half the narrower half gap is room enough for any rounding of the test.
                        const mpq_class narrower = min(above, below);
                        if (abs(exact(v.lo)) + exact(error) <= narrower / 2) {
                            ++comfortable;
                            EXPECT_TRUE(nearest.has_value()) << hi << " + " << v.lo << " ± " << error;
                        }
                    }
                }
            }
        }
    }
    std::printf("  proven %d enclosures, %d with room to spare\n", proven, comfortable);
}

}  // namespace
}  // namespace rodtemp
