// The constants of error_bounds.hpp about where the fast path works rather
// than how much it errs, recomputed exactly: the domain where Fast2Sum is
// exact and the reach of the bounds, the ends of the model's domain (T*, F*,
// F(−273.15)) and their errors, the underflow slacks, and the limits of the
// fast path near 0 °C and of the reach cap. Ceilings as in error_bounds_test:
// side terms below 1/32 of the main term.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/ordered_grid.hpp"
#include "proof_arithmetic.hpp"

namespace rodtemp {
namespace {

using namespace testing::proofs;
namespace bounds = testing::proofs::constants;

// Intervals of rationals, and the set of values a double within u of one in
// the interval may take: what one rounding makes of it.
struct Interval {
    mpq_class low, high;
};
Interval operator+(const mpq_class& k, const Interval& x) { return {k + x.low, k + x.high}; }
Interval operator*(const Interval& x, const Interval& y) {
    const mpq_class p[] = {x.low * y.low, x.low * y.high, x.high * y.low, x.high * y.high};
    return {*std::min_element(std::begin(p), std::end(p)), *std::max_element(std::begin(p), std::end(p))};
}
Interval rounded(const Interval& x) { return {x.low - unit() * abs(x.low), x.high + unit() * abs(x.high)}; }
mpq_class largest(const Interval& x) { return max(abs(x.low), abs(x.high)); }

TEST(DomainBounds, FastTwoSumIsExactWhereverTheFastPathEvaluates) {
    // Fast2Sum(coefficient, product) is TwoSum's pair when the coefficient
    // outweighs the product. Over pieces of the domain, each step of
    // compensated Horner's high parts as an interval, every rounding widened
    // by u: the products stay below the coefficients they are added to.
    const mpq_class low = exact(bounds::kFastSumDomainLow), high = exact(bounds::kFastSumDomainHigh);
    ASSERT_LT(low, high);
    const int pieces = 400;
    mpq_class worst[3] = {0, 0, 0};
    for (int i = 0; i < pieces; ++i) {
        const Interval x{low + (high - low) * i / pieces, low + (high - low) * (i + 1) / pieces};
        const Interval p1 = rounded(Interval{kA, kA} * x);
        const Interval p2 = rounded(rounded(kB + p1) * x);
        const Interval p3 = rounded(rounded(kC + p2) * x);
        worst[0] = max(worst[0], largest(p1) / abs(kB));
        worst[1] = max(worst[1], largest(p2) / abs(kC));
        worst[2] = max(worst[2], largest(p3) / abs(kD));
    }
    for (int step = 0; step < 3; ++step) {
        EXPECT_LT(worst[step], 1) << "step " << step + 1 << ": a product outweighs its coefficient by "
                                  << worst[step].get_d();
    }
    // Every argument lies inside: T_s in [−273.15, the double below T*], and
    // each t clamped to the grid [lowestKeyBelow, aboveLimit].
    const ModelView& m = modelView();
    EXPECT_LE(low, exact(m.lowestKeyBelow));
    EXPECT_LE(exact(m.aboveLimit), high);
    EXPECT_LE(low, exact(kAbsoluteZeroCelsius));
    EXPECT_LE(exact(m.belowLimit), high);
}

TEST(DomainBounds, ReachOfTheBounds) {
    // Σ|terms| grows with |x|: its value at the reach bounds it over the
    // domain. The main term grows as it does: within 25 % of Σ|terms| at
    // the domain's far end.
    EXPECT_GE(exact(bounds::kBoundReach), reachOfArguments());
    const mpq_class atEnd = integralTerms(reachOfArguments());
    EXPECT_TRUE(soundAndTight("kMaxIntegralMagnitude", bounds::kMaxIntegralMagnitude, atEnd, atEnd * 5 / 4));
}

TEST(DomainBounds, EndsOfTheDomain) {
    const ModelView& m = modelView();
    const Limit& limit = conductorLimit();
    // T* lies between the two doubles around it, and their midpoint on the
    // side the model says.
    EXPECT_EQ(detail::nextUp(m.belowLimit), m.aboveLimit);
    EXPECT_LT(exact(m.belowLimit), limit.low);
    EXPECT_LT(limit.high, exact(m.aboveLimit));
    const mpq_class midpoint = (exact(m.belowLimit) + exact(m.aboveLimit)) / 2;
    EXPECT_EQ(m.limitMidpointBelowLimit, midpoint < limit.low);
    EXPECT_TRUE(midpoint < limit.low || midpoint > limit.high);
    // F* − 10¹⁰·F(the double below T*), which the slack must cover.
    const mpq_class shortfall = limit.integralHigh - integral(exact(m.belowLimit));
    EXPECT_TRUE(soundAndTight("kLimitIntegralSlack", bounds::kLimitIntegralSlack, shortfall, sideCeiling()));

    // −273.15 exactly, 10¹⁰·F there, and its double-double.
    const mpq_class zero = absoluteZero();
    EXPECT_EQ(m.absoluteZero, zero);
    EXPECT_EQ(m.zeroIntegral, integral(zero));
    const mpq_class zeroError = abs(integral(zero) - exact(m.zeroIntegralDD.hi) - exact(m.zeroIntegralDD.lo));
    EXPECT_TRUE(soundAndTight("kZeroIntegralRelativeError", bounds::kZeroIntegralRelativeError,
                              zeroError / abs(exact(m.zeroIntegralDD.hi)), sideCeiling() / abs(integral(zero))));
    // The grid's lowest double rounds nothing at or above −273.15 to itself;
    // the double −273.15 lies above −273.15, so comparing T_s with it is
    // comparing with −273.15 itself.
    EXPECT_LT((exact(m.lowestKeyBelow) + exact(detail::nextUp(m.lowestKeyBelow))) / 2, zero);
    EXPECT_EQ(detail::nextUp(m.lowestKeyBelow), kAbsoluteZeroCelsius);
    EXPECT_GT(exact(kAbsoluteZeroCelsius), zero);
}

TEST(DomainBounds, UnderflowSlack) {
    // 10¹⁰·2^-1022 exactly, and normal.
    EXPECT_EQ(exact(bounds::kScaledSmallestNormal), exact(1e10) * pow2(-1022));
    EXPECT_GE(bounds::kScaledSmallestNormal, std::numeric_limits<double>::min());
    // The low parts of R² and r² lose at most 2^-1075 each to underflow,
    // then multiplied by 10¹⁰·|q|; the slack is |q|·factor·10¹⁰·2^-1022.
    // Below the ceiling for sources up to 1e20 W/m³.
    const mpq_class perSource = 2 * pow2(-1075) / pow2(-1022);
    EXPECT_TRUE(soundAndTight(
        "kSourceUnderflowFactor", bounds::kSourceUnderflowFactor, perSource,
        sideCeiling() / (mpq_class(mpz_class("100000000000000000000")) * exact(bounds::kScaledSmallestNormal))));
    // Every other product that may underflow loses at most 2^-1075: those
    // of 10¹⁰·F, the source's, carried by up to 1/kFactorLow when divided
    // by a conductivity factor, and the division's (proof_arithmetic.hpp).
    const mpq_class needed =
        (integralLosses() + sourceLosses() / exact(bounds::kFactorLow) + divisionLosses()) * pow2(-1075);
    EXPECT_TRUE(soundAndTight("kUnderflowSlack", bounds::kUnderflowSlack, needed, sideCeiling()));
}

TEST(DomainBounds, TinyRootsAndTheReachCap) {
    // Half the gap between doubles at kTiny's binade is a normal double, so
    // the steps to midpoints are exact and their products normal. The fast
    // path proves a root t only where |G| at a midpoint, about
    // F′(0)·|t|·2^-54, exceeds the main term twice: kTiny stays 2^10 below.
    const mpq_class tiny = exact(bounds::kTiny);
    const mpq_class provable = 2 * mainTerm() * pow2(54) / slope(0);
    EXPECT_TRUE(soundAndTight("kTiny", tiny, pow2(-1022 + 53), provable / 1024));

    // The reach cap's terms against |G| at a midpoint, F′ times half an ulp
    // at its smallest in each binade up to 4000 °C: below 3 % everywhere.
    // And from a thousandth of a degree up the reach covers a step from the
    // seed (within 2e-11 °C there, seed_table.hpp).
    const mpq_class u = unit();
    mpq_class worst = 0;
    for (int e = -969; e <= 11; ++e) {
        const mpq_class b = pow2(e), top = min(2 * b, mpq_class(4000));
        const mpq_class reach = min(exact(bounds::kReachCap), b * exact(bounds::kReachCapPerBinade));
        // F′ falls to 1675 °C, rises to 3624 °C, then falls.
        mpq_class smallest = min(slope(b), slope(top)), largest = max(slope(b), slope(top));
        if (b < 1675 && top > 1675) smallest = min(smallest, slope(mpq_class(1675)));
        if (b < 3624 && top > 3624) largest = max(largest, slope(mpq_class(3624)));
        const mpq_class delta = reach * (1 + exact(bounds::kStepLowPartBound));
        const mpq_class terms = delta * (exact(bounds::kMaxSlopeError) + delta * exact(bounds::kHalfCurvatureBound)) +
                                reach * exact(bounds::kStepRelativeError) * largest +
                                delta * largest * exact(bounds::kSignEvaluationError);
        worst = max(worst, terms / (smallest * b * u));
        if (e >= -10) {
            EXPECT_GE(reach, fraction(2, 100000000000)) << "binade 2^" << e;
        }
    }
    std::printf("  reach cap: its terms are at most %.3g of |G| at a midpoint\n", worst.get_d());
    EXPECT_LE(worst, fraction(3, 100));
}

}  // namespace
}  // namespace rodtemp
