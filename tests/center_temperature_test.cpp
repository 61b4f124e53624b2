#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "bits.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/domain.hpp"

namespace rodtemp {
namespace {

using testing::sameBits;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct RootsCase {
    const char* name;
    double q, R, Ts;
    Roots expected;  // order exact; values within 1e−3 (the parts ≈ 0 are residues ~1e−12)
};

TEST(CenterTemperatureRoots, OrderOfTheRoots) {
    const RootsCase cases[] = {
        {"typical rod",
         1e8,
         0.005,
         300,
         {{{1799.251214, -2310.460882}, {404.673450, 0}, {6596.824123, 0}, {1799.251214, 2310.460882}}}},
        // The radicand of r₁ has imaginary part −0.0, which puts −i first.
        {"hot rod",
         1e9,
         0.005,
         300,
         {{{1012.854518, -1926.234339}, {1012.854518, 1926.234339}, {6298.336192, 0}, {2275.954771, 0}}}},
        {"no source reproduces the surface",
         0,
         0.005,
         300,
         {{{1837.547347, -2371.975002}, {300.000000, 0}, {6624.905306, 0}, {1837.547347, 2371.975002}}}},
        {"physical root first",
         5e8,
         0.006,
         350,
         {{{1674.255552, 0}, {1270.578494, -1912.436678}, {6384.587459, 0}, {1270.578494, 1912.436678}}}},
        // h overflows the solver's intermediates to NaN before the resolvent
        // is formed: the roots of the NaN case.
        {"huge source", 1e300, 1, 0, {{{1675.748, -2148.882}, {1675.748, 2148.882}, {6525.003, 0}, {723.500, 0}}}},
        {"huge sink", -1e100, 1, 0, {{{1675.748, -2148.882}, {1675.748, 2148.882}, {6525.003, 0}, {723.500, 0}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Roots x = centerTemperatureRoots(c.q, c.R, c.Ts);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(x[i].re, c.expected[i].re, 1e-3);
            EXPECT_NEAR(x[i].im, c.expected[i].im, 1e-3);
        }
    }
}

TEST(CenterTemperatureRoots, FixedBitsOfTheTypicalRod) {
    const Roots x = centerTemperatureRoots(1e8, 0.005, 300);
    EXPECT_TRUE(sameBits(x[1].re, 404.6734495437795));
    // The sign of each zero imaginary part decides the order of the pairs.
    const Roots hot = centerTemperatureRoots(1e9, 0.005, 300);
    EXPECT_LT(hot[0].im, 0);
    EXPECT_GT(hot[1].im, 0);
}

TEST(CenterTemperatureRoots, OverflowReachesTheDoubleRootCase) {
    // For h between about 2.1e93 and 8.8e137, atan2(∞, ∞) = π/4 leads to the
    // double-root case: entries 2 and 3 keep the zeros they were given.
    const Roots x = temperatureRootsFor(1e100);
    EXPECT_TRUE(sameBits(x[2], {0, 0}));
    EXPECT_TRUE(sameBits(x[3], {0, 0}));
    // A large h that does not overflow still has roots of order h^(1/4).
    const Roots big = temperatureRootsFor(1e200);
    EXPECT_GT(std::fabs(big[0].re) + std::fabs(big[0].im), 1e67);
}

TEST(ConductorLimit, WhereTheSlopeVanishes) {
    const double Tstar = conductorLimitTemperature();
    EXPECT_NEAR(Tstar, 5004.5085, 1e-3);
    EXPECT_NEAR(conductorLimitIntegral(), 68620.28, 1e-2);
    EXPECT_GT(conductivityIntegralSlope(std::nextafter(Tstar, 0.0)), -1e-12);
    EXPECT_LT(std::fabs(conductivityIntegralSlope(Tstar)), 1e-12);
}

// Each rod without an answer, and the reason every front end gives for it.
TEST(CenterTemperature, NoPhysicalSolution) {
    using enum NoSolutionReason;
    const struct {
        const char* name;
        double q, R, Ts;
        NoSolutionReason reason;
    } cases[] = {
        {"NaN source", kNaN, 0.005, 300, notFinite},
        {"NaN radius", 1e8, kNaN, 300, notFinite},
        {"NaN surface", 1e8, 0.005, kNaN, notFinite},
        {"infinite source", kInf, 0.005, 300, notFinite},
        {"overflowing source", 1e300, 1, 0, centreBeyondConductor},
        {"surface beyond the conductor limit", 0, 0.005, 5100, surfaceBeyondConductor},
        {"surface just past the conductor limit", 0, 0.005, std::nextafter(hottestSurfaceTemperature(), kInf),
         surfaceBeyondConductor},
        {"surface below absolute zero", 0, 0.005, -300, surfaceBelowAbsoluteZero},
        {"surface just below absolute zero", 0, 0.005, std::nextafter(kAbsoluteZeroCelsius, -kInf),
         surfaceBelowAbsoluteZero},
        {"centre beyond the conductor limit", 1e10, 0.005, 300, centreBeyondConductor},
        {"centre below absolute zero", -1e10, 0.01, 300, centreBelowAbsoluteZero},
        {"huge sink", -1e100, 1, 0, centreBelowAbsoluteZero},
        {"negative radius", 1e8, -0.005, 300, negativeRadius},
        {"negative radius, no source", 0, -0.005, 300, negativeRadius},
        {"radius whose square overflows", 1e8, 1e200, 300, centreBeyondConductor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(centerTemperature(c.q, c.R, c.Ts).has_value());
        EXPECT_EQ(noSolutionReason(c.q, c.R, c.Ts), c.reason);
    }
    EXPECT_EQ(noSolutionReason(25e3, 0, 400, true), noRadius);
    EXPECT_EQ(noSolutionReason(1e8, 0.005, 300), none);
}

// T* is irrational: the double nearest it lies just below it, so that
// surface is answered (as itself, with no source), and the next one up is not.
TEST(ConductorLimit, TheHottestSurfaceIsTheDoubleNearestTheLimit) {
    const double hottest = hottestSurfaceTemperature();
    EXPECT_TRUE(sameBits(hottest, 5004.5084989859915));
    EXPECT_TRUE(sameBits(hottest, conductorLimitTemperature()));
    EXPECT_TRUE(sameBits(centerTemperature(0, 0.005, hottest).value_or(kNaN), hottest));
}

}  // namespace
}  // namespace rodtemp
