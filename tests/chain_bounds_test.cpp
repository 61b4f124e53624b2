// The chain's fast path (chain_fast_path.hpp) proven: the constants of its
// bounds in error_bounds.hpp recomputed from their ledgers (as
// error_bounds_test.cpp does for the pellet's), the cladding's table of
// logarithms against MPFR, and its evaluations against MPFR at 600 bits:
// the cladding's logarithm, T_co, T_ci and T_s of chains across their
// ranges by the checked steps and, where a chain is screened, by the
// unchecked ones, and H for the centre from T_s's enclosure. At 600 bits MPFR's own
// error is 2^-590 of each value, far below the bounds' room.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/ordered_grid.hpp"
#include "proof_arithmetic.hpp"

namespace rodtemp {
namespace {

using namespace testing::proofs;
namespace bounds = testing::proofs::constants;

// ln(1 + j/steps) rounded down and up at 400 bits.
struct LogBracket {
    mpq_class low, high;
};
LogBracket tableLog(int j) {
    LogBracket b;
    mpfr_t x;
    mpfr_init2(x, 400);
    for (const mpfr_rnd_t rounding : {MPFR_RNDD, MPFR_RNDU}) {
        mpfr_set_ui(x, static_cast<unsigned long>(bounds::kLogTableSteps + j), MPFR_RNDN);  // exact
        mpfr_div_ui(x, x, static_cast<unsigned long>(bounds::kLogTableSteps), MPFR_RNDN);   // exact: a dyadic
        mpfr_log(x, x, rounding);
        mpfr_get_q((rounding == MPFR_RNDD ? b.low : b.high).get_mpq_t(), x);
    }
    mpfr_clear(x);
    return b;
}

TEST(ChainBounds, LogTableEntriesAreTheNearestDoubleDoubles) {
    mpq_class worst = 0;
    mpfr_t x;
    mpfr_init2(x, 400);
    for (int j = 0; j <= bounds::kLogTableSteps; ++j) {
        SCOPED_TRACE(::testing::Message() << "entry " << j);
        const detail::DoubleDouble entry = bounds::logTableEntry(j);
        const LogBracket exactLog = tableLog(j);
        mpfr_set_q(x, exactLog.low.get_mpq_t(), MPFR_RNDN);
        const double hi = mpfr_get_d(x, MPFR_RNDN);
        mpfr_sub_d(x, x, hi, MPFR_RNDN);
        EXPECT_EQ(entry.hi, hi);
        EXPECT_EQ(entry.lo, mpfr_get_d(x, MPFR_RNDN));
        const mpq_class pair = exact(entry.hi) + exact(entry.lo);
        if (j == 0) {
            EXPECT_EQ(sgn(pair), 0);
            continue;
        }
        worst = max(worst, max(abs(pair - exactLog.low), abs(pair - exactLog.high)) / exactLog.low);
    }
    mpfr_clear(x);
    // Its share of the logarithm's bound: at most a quarter.
    EXPECT_TRUE(soundAndTight("kLogTableRelativeError", bounds::kLogTableRelativeError, worst,
                              exact(bounds::kCladdingLogRelativeError) / 4));
}

TEST(ChainBounds, CladdingLogLedger) {
    const mpq_class u = unit();
    // |z| ≤ ζ: |RN(y) − c| ≤ 1/(2·steps), |y − RN(y)| ≤ 2u (y ≤ 2), and
    // y + c ≥ 2.
    const mpq_class zeta = pow2(-9) * (1 + pow2(-40));
    EXPECT_LE((fraction(1, 2 * bounds::kLogTableSteps) + 2 * u) / 2, zeta);
    const mpq_class z2 = zeta * zeta, z4 = z2 * z2;
    // Per |z|: z = q + zlo itself (D 2u², the rest's roundings 6u², the
    // reciprocal and its product 8u², D.hi for D 8u²), twice, and through
    // the series' slope 2/(1 − z²).
    const mpq_class zRelative = 24 * u * u * grown(4);
    const mpq_class fromZ = 2 * zRelative * (1 + 2 * z2);
    // The cube within 2^-104 and its product by 2/3 (11u²) of (2/3)ζ²|z|,
    // and what 2q²·zlo leaves of zlo's share, |zlo| ≤ 4u·|q|.
    const mpq_class zlo = 4 * u * grown(2);
    const mpq_class cubic = (pow2(-104) + 11 * u * u) * fraction(2, 3) * z2 * grown(2) + 2 * z2 * zlo * zlo * grown(1);
    // The tail: seven roundings of 0.4ζ⁴, zlo's share beyond 2q⁴·zlo, the
    // roundings of zlo·2t·(1 + t), and the truncation.
    const mpq_class tailValue = fraction(2, 5) * z4 / (1 - z2) + 2 * z2 * zlo * (1 + z2);
    const mpq_class tail = 7 * u * fraction(2, 5) * z4 * grown(7) + 2 * z4 * z2 * zlo / (1 - z2) +
                           4 * u * 2 * z2 * zlo * grown(4) + fraction(2, 13) * z4 * z4 * z4 / (1 - z2);
    // The sum: the low parts (ln c.lo and sum.lo within u of |ln c| and of
    // |ln c| + 2|q|(1 + ζ²), head.lo within u of 2|q|(1 + ζ²), 2zlo, the
    // cubic's low part within 3u of it) through four roundings, the tail in
    // the last.
    const mpq_class lowsPerQ = (u * 2 * (1 + z2) * 2 + 2 * zlo + 3 * u * fraction(2, 3) * z2) * grown(2);
    const mpq_class lowsPerLnC = 2 * u * grown(2);
    const mpq_class perZ = fromZ + cubic + tail + 4 * u * lowsPerQ * grown(4) + u * tailValue * grown(1);
    const mpq_class perLnC = exact(bounds::kLogTableRelativeError) + 4 * u * lowsPerLnC * grown(4);
    // The bound takes |ln c.hi| + 2|q|, |ln c| ≤ (1 + u)·|ln c.hi| and
    // |z| ≤ (1 + 4u)·|q|, and rounds three times.
    const mpq_class needed = max(perLnC * (1 + u), perZ * (1 + 4 * u) / 2) / shrunk(3);
    // Within 16 times its ledger: the chain's nodes then err by 2^-80 of
    // their rise at most, where a half ulp is 2^-53 of it.
    EXPECT_TRUE(soundAndTight("kCladdingLogRelativeError", bounds::kCladdingLogRelativeError, needed, 16 * needed));
}

TEST(ChainBounds, SurfaceLedger) {
    const mpq_class u = unit();
    // |10¹⁰·F′| on the fast path's domain, from a grid of whole degrees:
    // every point lies within half a degree of one, where F′ moves by at
    // most max|F″|/2 (F″ a quadratic: its largest |·| at an end or at its
    // vertex, 2650 °C). Two roundings in the bound.
    const mpq_class low = exact(bounds::kFastSumDomainLow), high = exact(bounds::kFastSumDomainHigh);
    const mpq_class curvatureMax = max(max(abs(curvature(low)), abs(curvature(high))), abs(curvature(mpq_class(2650))));
    mpq_class largest = 0;
    for (mpq_class x = low; x <= high; x += 1) largest = max(largest, abs(slope(x)));
    largest += curvatureMax / 2;
    const mpq_class slopeNeeded = largest / shrunk(2);
    EXPECT_TRUE(soundAndTight("kMaxScaledSlope", bounds::kMaxScaledSlope, slopeNeeded, 2 * slopeNeeded));

    // Per |lo|: the slope's error and 8u of |c| (its rounding, and the sums
    // of low parts it enters in H, in each residual and in the domain's
    // differences), |c| ≤ (F′ + its error)·|lo|·(1 + u).
    const mpq_class slopeError = exact(bounds::kMaxSlopeError);
    const mpq_class share = (slopeError + 8 * u * (exact(bounds::kMaxScaledSlope) + slopeError) * grown(1)) / shrunk(2);
    // The term at the largest |lo| (u·5005) below the side ceiling.
    const mpq_class largestLow = u * mpq_class(5005) * grown(1);
    EXPECT_TRUE(soundAndTight("kSurfaceSlopeShare", bounds::kSurfaceSlopeShare, share, sideCeiling() / largestLow));
    // One more rounding of F's low part, up to (γ₇ + γ₇γ₈)·Σ|terms|.
    const mpq_class lowPart =
        u * (gammaOf(7) + gammaOf(7) * gammaOf(8)) * exact(bounds::kMaxIntegralMagnitude) * grown(1) / shrunk(2);
    EXPECT_TRUE(soundAndTight("kSurfaceLowPartSlack", bounds::kSurfaceLowPartSlack, lowPart, sideCeiling()));

    // The side decisions: the guards ±2·cap beside −273.15 and T* exact as
    // the code computes them, and the cap above the |lo| + e of any T_s in
    // the model (u·5005 and a hair), or no surface would be decided.
    const ModelView& m = modelView();
    const double guard = 2 * bounds::kSurfaceErrorCap;
    EXPECT_EQ(exact(kAbsoluteZeroCelsius + guard), exact(kAbsoluteZeroCelsius) + exact(guard));
    EXPECT_EQ(exact(kAbsoluteZeroCelsius - guard), exact(kAbsoluteZeroCelsius) - exact(guard));
    EXPECT_EQ(exact(m.belowLimit - guard), exact(m.belowLimit) - exact(guard));
    EXPECT_EQ(exact(m.aboveLimit + guard), exact(m.aboveLimit) + exact(guard));
    EXPECT_GT(exact(kAbsoluteZeroCelsius), absoluteZero()) << "the double −273.15 must lie above −273.15";
    EXPECT_TRUE(soundAndTight("kSurfaceErrorCap", bounds::kSurfaceErrorCap, 2 * largestLow, pow2(-20)));
}

// ---- Evaluations against MPFR ----------------------------------------------------------

constexpr long kBits = 600;

mpq_class valueOf(const Enclosed& x) { return exact(x.value.hi) + exact(x.value.lo); }

// Whether x, when bounded, holds `value` (MPFR's, at 600 bits).
::testing::AssertionResult holds(const Enclosed& x, const mpq_class& value, BoundShare& worst) {
    if (!(x.error < std::numeric_limits<double>::infinity())) return ::testing::AssertionSuccess();
    const mpq_class reach = abs(value - valueOf(x));
    worst.see(reach, exact(x.error));
    if (reach <= exact(x.error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << x.value.hi << " + " << x.value.lo << " is off by 2^" << log2Of(reach)
                                         << ", beyond its error 2^" << log2Of(exact(x.error));
}

mpq_class logOf(const mpq_class& y) {
    mpfr_t x;
    mpfr_init2(x, kBits);
    mpfr_set_q(x, y.get_mpq_t(), MPFR_RNDN);
    mpfr_log(x, x, MPFR_RNDN);
    mpq_class out;
    mpfr_get_q(out.get_mpq_t(), x);
    mpfr_clear(x);
    return out;
}

TEST(ChainBounds, CladdingLogAgainstMpfr) {
    // Ratios at both ends of [1, 2], on and half a step from the table's
    // points, and random, as quotients R_co/R_ci of radii across the range.
    std::vector<double> ratios = {detail::nextUp(1.0),   1 + 0x1p-40, 1 + 1.0 / 256, 1 + 1.0 / 128,
                                  1 + 3.0 / 256,         1.136,       1.5,           1.5 + 1.0 / 256,
                                  detail::nextDown(2.0), 2.0};
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> anywhere(1, 2);
    for (int i = 0; i < 400; ++i) ratios.push_back(anywhere(random));
    BoundShare worst{"ln(R_co/R_ci)"};
    int bounded = 0;
    double lowShare = 0;
    for (const double ratio : ratios) {
        for (const double Rci : {4.18e-3, 1.0, 0x1p-900, 0x1p900}) {
            const double Rco = ratio * Rci;
            SCOPED_TRACE(::testing::Message() << "R_co " << Rco << " R_ci " << Rci);
            const Enclosed L = claddingLog(Rco, Rci);
            bounded += L.error < std::numeric_limits<double>::infinity();
            EXPECT_TRUE(holds(L, logOf(exact(Rco) / exact(Rci)), worst));
            // As the screened steps take it: the same value, its low part
            // within its share.
            const Enclosed parts = claddingLogUnnormalised(Rco, Rci);
            EXPECT_EQ(valueOf(parts), valueOf(L));
            EXPECT_LE(abs(exact(parts.value.lo)), exact(bounds::kCladdingLogLowShare) * exact(parts.value.hi));
            lowShare = std::max(lowShare, std::fabs(parts.value.lo) / parts.value.hi);
        }
    }
    std::printf("  the low part reaches %.3g of the logarithm's high part\n", lowShare / bounds::kCladdingLogLowShare);
    EXPECT_EQ(bounded, static_cast<int>(ratios.size()) * 4) << "every ratio in [1, 2] must have a bound";
}

// T_co, T_ci and T_s at 600 bits, as the exact path defines them.
std::array<mpq_class, 3> exactNodes(const ChainInputs& c) {
    mpfr_t a, sum, layer, t, pi;
    for (mpfr_t* v : {&a, &sum, &layer, &t, &pi}) mpfr_init2(*v, kBits);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpfr_set_d(a, c.q, MPFR_RNDN);
    if (c.linearPower) {
        mpfr_div(a, a, pi, MPFR_RNDN);
    } else {
        mpfr_mul_d(a, a, c.R, MPFR_RNDN);
        mpfr_mul_d(a, a, c.R, MPFR_RNDN);
    }
    mpfr_div_ui(a, a, 2, MPFR_RNDN);
    mpfr_set_zero(sum, 1);
    std::array<mpq_class, 3> out;
    for (int node = 0; node < 3; ++node) {
        if (node >= c.entry) {
            if (node == 1) {
                mpfr_set_d(layer, c.Rco, MPFR_RNDN);
                mpfr_div_d(layer, layer, c.Rci, MPFR_RNDN);
                mpfr_log(layer, layer, MPFR_RNDN);
                mpfr_div_d(layer, layer, c.kclad, MPFR_RNDN);
            } else {
                mpfr_set_d(layer, node == 0 ? c.Rco : c.R, MPFR_RNDN);
                mpfr_mul_d(layer, layer, node == 0 ? c.hfilm : c.hgap, MPFR_RNDN);
                mpfr_ui_div(layer, 1, layer, MPFR_RNDN);
            }
            mpfr_add(sum, sum, layer, MPFR_RNDN);
        }
        mpfr_mul(t, a, sum, MPFR_RNDN);
        mpfr_add_d(t, t, c.T, MPFR_RNDN);
        mpfr_get_q(out[node].get_mpq_t(), t);
    }
    for (mpfr_t* v : {&a, &sum, &layer, &t, &pi}) mpfr_clear(*v);
    return out;
}

// 10¹⁰·(q·R² or q′/π)/s at 600 bits.
mpq_class exactSource(const ChainInputs& c) {
    if (!c.linearPower) return exact(c.q) * exact(c.R) * exact(c.R) * 10000000000 / exact(c.s);
    mpfr_t pi;
    mpfr_init2(pi, kBits);
    mpfr_const_pi(pi, MPFR_RNDN);
    mpq_class p;
    mpfr_get_q(p.get_mpq_t(), pi);
    mpfr_clear(pi);
    return exact(c.q) * 10000000000 / (p * exact(c.s));
}

TEST(ChainBounds, NodesAndTheCentresEquationAgainstMpfr) {
    // Chains from each entry across and past the usual ranges: powers of
    // both signs from a trickle to far beyond melting, films, gaps and
    // claddings from poor to near perfect, surfaces from near absolute zero
    // to T*, factors from 2^-10 to 2^10.
    std::mt19937_64 random(12);
    std::uniform_real_distribution<double> unit01(0, 1);
    const auto logBetween = [&](double low, double high) {
        return std::exp(std::log(low) + (std::log(high) - std::log(low)) * unit01(random));
    };
    BoundShare nodeWorst{"T_co, T_ci, T_s"}, screenedWorst{"the same, screened"},
        equationWorst{"H from T_s's enclosure"};
    int equations = 0, screened = 0;
    for (int i = 0; i < 3000; ++i) {
        ChainInputs c{};
        c.linearPower = i % 2 == 0;
        c.q = (i % 5 == 0 ? -1 : 1) * (c.linearPower ? logBetween(1, 3e5) : logBetween(1e3, 3e10));
        c.R = logBetween(1e-4, 0.05);
        c.s = i % 4 == 0 ? 1 : logBetween(0x1p-10, 0x1p10);
        c.entry = i % 3;
        c.T = -273 + 1500 * unit01(random);
        c.Rci = c.R * (1 + logBetween(1e-6, 0.3));
        c.Rco = c.Rci * (1 + logBetween(1e-6, 0.99));
        c.hfilm = logBetween(10, 1e7);
        c.kclad = logBetween(0.1, 400);
        c.hgap = logBetween(10, 1e8);
        SCOPED_TRACE(::testing::Message() << "chain " << i);
        const std::array<Enclosed, 3> got = chainNodes(c);
        const std::array<mpq_class, 3> expected = exactNodes(c);
        for (int node = 0; node < 3; ++node) EXPECT_TRUE(holds(got[node], expected[node], nodeWorst)) << node;
        // The screened steps, where they are taken: each node normalised and
        // within its bound, T_s for the centre the same value.
        std::vector<Enclosed> surfaces{got[2]};
        if (const std::optional<ScreenedNodes> fast = screenedChainNodes(c)) {
            ++screened;
            for (int node = 0; node < 3; ++node) {
                const Enclosed& n = fast->nodes[node];
                EXPECT_TRUE(holds(n, expected[node], screenedWorst)) << node;
                EXPECT_EQ(n.value.hi, detail::twoSum(n.value.hi, n.value.lo).hi) << "normalised " << node;
            }
            EXPECT_EQ(valueOf(fast->surface), valueOf(fast->nodes[2]));
            EXPECT_EQ(fast->surface.error, fast->nodes[2].error);
            surfaces.push_back(fast->surface);
        }
        // H where the fast path forms it: T_s inside the model, the checked
        // steps' within the cap.
        for (const Enclosed& Ts : surfaces) {
            if (!(Ts.error <= 0x1p-30) || !(Ts.value.hi > -273 && Ts.value.hi < 5004)) continue;
            const Bounded eq = surfaceEquation(c, Ts);
            const mpq_class H = integral(expected[2]) + exactSource(c);
            EXPECT_TRUE(holds({eq.value, eq.error}, H, equationWorst));
            ++equations;
        }
    }
    EXPECT_GT(equations, 2000);
    EXPECT_GT(screened, 1000);
}

// A sum's one Fast2Sum is exact where its result keeps g = kSumCancellationShare
// of M = |x.hi| + |y.hi|: |s.hi| ≥ u(1 + u)²M/(1 − u(1 + u)²) suffices, and
// |v.hi| ≥ g·RN(M) gives |s.hi|·(1 + u(1 + u)²)(1 + u) ≥ (g(1 − u) − u(1 + u)³)·M.
TEST(ChainBounds, SumCancellationLedger) {
    const mpq_class u = unit();
    const mpq_class enough = u * grown(2) / (1 - u * grown(2));
    const mpq_class needed = (enough * (1 + u * grown(2)) * grown(1) + u * grown(3)) / shrunk(1);
    // Sums that keep 2^-44 of their operands, far closer than any chain's
    // nodes come to 0, keep their bound.
    EXPECT_TRUE(soundAndTight("kSumCancellationShare", bounds::kSumCancellationShare, needed, pow2(-44)));
}

// Sums that cancel, at and around the share they must keep: bounded,
// normalised and holding the exact sum, or unbounded. 1.5 − d for d a
// multiple of its ulp, low parts of both signs.
TEST(ChainBounds, SumsThatCancel) {
    const double g = bounds::kSumCancellationShare;
    struct Case {
        double kept;  // of M ≈ 3
        bool bounded;
    };
    for (const Case c : {Case{0x1p-20, true}, Case{4 * g, true}, Case{2 * g, true}, Case{g / 2, false},
                         Case{g / 8, false}, Case{0, false}}) {
        for (const double xlo : {0.0, 0x1p-54, -0x1.8p-54}) {
            for (const double ylo : {0.0, -0x1p-55, 0x1p-54}) {
                const Enclosed x{{1.5, xlo}, 0x1p-90}, y{{-(1.5 - 3 * c.kept), ylo}, 0x1p-90};
                SCOPED_TRACE(::testing::Message() << "kept " << c.kept << " lows " << xlo << " " << ylo);
                const Enclosed sum = plus(x, y);
                ASSERT_EQ(sum.error < std::numeric_limits<double>::infinity(), c.bounded);
                if (!c.bounded) continue;
                const mpq_class value = valueOf(sum), expected = valueOf(x) + valueOf(y);
                EXPECT_LE(abs(value - expected), exact(sum.error) - exact(x.error) - exact(y.error));
                EXPECT_EQ(exact(sum.value.hi), exact(detail::twoSum(sum.value.hi, sum.value.lo).hi)) << "normalised";
                EXPECT_LE(abs(exact(sum.value.lo)),
                          exact(detail::nextUp(std::fabs(sum.value.hi)) - std::fabs(sum.value.hi)) / 2);
            }
        }
    }
}

}  // namespace
}  // namespace rodtemp
