#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "bits.hpp"
#include "numeric/center_temperature.hpp"

namespace rodtemp {
namespace {

using testing::sameBits;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct RootsCase {
    const char* name;
    double q, R, Ts;
    Roots expected;  // order exact, values to 1e−6 (the parts ≈ 0 are residues ~1e−12)
};

TEST(CenterTemperatureRoots, OrderOfTheRoots) {
    const RootsCase cases[] = {
        {"typical rod", 1e8, 0.005, 300,
         {{{1799.251214, -2310.460882}, {404.673450, 0}, {6596.824123, 0}, {1799.251214, 2310.460882}}}},
        // The radicand of r₁ has imaginary part −0.0, which puts −i first.
        {"hot rod", 1e9, 0.005, 300,
         {{{1012.854518, -1926.234339}, {1012.854518, 1926.234339}, {6298.336192, 0}, {2275.954771, 0}}}},
        {"no source reproduces the surface", 0, 0.005, 300,
         {{{1837.547347, -2371.975002}, {300.000000, 0}, {6624.905306, 0}, {1837.547347, 2371.975002}}}},
        {"physical root first", 5e8, 0.006, 350,
         {{{1674.255552, 0}, {1270.578494, -1912.436678}, {6384.587459, 0}, {1270.578494, 1912.436678}}}},
        // h overflows the solver's intermediates to NaN before the resolvent
        // is formed: the roots of the NaN case.
        {"huge source", 1e300, 1, 0,
         {{{1675.748, -2148.882}, {1675.748, 2148.882}, {6525.003, 0}, {723.500, 0}}}},
        {"huge sink", -1e100, 1, 0,
         {{{1675.748, -2148.882}, {1675.748, 2148.882}, {6525.003, 0}, {723.500, 0}}}},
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

TEST(CenterTemperatureRoots, FixedBitsOfTheWorkedExample) {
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
    EXPECT_GT(temperatureIntegralSlope(std::nextafter(Tstar, 0.0)), -1e-12);
    EXPECT_LT(std::fabs(temperatureIntegralSlope(Tstar)), 1e-12);
}

// The root of F(T) = h for the quartic the program holds (its coefficients
// are the doubles nearest the decimal ones), by Newton's method in extended
// precision from a start next to it.
long double referenceRoot(long double T, long double h) {
    const long double a = -5e-10, b = 5.3e-06, c = -0.01822, d = 34.824;
    for (int i = 0; i < 20; ++i) {
        const long double f = (((a * T + b) * T + c) * T + d) * T - h;
        const long double slope = ((4 * a * T + 3 * b) * T + 2 * c) * T + d;
        T -= f / slope;
    }
    return T;
}

struct PhysicalCase {
    const char* name;
    double q, R, Ts;
    double approx;
};

TEST(CenterTemperature, AgreesWithAnExtendedPrecisionRoot) {
    const PhysicalCase cases[] = {
        {"typical rod", 1e8, 0.005, 300, 404.673450},
        {"hot rod, root at index 3", 1e9, 0.005, 300, 2275.954771},
        {"root at index 0", 5e8, 0.006, 350, 1674.255552},
        {"no source", 0, 0.005, 300, 300},
        {"heat sink", -1e8, 0.005, 300, 206.016397},
        {"cold surface", 1e8, 0.005, -200, -139.741353},
        {"near the conductor limit", 3.06e9, 0.0041, 700, 4953.801559},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> T = centerTemperature(c.q, c.R, c.Ts);
        ASSERT_TRUE(T.has_value());
        EXPECT_NEAR(*T, c.approx, std::fabs(c.approx) * 0.1 + 1e-6);
        // Newton in double cannot see past the rounding noise of F(T) − h in
        // Horner form, a few units in the last place of h (its partial sums
        // are of the size of h and larger); divided by the slope that is the
        // attainable accuracy in T. Allow four of those and one ulp of T.
        const double h = centerRightHandSide(c.q, c.R, c.Ts);
        const long double reference = referenceRoot(*T, h);
        const double noise = (std::nextafter(std::fabs(h), kInf) - std::fabs(h)) /
                             std::fabs(temperatureIntegralSlope(*T));
        const double ulpT = std::nextafter(std::fabs(*T), kInf) - std::fabs(*T);
        EXPECT_LE(std::fabs(*T - reference), 4 * noise + ulpT);
    }
}

TEST(CenterTemperature, RefinesFerrarisLastBits) {
    // The root of the quartic is 404.67344954377841759…; Ferrari gives …795.
    EXPECT_TRUE(sameBits(*centerTemperature(1e8, 0.005, 300), 404.67344954377842));
}

TEST(CenterTemperature, NoPhysicalSolution) {
    const struct {
        const char* name;
        double q, R, Ts;
    } cases[] = {
        {"NaN source", kNaN, 0.005, 300},
        {"NaN radius", 1e8, kNaN, 300},
        {"NaN surface", 1e8, 0.005, kNaN},
        {"infinite source", kInf, 0.005, 300},
        {"overflowing source", 1e300, 1, 0},
        {"surface beyond the conductor limit", 0, 0.005, 5100},
        {"surface below absolute zero", 0, 0.005, -300},
        {"centre beyond the conductor limit", 1e10, 0.005, 300},
        {"centre below absolute zero", -1e10, 0.01, 300},
        {"huge sink", -1e100, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(centerTemperature(c.q, c.R, c.Ts).has_value());
    }
}

TEST(CenterTemperature, StaysBelowTheLimitWhereTheRealRootsMerge) {
    const double Fstar = conductorLimitIntegral();
    for (double h : {Fstar, std::nextafter(Fstar, 0.0), Fstar - 1e-6, Fstar - 1}) {
        SCOPED_TRACE(h);
        const std::optional<double> T = temperatureWhereIntegralIs(h);
        ASSERT_TRUE(T.has_value());
        EXPECT_LE(*T, conductorLimitTemperature());
        EXPECT_GT(*T, 4900);
    }
    EXPECT_FALSE(temperatureWhereIntegralIs(std::nextafter(Fstar, kInf)).has_value());
}

}  // namespace
}  // namespace rodtemp
