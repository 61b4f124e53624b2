// The answers other than a temperature (answer_enclosure.hpp) against exact
// values: each step of their chains, the chains of q, q′ and R, the steps
// the chain adds (products of enclosures, quotients by π and by exact
// products, sums), and the rounding an enclosure proves. Each error must lie
// within the bound the code attaches to it; the largest share of its bound
// any reaches is printed.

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

// ---- Answers other than a temperature (answer_enclosure.hpp) -------------------------

constexpr double kInfinity = std::numeric_limits<double>::infinity();

mpq_class valueOf(const Enclosed& x) { return exact(x.value.hi) + exact(x.value.lo); }

// Each enclosure with a finite error must be normalised (|lo| ≤ u·|hi|), as
// every step takes its operands.
bool normalised(const Enclosed& x) { return abs(exact(x.value.lo)) <= unit() * abs(exact(x.value.hi)); }

// Whether x, when its error is finite, holds every exact value in [low, high].
::testing::AssertionResult holds(const Enclosed& x, const mpq_class& low, const mpq_class& high, BoundShare& share) {
    if (!(x.error < kInfinity)) return ::testing::AssertionSuccess();
    if (!normalised(x)) return ::testing::AssertionFailure() << "not normalised: " << x.value.hi << " + " << x.value.lo;
    const mpq_class value = valueOf(x), reach = max(abs(low - value), abs(high - value));
    share.see(reach, exact(x.error));
    if (reach <= exact(x.error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << x.value.hi << " + " << x.value.lo << " is off by 2^" << log2Of(reach)
                                         << ", beyond its error 2^" << log2Of(exact(x.error));
}
::testing::AssertionResult holds(const Enclosed& x, const mpq_class& value, BoundShare& share) {
    return holds(x, value, value, share);
}
// x·π for every π in the bracket: the ends are the farthest.
::testing::AssertionResult holdsTimesPi(const Enclosed& result, const mpq_class& x, BoundShare& share) {
    static const mpq_class low = piAt(256, MPFR_RNDD), high = piAt(256, MPFR_RNDU);
    return holds(result, min(x * low, x * high), max(x * low, x * high), share);
}
// √square, compared through squares: v − e ≤ √square ≤ v + e.
::testing::AssertionResult holdsRootOf(const Enclosed& x, const mpq_class& square, BoundShare& share) {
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
    BoundShare productShare{"x*y (a double)"}, quotientShare{"x/y (a double)"}, piShare{"x*pi"}, rootShare{"sqrt(x)"},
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
    BoundShare differenceShare{"1e10 (F(a) - F(b))"}, qShare{"q = s D/R^2"}, qlShare{"q' = pi s D"},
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
