#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bits.hpp"
#include "numeric/equation/ferrari.hpp"
#include "numeric/equation/temperature_polynomial.hpp"

namespace rodtemp {
namespace {

using testing::sameBits;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// What the caller left in the array; the double-root case must not touch it.
constexpr Complex kSentinel{-123.5, 456.25};

Roots solve(Complex a, Complex b, Complex c, Complex d, Complex e) {
    Roots x{kSentinel, kSentinel, kSentinel, kSentinel};
    Ferrari(x, a, b, c, d, e);
    return x;
}

struct ApproxCase {
    const char* name;
    Complex a, b, c, d, e;
    Roots expected;  // in the solver's order
    double tolerance;
};

// Each row is a polynomial built from known roots; the order is the solver's
// own and is exact, the values are within the stated tolerance.
TEST(Ferrari, RootsComeInTheSolversOrder) {
    const ApproxCase cases[] = {
        // (z−1)(z−2)(z−3)(z−4): resolvent y = 14 wins (m = 256), s ≈ 4.
        {"four real roots", 1, -10, 35, -50, 24, {{{2, 0}, {1, 0}, {4, 0}, {3, 0}}}, 1e-14},
        // z⁴ − 1: y₁ = 2i and y₂ = −2i tie, the earlier one stays.
        {"fourth roots of unity", 1, 0, 0, 0, -1, {{{0, -1}, {-1, 0}, {1, 0}, {0, 1}}}, 1e-15},
        {"normalised leading coefficient", 2, 0, 0, 0, -2, {{{0, -1}, {-1, 0}, {1, 0}, {0, 1}}}, 1e-15},
        // (z² + 1)² stays in the general case; double roots cost half the digits.
        {"squared quadratic", 1, 0, 2, 0, 1, {{{0, -1}, {0, -1}, {0, 1}, {0, 1}}}, 1e-8},
        // The temperature polynomial with a NaN or infinite constant term:
        // y = c/3 and the roots no longer depend on e.
        {"NaN constant term",
         polynomial::a,
         polynomial::b,
         polynomial::c,
         polynomial::d,
         kNaN,
         {{{1675.748, -2148.882}, {1675.748, 2148.882}, {6525.003, 0}, {723.500, 0}}},
         1e-3},
        {"infinite constant term",
         polynomial::a,
         polynomial::b,
         polynomial::c,
         polynomial::d,
         std::numeric_limits<double>::infinity(),
         {{{1675.748, -2148.882}, {1675.748, 2148.882}, {6525.003, 0}, {723.500, 0}}},
         1e-3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Roots x = solve(c.a, c.b, c.c, c.d, c.e);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(x[i].re, c.expected[i].re, c.tolerance);
            EXPECT_NEAR(x[i].im, c.expected[i].im, c.tolerance);
        }
    }
}

TEST(Ferrari, NormalisationGivesIdenticalBits) {
    const Roots once = solve(1, 0, 0, 0, -1);
    const Roots twice = solve(2, 0, 0, 0, -2);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(sameBits(once[i], twice[i])) << i;
}

TEST(Ferrari, SquaredQuadraticKeepsTheSignPattern) {
    // The residues of (z² + 1)² are ±7.8e−9 in a fixed pattern.
    const Roots x = solve(1, 0, 2, 0, 1);
    EXPECT_GT(x[0].re, 0);
    EXPECT_LT(x[1].re, 0);
    EXPECT_GT(x[2].re, 0);
    EXPECT_LT(x[3].re, 0);
    EXPECT_NEAR(std::fabs(x[0].re), 7.8e-9, 1e-9);
}

struct DoubleRootCase {
    const char* name;
    Complex a, b, c, d, e;
    Complex x0, x1;
};

TEST(Ferrari, DoubleRootCaseWritesOnlyTheFirstTwo) {
    const DoubleRootCase cases[] = {
        {"(z − 1)⁴", 1, -4, 6, -4, 1, {1, 0}, {1, -0.0}},
        {"z⁴ = 0", 1, 0, 0, 0, 0, {0, 0}, {-0.0, -0.0}},
        {"a = 0 makes every coefficient NaN", 0, 1, 2, 3, 4, {kNaN, kNaN}, {kNaN, kNaN}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Roots x = solve(c.a, c.b, c.c, c.d, c.e);
        EXPECT_TRUE(sameBits(x[0], c.x0));
        EXPECT_TRUE(sameBits(x[1], c.x1));
        EXPECT_TRUE(sameBits(x[2], kSentinel));
        EXPECT_TRUE(sameBits(x[3], kSentinel));
    }
}

}  // namespace
}  // namespace rodtemp
