// The error bounds of the fast path's evaluations (error_bounds.hpp),
// recomputed in exact arithmetic from the rounding ledgers their derivations
// describe: each rounding errs by at most u of the value it rounds, and that
// value is at most the sum of the magnitudes of what it combines.
//
// Every constant must be at least what its ledger adds up to (sound), and at
// most a ceiling (tight enough that the fast path keeps its rate). The terms
// that scale with Σ|terms|, |G| or the step, and so set the share of answers
// the fast path proves, may exceed their ledgers by a small factor stated at
// each; side terms are held below 1/32 of the main term (sideCeiling).

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <limits>

#include "proof_arithmetic.hpp"

namespace rodtemp {
namespace {

using namespace testing::proofs;
namespace bounds = testing::proofs::constants;

// A bound linear in Σ|terms| at T_s, Σ|terms| at t and the source's
// magnitude M (each a coefficient).
struct Share {
    mpq_class surface, point, source;
};
Share operator+(const Share& a, const Share& b) {
    return {a.surface + b.surface, a.point + b.point, a.source + b.source};
}
Share operator*(const mpq_class& k, const Share& a) { return {k * a.surface, k * a.point, k * a.source}; }

// The largest 10¹⁰·F′ where the fast path evaluates: F′ falls from the cold
// end to 1675 °C, rises to 3624 °C, then falls to T*.
mpq_class largestSlope() { return max(slope(exact(bounds::kFastSumDomainLow)), slope(mpq_class(3624))); }

TEST(ErrorBounds, SlopeByHornersRule) {
    // Six roundings of Horner's rule, each within u of a value that Σ|terms|
    // of 10¹⁰·F′ bounds: γ₆ of it. The bound is that Σ|terms| in double, six
    // roundings of non-negative terms, so at least (1 − u)⁶ of it. A looser
    // constant multiplies every step's share of the bound, as a looser
    // kRelativeBound multiplies Σ|terms|: within a factor 2.
    const mpq_class needed = gammaOf(6) / shrunk(6);
    EXPECT_TRUE(soundAndTight("kSlopeRelativeError", bounds::kSlopeRelativeError, needed, 2 * needed));
    const mpq_class atReach = gammaOf(6) * slopeTerms(reachOfArguments());
    EXPECT_TRUE(soundAndTight("kMaxSlopeError", bounds::kMaxSlopeError, atReach, 2 * atReach));
}

// What a source term brings to H, per its magnitude M: its own error, and
// bounds on its high and low parts.
struct SourceShares {
    mpq_class error, high, low;
};
// A volumetric source at the centre: R²'s low part times q (u²), the sum
// of the low parts (2u²), its scaling (2u²) and the sum with the scaled
// product's low part (3u²), its low part within 3u of M. Off the centre:
// R² − r² (3u²) and two products by a double (2u² each), normalised.
SourceShares undividedSource() {
    const mpq_class u = unit();
    return {8 * u * u * grown(4), grown(3), 3 * u * grown(3)};
}

// The error of G(t) = 10¹⁰·F(t) − H in double-double (equationOf, residualAt).
Share residualLedger(const SourceShares& shares = undividedSource()) {
    const mpq_class u = unit();
    // Compensated Horner of degree 4 errs by γ₇·γ₈ of Σ|terms| (Graillat,
    // Langlois and Louvet); its high part is Horner's rule in double, within
    // γ₇, so its low part is within γ₇ + γ₇·γ₈ of Σ|terms|: far from
    // normalised.
    const mpq_class horner = gammaOf(7) * gammaOf(8);
    const Share surfaceHigh{1 + gammaOf(7), 0, 0}, surfaceLow{gammaOf(7) + horner, 0, 0};
    const Share pointHigh{0, 1 + gammaOf(7), 0}, pointLow{0, gammaOf(7) + horner, 0};
    const Share source{0, 0, shares.error};
    const Share sourceHigh{0, 0, shares.high}, sourceLow{0, 0, shares.low};
    // H = sum.hi + (sum.lo + (F.lo + S.lo)), twoSum exact.
    const Share lows = grown(1) * (surfaceLow + sourceLow);
    const Share sumLow = (u * grown(1)) * (surfaceHigh + sourceHigh);
    const Share rhsHigh = grown(1) * (surfaceHigh + sourceHigh);
    const Share rhsLow = grown(1) * (sumLow + lows);
    const Share equation = u * (surfaceLow + sourceLow) + u * (sumLow + lows);
    // G(t) = s.hi + (s.lo + (F(t).lo − H.lo)), twoSum exact.
    const Share differenceLow = grown(1) * (pointLow + rhsLow);
    const Share residualLow = (u * grown(1)) * (pointHigh + rhsHigh);
    const Share residual = u * (pointLow + rhsLow) + u * (residualLow + differenceLow);
    return Share{horner, horner, 0} + source + equation + residual;
}

TEST(ErrorBounds, CompensatedHornerAndTheEquation) {
    // The bound carries kRelativeBound·Σ|terms| at the reach twice (in H's
    // error and in residualAt) and kRelativeBound·M once, M as computed (at
    // least (1 − u)⁵ of the exact one), all summed in double: nine roundings.
    const Share ledger = residualLedger();
    const mpq_class perSum = (ledger.surface + ledger.point) / 2;
    const mpq_class needed = max(perSum, ledger.source) / shrunk(14);
    // The fast path leaves to the exact path the roots within about
    // (bound)/(slope·half an ulp) of a midpoint: the bound sets that share in
    // proportion. At most 32 times the ledger: today's room (13), and more than
    // twice that again.
    EXPECT_TRUE(soundAndTight("kRelativeBound", bounds::kRelativeBound, needed, 32 * needed));
}

// What the quick domain check's margin M must exceed: the part that does not
// depend on the conductivity factor s, and the slack of the largest
// volumetric source at s = 1, which grows as 1/s.
struct QuickCheck {
    mpq_class rest, slackAtUnitFactor;
};
QuickCheck quickCheckLedger() {
    const ModelView& m = modelView();
    const Limit& limit = conductorLimit();
    const mpq_class u = unit();
    const mpq_class zero = integral(absoluteZero());
    const mpq_class width = limit.integralHigh - zero;
    const mpq_class kappa = exact(bounds::kRelativeBound), sigma = exact(bounds::kMaxIntegralMagnitude);
    const mpq_class integralLow = gammaOf(7) + gammaOf(7) * gammaOf(8);  // |F.lo| per Σ|terms|
    // Where the quick check passes, H's high part lies M inside both ends and
    // its bound below M, so the source is at most the domain's width and a
    // little (|H.lo| < 64), and its magnitude at most 2^54 times that (R ≠ |r|
    // doubles have |R² − r²| ≥ 2^-54·(R² + r²), likewise 1 − ρ²). A
    // conductivity factor divides the source and its magnitude alike (one
    // rounding more), and adds the division's error. The bound there; H's
    // low part; the ends' low parts and errors; and the rounding of the
    // differences: M must exceed them all.
    const mpq_class source = width + 2 * exact(bounds::kDomainMargin) + 64;
    const mpq_class magnitude = pow2(54) * source * grown(9);
    const mpq_class volumetricSlack = exact(std::numeric_limits<double>::max()) *
                                      exact(bounds::kSourceUnderflowFactor) * exact(bounds::kScaledSmallestNormal);
    const mpq_class sourceError =
        exact(bounds::kLinearSourceRelativeError) + exact(bounds::kFactorDivisionRelativeError);
    const mpq_class rhsError =
        (kappa * (sigma + magnitude) + sourceError * magnitude + exact(bounds::kUnderflowSlack)) * grown(5);
    const mpq_class rhsLow = u * (limit.integralHigh + integralLow * sigma + source) * grown(2) +
                             integralLow * sigma * grown(1) + 4 * u * source * grown(6);
    const mpq_class ends = max(u * abs(zero) * grown(1) + exact(m.zeroIntegralError),
                               integralLow * sigma * grown(1) + exact(m.limitIntegralError));
    return {rhsError + rhsLow + ends + u * source * grown(1), volumetricSlack * grown(6)};
}

TEST(ErrorBounds, MarginsOfTheDomainDecision) {
    const Limit& limit = conductorLimit();
    const mpq_class u = unit();
    const mpq_class width = limit.integralHigh - integral(absoluteZero());
    const mpq_class kappa = exact(bounds::kRelativeBound);
    const mpq_class integralLow = gammaOf(7) + gammaOf(7) * gammaOf(8);  // |F.lo| per Σ|terms|
    // The slack of the largest |q| divided by the lowest factor the fast path
    // takes.
    const QuickCheck quick = quickCheckLedger();
    const mpq_class needed = quick.rest + quick.slackAtUnitFactor / exact(bounds::kFactorLow);
    // Past the margin H goes to the double-double comparison: slower, the
    // same answer. It decides all but a millionth of the domain's width.
    EXPECT_TRUE(soundAndTight("kDomainMargin", bounds::kDomainMargin, needed, width / 1000000));

    // add(x, y) errs by u·(2 + u)·(|x.lo| + |y.lo|) + u²·(1 + u)·(|x.hi| +
    // |y.hi|). Neither H nor F* is normalised: each carries F's low part,
    // up to integralLow·Σ|terms|; the rest of H's low part, and F(−273.15)'s,
    // is at most 6u of the magnitude |H.hi| + |F*.hi| (which |S| and |F(T_s)|
    // stay below). The constant covers the part in the magnitude, computed
    // in double; below 1/32 of the main term where the magnitude is F*.
    const mpq_class perMagnitude = (u * (2 + u) * 6 * u + u * u * (1 + u)) * grown(4) / shrunk(3);
    EXPECT_TRUE(soundAndTight("kDomainSumRelativeError", bounds::kDomainSumRelativeError, perMagnitude,
                              sideCeiling() / limit.integralLow));
    // The part in Σ|terms| is paid by the room of κ·Σ|terms| in H's bound
    // beyond H's own error (at most the ledger's share of T_s); so is the
    // dropped low part of each difference, u of a value near the bound.
    EXPECT_GE(kappa * shrunk(4), residualLedger().surface + u * (2 + u) * 2 * integralLow);
}

TEST(ErrorBounds, LinearSource) {
    // 1/π as the double-double nearest it, and its relative error, with π
    // from MPFR at 400 bits rounded either way.
    mpfr_t x;
    mpfr_init2(x, 400);
    mpfr_const_pi(x, MPFR_RNDN);
    mpfr_ui_div(x, 1, x, MPFR_RNDN);
    const double hi = mpfr_get_d(x, MPFR_RNDN);
    mpfr_sub_d(x, x, hi, MPFR_RNDN);
    const double lo = mpfr_get_d(x, MPFR_RNDN);
    EXPECT_EQ(bounds::kInversePi.hi, hi);
    EXPECT_EQ(bounds::kInversePi.lo, lo);
    mpq_class inversePiLow, inversePiHigh;
    mpfr_const_pi(x, MPFR_RNDU);
    mpfr_ui_div(x, 1, x, MPFR_RNDD);
    mpfr_get_q(inversePiLow.get_mpq_t(), x);
    mpfr_const_pi(x, MPFR_RNDD);
    mpfr_ui_div(x, 1, x, MPFR_RNDU);
    mpfr_get_q(inversePiHigh.get_mpq_t(), x);
    mpfr_clear(x);
    const mpq_class pair = exact(bounds::kInversePi.hi) + exact(bounds::kInversePi.lo);
    const mpq_class piError = max(abs(pair - inversePiLow), abs(pair - inversePiHigh)) / inversePiLow;
    // 1/π's share of the source's bound: at most a quarter of it.
    EXPECT_TRUE(soundAndTight("kInversePiRelativeError", bounds::kInversePiRelativeError, piError,
                              exact(bounds::kLinearSourceRelativeError) / 4));

    // In units of M₀ = 10¹⁰·|q′|·hi. At the centre: q′·lo (|lo| ≤ 2^-53.8·hi),
    // the sum with twoProd's low part, its scaling, the sum with the scaled
    // product's low part; and 1/π itself (at most (1 + 2^-53)·piError of M₀).
    const mpq_class u = unit();
    const mpq_class lowShare = abs(exact(bounds::kInversePi.lo)) / exact(bounds::kInversePi.hi);
    const mpq_class lows = u + lowShare * grown(1);
    const mpq_class centre =
        u * lowShare + u * lows + u * lows * grown(1) + u * (u + lows * grown(2)) + piError * grown(1) * (1 + lowShare);
    // Off the centre, in units of M₀·(1 + ρ²): ρ² from ρhi and ρlo within
    // 8u²·ρ² (ρlo's rounding 2u², 2ρhi·ρlo's 2u², the sum of low parts 3u²,
    // ρlo² dropped u²), 1 − ρ² adds 2u²·(1 + ρ²); 10¹⁰·q′/π by two products
    // of a double-double and a double (2u² each) and 1/π itself; their
    // product of double-doubles, 8u².
    const mpq_class share = 8 * u * u * grown(3) + 2 * u * u * grown(2);
    const mpq_class perPi = 4 * u * u * grown(2) + piError * grown(1) * (1 + lowShare);
    const mpq_class offCentre = (perPi + share + 8 * u * u * grown(2)) * grown(2);
    // The magnitude in double: at least (1 − u)⁷ of M₀·(1 + ρ²) (ρhi for ρ).
    const mpq_class needed = max(centre, offCentre) / shrunk(7);
    // It joins kRelativeBound·M in the bound: at most a quarter of that.
    EXPECT_TRUE(soundAndTight("kLinearSourceRelativeError", bounds::kLinearSourceRelativeError, needed,
                              exact(bounds::kRelativeBound) / 4));

    // Off the centre the steps above stay exact and normal where the fast
    // path takes them: ρhi ≥ 2^-484 keeps ρhi² and its low part normal; the
    // remainder r − ρhi·R is a multiple of 2^-109·|r|, a double when
    // |r| ≥ ρ·R ≥ 2^-965. Rods of a micrometre and points a millionth of R
    // from the axis keep the fast path; and every point of the rod, ρ ≤ 1.
    const mpq_class ratioLow = exact(bounds::kLinearRatioLow), radiusLow = exact(bounds::kLinearRadiusLow);
    EXPECT_TRUE(soundAndTight("kLinearRatioLow", ratioLow, pow2(-484), fraction(1, 1000000)));
    EXPECT_LE(radiusLow, fraction(1, 1000000));
    EXPECT_TRUE(soundAndTight("kLinearRatioLow*RadiusLow", ratioLow * radiusLow, pow2(-965), fraction(1, 1000000)));
    EXPECT_GE(bounds::kLinearRatioHigh, 1.0);
    EXPECT_LE(bounds::kLinearRatioHigh, 0x1p511) << "ρ² would overflow";
}

TEST(ErrorBounds, SignsAtStepsFromAPoint) {
    const mpq_class u = unit();
    // v = (Ghi + δhi·F′) + (Glo + δlo·F′): two products, two sums and the
    // last sum, within 3u·(1 + u)² of |Ghi| + |Glo| + (|δhi| + |δlo|)·|F′|;
    // the bound computes that sum in double, three roundings. (The sum of
    // signBound's terms, four more, is absorbed by the room of its terms,
    // each at least 3 %.) A looser one grows with |G(t)|, which a step from
    // the seed makes hundreds of times |G| at a midpoint: within a factor 4.
    const mpq_class sign = 3 * u * grown(2) / shrunk(3);
    EXPECT_TRUE(soundAndTight("kSignEvaluationError", bounds::kSignEvaluationError, sign, 4 * sign));

    // A step to a midpoint off the common case: δlo = RN(lo of twoSum +
    // exactStep.lo), each within u of |δhi| (exactStep.hi is within 4u of
    // |δhi|: it is inexact only when far larger than the half gap); the bound
    // takes δ = RN(RN(reach·(1 + k)) + error). It then grows every term of
    // the step by k: below 1/32.
    const mpq_class low = 2 * u * grown(5);
    const mpq_class lowPart = (1 + low) / shrunk(2) - 1;
    EXPECT_TRUE(soundAndTight("kStepLowPartBound", bounds::kStepLowPartBound, lowPart, fraction(1, 32)));
    // That one rounding errs by u·|δlo|. error·|F′| joins the bound: below
    // 1/32 of the main term for steps up to the reach cap.
    const mpq_class stepCeiling = sideCeiling() / (exact(bounds::kReachCap) * largestSlope());
    EXPECT_TRUE(soundAndTight("kStepRelativeError", bounds::kStepRelativeError, u * low, stepCeiling));

    // A decimal boundary digits·10^e/2: 10^e within u² (e < 0: the
    // remainder of 1/10^|e| is exact, its quotient rounds), times the digits
    // within 2u² more, halved exactly; its difference with t within
    // u²·(2|b| + |t|), t within a factor 10 of b: 15u² of |b| in all. Its
    // error·|F′| joins the bound: below 1/32 of the main term for |b| up to
    // the domain's end.
    const mpq_class boundary = 15 * u * u * grown(4);
    const mpq_class boundaryCeiling = sideCeiling() / (reachOfArguments() * largestSlope());
    EXPECT_TRUE(soundAndTight("kBoundaryRelativeError", bounds::kBoundaryRelativeError, boundary, boundaryCeiling));
}

TEST(ErrorBounds, HalfCurvature) {
    // max |10¹⁰·F″|/2 between the lowest point a sign is read at and the
    // highest. Decimal boundaries of roots down to −273.15 lie above −350
    // (one digit: −300 sits between −250 and −350); midpoints reach the
    // grid's top, a half gap above T*. F″ is a quadratic: its largest |·|
    // lies at an end or its vertex (2650 °C).
    const mpq_class low(-350), high = exact(5004.6);
    const mpq_class needed = max(max(abs(curvature(low)), abs(curvature(high))), abs(curvature(mpq_class(2650)))) / 2;
    // The curvature term δ²·bound grows with it: within a factor 2.
    EXPECT_TRUE(soundAndTight("kHalfCurvatureBound", bounds::kHalfCurvatureBound, needed, 2 * needed));
}

TEST(ErrorBounds, ConductivityFactor) {
    const mpq_class u = unit(), kappa = exact(bounds::kRelativeBound);
    // A source x = hi + lo divided by s: h = RN(hi/s), the remainder
    // hi − h·s exact (one fused multiply-add) and below u·|hi|, and
    // (remainder + lo)/s rounded twice: within (2u + u²)·(|remainder| +
    // |lo|)/s. Per the source's magnitude M (|hi| and |lo| as the residual's
    // ledger bounds them), over the magnitude the bound takes: M in double,
    // at least (1 − u)⁷ of it (a linear source's), divided by s (one
    // rounding), then summed into the slack and the equation's bound (three).
    const SourceShares source = undividedSource();
    const mpq_class remainderAndLow = u * source.high + source.low;
    const mpq_class division = (2 * u + u * u) * remainderAndLow;
    // It joins kRelativeBound·M/s in the bound: at most a quarter of that.
    EXPECT_TRUE(soundAndTight("kFactorDivisionRelativeError", bounds::kFactorDivisionRelativeError,
                              division / shrunk(11), kappa / 4));

    // The divided source enters H as the undivided one does, its own error
    // divided by s as M is, but its low part is no longer normalised: up to
    // (|remainder| + |lo|)·(1 + u)²/s. The residual's ledger with those
    // shares, over M/s in double (one rounding more than s = 1 has), must
    // stay within kRelativeBound (whose ceiling CompensatedHornerAndTheEquation
    // sets).
    const SourceShares divided{source.error, source.high * grown(1), remainderAndLow * grown(2)};
    const mpq_class needed = residualLedger(divided).source / shrunk(15);
    EXPECT_TRUE(soundAndTight("kRelativeBound (s != 1)", kappa, needed, kappa));

    // The lowest factor: the source's losses to underflow grow by 1/s and
    // must stay within kUnderflowSlack with the rest (integralLosses,
    // divisionLosses); the slack of the largest volumetric source grows
    // likewise and must leave the quick domain check its margin. A factor
    // of a thousand either way must keep the fast path.
    const mpq_class forUnderflow =
        sourceLosses() * pow2(-1075) /
        (exact(bounds::kUnderflowSlack) - (integralLosses() + divisionLosses()) * pow2(-1075));
    const QuickCheck quick = quickCheckLedger();
    ASSERT_GT(exact(bounds::kDomainMargin), quick.rest) << "no factor leaves the quick domain check its margin";
    const mpq_class forDomain = quick.slackAtUnitFactor / (exact(bounds::kDomainMargin) - quick.rest);
    EXPECT_TRUE(soundAndTight("kFactorLow", bounds::kFactorLow, max(forUnderflow, forDomain), fraction(1, 1000)));
    // Above 1 the division shrinks the source, its losses and its slack
    // alike: no bound limits the highest factor, only the fast path's reach.
    EXPECT_GE(bounds::kFactorHigh, 1000.0) << "factors up to a thousand must keep the fast path";
}

TEST(ErrorBounds, IntegralDifference) {
    // 10¹⁰·(F(a) − F(b)) is evaluated as G(a) with H = 10¹⁰·F(b) and no
    // source: the residual's ledger with M = 0 (with no source the
    // equation's sum is exact, so the ledger counts more than happens), at
    // the reach of the arguments for both a and b, plus the losses of 10¹⁰·F
    // to underflow at both.
    const Share ledger = residualLedger();
    const mpq_class needed =
        (ledger.surface + ledger.point) * integralTerms(reachOfArguments()) + integralLosses() * pow2(-1075);
    // It sets the share of answers the chains leave to the exact path, as
    // kRelativeBound does for a temperature: at most 32 times its ledger.
    EXPECT_TRUE(soundAndTight("kIntegralDifferenceError", bounds::kIntegralDifferenceError, needed, 32 * needed));
}

TEST(ErrorBounds, ConductivityAtOneTemperature) {
    // 10¹⁰·F′ by compensated Horner of degree 3: γ₅·γ₆ of Σ|terms|, and five
    // products' losses to underflow against Σ|terms| ≥ 10¹⁰·F′(0). The bound
    // is Σ|terms| in double, six roundings, times the constant, one more.
    // Each sets the share of k(T) and F(T) left to the exact path, as
    // kRelativeBound does for a temperature: at most 32 times its ledger.
    const mpq_class slopeLosses = 5 * pow2(-1075) / kD;
    const mpq_class slopeNeeded = (gammaOf(5) * gammaOf(6) + slopeLosses) / shrunk(7);
    EXPECT_TRUE(soundAndTight("kSlopeDoubleDoubleRelativeError", bounds::kSlopeDoubleDoubleRelativeError, slopeNeeded,
                              32 * slopeNeeded));
    // 10¹⁰·F of degree 4: γ₇·γ₈, and the losses of one evaluation against
    // Σ|terms| ≥ |10¹⁰·F|, which is at least the steps' lowest high part
    // within (1 − u)²: the pair's low part and its error are below u and
    // 2^-99 of it. Σ|terms| in double, seven roundings, times the constant.
    const mpq_class integralFloor = exact(bounds::kAnswerRangeLow) * shrunk(2);
    const mpq_class integralNeeded =
        (gammaOf(7) * gammaOf(8) + integralLosses() / 2 * pow2(-1075) / integralFloor) / shrunk(8);
    EXPECT_TRUE(soundAndTight("kIntegralDoubleDoubleRelativeError", bounds::kIntegralDoubleDoubleRelativeError,
                              integralNeeded, 32 * integralNeeded));
}

// π between two rationals, from MPFR at 400 bits rounded either way.
struct PiBracket {
    mpq_class low, high;
};
const PiBracket& piBracket() {
    static const PiBracket bracket = [] {
        PiBracket b;
        mpfr_t x;
        mpfr_init2(x, 400);
        mpfr_const_pi(x, MPFR_RNDD);
        mpfr_get_q(b.low.get_mpq_t(), x);
        mpfr_const_pi(x, MPFR_RNDU);
        mpfr_get_q(b.high.get_mpq_t(), x);
        mpfr_clear(x);
        return b;
    }();
    return bracket;
}

TEST(ErrorBounds, PiForTheLinearPower) {
    // π as the double-double nearest it: hi = RN(π), lo = RN(π − hi).
    mpfr_t x;
    mpfr_init2(x, 400);
    mpfr_const_pi(x, MPFR_RNDN);
    const double hi = mpfr_get_d(x, MPFR_RNDN);
    mpfr_sub_d(x, x, hi, MPFR_RNDN);
    const double lo = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    EXPECT_EQ(bounds::kPi.hi, hi);
    EXPECT_EQ(bounds::kPi.lo, lo);
    const PiBracket& pi = piBracket();
    const mpq_class pair = exact(bounds::kPi.hi) + exact(bounds::kPi.lo);
    const mpq_class piError = max(abs(pair - pi.low), abs(pair - pi.high)) / pi.low;
    // π's share of the step that multiplies by it: at most a quarter.
    EXPECT_TRUE(soundAndTight("kPiRelativeError", bounds::kPiRelativeError, piError,
                              exact(bounds::kAnswerStepRelativeError) / 4));
}

TEST(ErrorBounds, StepsOfTheAnswers) {
    const mpq_class u = unit();
    // Each step's error per |v.hi|, its result's high part; operands and
    // results normalised (|lo| ≤ u·|hi|, so |v| ≤ (1 + u)·|v.hi|).
    // x·y for a double y: the low parts' fused multiply-add rounds once, u
    // of at most 2u·|x.hi·y| (x.lo·y and the product's error).
    const mpq_class product = 2 * u * u * grown(3);
    // x/y: the remainder below u·|x.hi|, exact; (remainder + x.lo) and its
    // quotient by y rounded: (2u + u²)·2u of |x.hi/y|.
    const mpq_class quotient = (2 * u + u * u) * 2 * u * grown(4);
    // x·π: the product of two double-doubles, within 8u² of |x.hi·π.hi|
    // (double_double.hpp), and π's own error.
    const mpq_class byPi = (8 * u * u + exact(bounds::kPiRelativeError)) * grown(4);
    // √x: r = RN(√hi) leaves a remainder below (2u + u²)·r², and x.lo is
    // below u·(1 + u)²·r²: d = remainder + lo is below δ·r². The correction
    // d/(2r) rounds twice, (2u + u²)·δ/2 of r; √(r² + d) − r − d/(2r) =
    // −d²/(2r·(√(r² + d) + r)²), below δ²/(2(2 − δ)²) of r; and r is within
    // (1 + u)³ of |v.hi|.
    // x/π: the same product with 1/π's error. x + y for enclosed x and y,
    // of |x.hi| + |y.hi|: the low parts' sum (u of u·(|x.hi| + |y.hi|)) and
    // its sum with TwoSum's low part (u of twice that); the Fast2Sum after
    // them exact (ChainBounds.SumCancellationLedger).
    const mpq_class perPi = (8 * u * u + exact(bounds::kInversePiRelativeError)) * grown(4);
    const mpq_class sum = 3 * u * u * grown(4);
    // x/y for an exact double-double y: the rest ρ = remainder + x.lo −
    // h·y.lo is below 3u·|x.hi|, its two roundings 5u², the quotient's
    // rounding and y.hi for y 3u² each, of |x.hi/y.hi|.
    const mpq_class byProduct = 11 * u * u * grown(8);
    const mpq_class delta = 2 * u + u * u + u * grown(2);
    const mpq_class root = ((2 * u + u * u) * delta / 2 + delta * delta / (2 * (2 - delta) * (2 - delta))) * grown(3);
    // The bound adds kAnswerStepRelativeError·|v.hi| (exact) to the error
    // carried in, one rounding; a low part below 2^-1022 loses up to 2^-1075
    // instead of u of itself, at most four in a step, each at most
    // 2^-1075/kAnswerRangeLow of |v.hi|.
    const mpq_class underflow = 4 * pow2(-1075) / exact(bounds::kAnswerRangeLow);
    const mpq_class needed =
        max(max(max(product, quotient), max(byPi, root)), max(max(perPi, sum), byProduct)) / shrunk(1) + underflow;
    // The steps' share of a chain's bound grows with it: within a factor 32
    // of its ledger, as kRelativeBound.
    EXPECT_TRUE(soundAndTight("kAnswerStepRelativeError", bounds::kAnswerStepRelativeError, needed, 32 * needed));

    // The error carried in, e, becomes e·|y|, e/|y|, e·π or 1.5·e/r. The
    // first three are rounded, then grown by kCarriedErrorGrowth (rounded)
    // and summed (rounded): at least e·|y|·g·(1 − u)³, which must cover
    // e·|y|, and e·π = e·π.hi·(π/π.hi). A looser growth widens every
    // chain's bound: below 1/32.
    // The product of two enclosures carries |x.hi|·e_y + (|y.hi| + e_y)·e_x,
    // the enclosed values within (1 + u) of their high parts: six roundings
    // with the growth and the sum. A sum carries e_x + e_y: three. A
    // quotient by a double-double y carries e/|y.hi|, |y| ≥ (1 − u)·|y.hi|.
    const mpq_class piShare = piBracket().high / exact(bounds::kPi.hi);
    const mpq_class growth = max(max(piShare / shrunk(3), (1 + u) / shrunk(6)), 1 / shrunk(4)) - 1;
    EXPECT_TRUE(
        soundAndTight("kCarriedErrorGrowth - 1", exact(bounds::kCarriedErrorGrowth) - 1, growth, fraction(1, 32)));

    // Products and remainders are exact when the exponents of their
    // factors add up to at least −970: a product p of two doubles of
    // exponents a and b has |p| < 2^(a + b + 2), so |p| ≥ 2^-969·(1 + u)
    // ensures it, for products of operands and results of at least
    // kAnswerRangeLow, both rounded (h·y within (1 − u) of x, r² within
    // (1 − u)² of hi). Answers from 2^-900 to 2^900 keep the fast path.
    EXPECT_TRUE(soundAndTight("kAnswerRangeLow", bounds::kAnswerRangeLow, pow2(-969) / shrunk(3), pow2(-900)));
    // Above, no bound rests on the range: a step that overflows gets an
    // infinite error anyway.
    EXPECT_GE(bounds::kAnswerRangeHigh, 0x1p900) << "answers up to 2^900 must keep the fast path";
}

}  // namespace
}  // namespace rodtemp
