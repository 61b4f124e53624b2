// The fast path's evaluations against exact values on adversarial arguments:
// 10¹⁰·F by compensated Horner with either sum (the same bits inside the
// Fast2Sum domain), its slope in double, the source terms, H and the
// residual G(t) of rods at the extremes of every input (a conductivity
// factor's among them), and the steps to midpoints. Each error must lie
// within the bound the code attaches to it; the largest share of its bound
// any reaches is printed, as a measure of how much the derivations leave in
// practice. The answers other than a temperature: answer_enclosure_errors_test.cpp.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/conductivity_integral.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/exact/ordered_grid.hpp"
#include "proof_arithmetic.hpp"

namespace rodtemp {
namespace {

using namespace testing::proofs;
using namespace testing::proofs::constants;
using detail::DoubleDouble;
using detail::nextDown;
using detail::nextUp;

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
    BoundShare integralShare{"1e10 F by compensated Horner"}, slopeShare{"1e10 F' by Horner"};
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
    BoundShare sourceShare{"source term"}, equationShare{"H"}, residualShare{"G(t)"};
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
    BoundShare lowShare{"step's low part (of 2u |hi|)"}, errorShare{"step's error"};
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

}  // namespace
}  // namespace rodtemp
