// The screened chain's constants (screened_chain.hpp, error_bounds.hpp)
// recomputed from their ledgers: the screen's range, the logarithm's low
// part left unnormalised, and the one share of each node's high part that
// bounds its error. Against MPFR the screened nodes are checked beside the
// checked ones, in chain_bounds_test.cpp.

#include <gtest/gtest.h>

#include "proof_arithmetic.hpp"

namespace rodtemp {
namespace {

using namespace testing::proofs;
namespace bounds = testing::proofs::constants;

// ln(1 + 1/128) from below and from above, by partial sums of its
// alternating series that end on a negative and on a positive term; atanh ζ
// from above by ζ/(1 − ζ²).
mpq_class lnFirstEntryBelow() {
    const mpq_class x = fraction(1, bounds::kLogTableSteps);
    return x - x * x / 2 + x * x * x / 3 - x * x * x * x / 4;
}
mpq_class lnFirstEntryAbove() {
    const mpq_class x = fraction(1, bounds::kLogTableSteps);
    return lnFirstEntryBelow() + x * x * x * x * x / 5;
}
mpq_class atanhAbove(const mpq_class& z) { return z / (1 - z * z); }

// Each pair hi + lo of the steps: |lo| ≤ λ·hi, within ε·hi of its value.
struct Pair {
    mpq_class lambda, epsilon;
};

Pair productByDouble(const Pair& x) {
    const mpq_class u = unit();
    const mpq_class lambda = (x.lambda + u) * grown(2);
    return {lambda, x.epsilon * grown(1) + u * lambda};
}
Pair productOfPairs(const Pair& x, const Pair& y) {
    const mpq_class u = unit();
    const mpq_class lambda = (u + x.lambda + y.lambda) * grown(3);
    const mpq_class epsilon =
        x.lambda * y.lambda + 3 * u * lambda + x.epsilon * (1 + y.lambda + y.epsilon) + y.epsilon * (1 + x.lambda);
    return {lambda, epsilon * grown(1)};
}
Pair quotient(const Pair& x, const Pair& divisor) {
    const mpq_class u = unit();
    const mpq_class lambda = (u + x.lambda + divisor.lambda) * grown(3);
    return {lambda, (3 * u * lambda + divisor.lambda * lambda + x.epsilon * (1 + 2 * divisor.lambda)) * grown(1)};
}
Pair sumOfNonnegative(const Pair& x, const Pair& y) {
    const mpq_class u = unit();
    const mpq_class lambda = max(x.lambda, y.lambda);
    return {(u + lambda) * grown(3), (max(x.epsilon, y.epsilon) + 2 * u * lambda + u * u) * grown(2)};
}

// The logarithm's z within ζ, |q| ≤ ζ(1 + 4u), and ln y at least
// ln(1 + 1/128) − 2·atanh ζ for j ≥ 1. Then |q|/ln y: for j = 0, where
// ln y = 2·atanh z ≥ 2z and |q| ≤ z/(1 − 4u), at most 1/(2(1 − 4u)); for
// j ≥ 1 at most ζ(1 + 4u) over the smallest ln y. And (|ln c.hi| +
// 2|q|)/ln y: 1/(1 − 4u) for j = 0; for j ≥ 1 it falls as ln c grows, so
// at most its value at j = 1.
struct LogReach {
    mpq_class zeta, qShare, logShare;
};
LogReach logReach() {
    const mpq_class u = unit();
    const mpq_class zeta = pow2(-9) * (1 + pow2(-40)), q = zeta * (1 + 4 * u);
    const mpq_class smallest = lnFirstEntryBelow() - 2 * atanhAbove(zeta);
    return {zeta, max(1 / (2 * (1 - 4 * u)), q / smallest),
            max(1 / (1 - 4 * u), (lnFirstEntryAbove() * (1 + u) + 2 * q) / smallest)};
}

TEST(ScreenedChainBounds, LogarithmsLowPartShare) {
    const mpq_class u = unit();
    const LogReach r = logReach();
    EXPECT_LT(r.logShare, fraction(302, 100));
    EXPECT_LT(r.qShare, fraction(51, 100));
    // |low|: u·sum.hi, u·|ln c.hi| and u·|head.hi| (|head.hi| ≤ 2|q|(1 + ζ²)
    // grown), 2|zlo| ≤ 8u|q|, the cubic's low part within 3.5u of (2/3)|q|³,
    // and the tail, (2/5)ζ⁴/(1 − ζ²)·|q| and zlo's share 2ζ²·4u·|q|, through
    // five roundings; sum.hi ≥ ln y·(1 − 2^-37).
    const mpq_class z2 = r.zeta * r.zeta;
    const mpq_class perQ = 2 * u * (1 + z2) * grown(1) + 8 * u * grown(1) +
                           fraction(7, 2) * u * fraction(2, 3) * z2 * grown(1) +
                           (fraction(2, 5) * z2 * z2 / (1 - z2) + 8 * u * z2) * grown(8);
    const mpq_class perLog = u + u * r.logShare + perQ * r.qShare;
    const mpq_class needed = perLog * grown(5) / (1 - pow2(-37));
    EXPECT_TRUE(soundAndTight("kCladdingLogLowShare", bounds::kCladdingLogLowShare, needed, 2 * needed));
}

TEST(ScreenedChainBounds, NodesLedger) {
    const mpq_class u = unit();
    const LogReach r = logReach();
    const Pair exactPair{0, 0};
    const Pair twoProduct{u, 0};  // R², 2·R_co·h_film, 2·R·h_gap: exact pairs
    // q′/π: q·R² from R², or q times 1/π's pair, within its error of 1/π.
    const Pair volumetric = productByDouble(twoProduct);
    const Pair linear = productByDouble({u, exact(bounds::kInversePiRelativeError) * grown(1)});
    const Pair source{max(volumetric.lambda, linear.lambda), max(volumetric.epsilon, linear.epsilon)};
    const Pair film = quotient(source, twoProduct), gap = quotient(source, twoProduct);
    const Pair perConductivity = quotient(source, exactPair);
    // The logarithm: its bound per |ln c.hi| + 2|q|, at most 3.02 of ln y,
    // as a share of sum.hi.
    const Pair log{exact(bounds::kCladdingLogLowShare), exact(bounds::kCladdingLogRelativeError) * r.logShare *
                                                            (1 + 2 * exact(bounds::kCladdingLogLowShare))};
    const Pair cladding = productOfPairs(perConductivity, log);
    // T_co, T_ci and T_s from each entry; the entry's temperature exact.
    const Pair Tco = sumOfNonnegative(exactPair, film);
    const Pair Tci = sumOfNonnegative(Tco, cladding);
    const Pair Ts = sumOfNonnegative(sumOfNonnegative(Tco, gap), cladding);
    const Pair TsInside = sumOfNonnegative(exactPair, gap);
    mpq_class needed = 0;
    for (const Pair& node : {Tco, Tci, Ts, TsInside}) needed = max(needed, node.epsilon);
    // Every low part stays below its high part, so each node's Fast2Sum is
    // exact; the surface's unnormalised high part within 2·kCladdingLogLowShare
    // of the normalised one, so inside the fast sum's domain wherever the
    // side is 0 (T_s beyond −273.15 and below T*).
    EXPECT_LT(Ts.lambda + u, 2 * exact(bounds::kCladdingLogLowShare));
    const mpq_class reach = 2 * exact(bounds::kCladdingLogLowShare);
    EXPECT_GT(absoluteZero() * (1 + reach), exact(bounds::kFastSumDomainLow));
    EXPECT_LT(exact(modelView().aboveLimit) * (1 + reach), exact(bounds::kFastSumDomainHigh));
    EXPECT_TRUE(soundAndTight("kScreenedChainRelativeError", bounds::kScreenedChainRelativeError, needed, 4 * needed));
}

// Every step's operands and results within [2^-760, 2^760] for inputs in
// the screen: each rise's extremes, from the screen's ends, and the
// logarithm from 2^-54 to ln 2; inside the steps' range with room, their
// low parts (u² of them) normal. And the screen leaves out no input of a
// real rod: 2^-100 to 2^100 lie inside it.
TEST(ScreenedChainBounds, ScreenKeepsEveryStepInRange) {
    const mpq_class low = exact(bounds::kScreenLow), high = exact(bounds::kScreenHigh);
    const mpq_class source[2] = {low * low * low, high * high * high};  // q·R²; q′/π lies inside
    const mpq_class divisor[2] = {2 * low * low, 2 * high * high};      // 2·R_co·h_film, 2·R·h_gap
    const mpq_class perConductivity[2] = {source[0] / (2 * high), source[1] / (2 * low)};
    const mpq_class smallest = min(min(source[0] / divisor[1], perConductivity[0] * pow2(-54)), divisor[0]);
    const mpq_class largest = max(max(source[1] / divisor[0], perConductivity[1]), divisor[1]);
    EXPECT_GE(smallest, pow2(-760));
    EXPECT_LE(largest, pow2(760));
    EXPECT_GE(pow2(-760), exact(bounds::kAnswerRangeLow));
    EXPECT_LE(pow2(760), exact(bounds::kAnswerRangeHigh));
    EXPECT_GE(pow2(-760) * unitSquared(), pow2(-1022)) << "a low part's rounding must stay normal";
    EXPECT_LE(low, pow2(-100));
    EXPECT_GE(high, pow2(100));
}

}  // namespace
}  // namespace rodtemp
