#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bits.hpp"
#include "numeric/equation/complex.hpp"
#include "numeric/equation/temperature_polynomial.hpp"

namespace rodtemp {
namespace {

using testing::sameBits;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ExactCase {
    const char* name;
    Complex actual;
    Complex expected;
};

TEST(Complex, ExactResultsAndSpecialValues) {
    const ExactCase cases[] = {
        {"square root of 4", sqrtn({4, 0}, 2), {2, 0}},
        {"root of zero is zero", sqrtn({0, 0}, 3), {0, 0}},
        {"root of NaN modulus is zero", sqrtn({kNaN, 0}, 2), {0, 0}},
        // The angle is 0 and sin 0 · ∞ is NaN: no special path for reals.
        {"square root of +inf", sqrtn({kInf, 0}, 2), {kInf, kNaN}},
        {"divide by zero, a divisor with both parts zero", Complex(1, 0) / Complex(0, 0), {kInf, kNaN}},
        {"divisor with NaN part", Complex(3, 4) / Complex(kNaN, 0), {kNaN, kNaN}},
        {"divisor with NaN imaginary part", Complex(3, 4) / Complex(1, kNaN), {kNaN, kNaN}},
        // A divisor with the smaller imaginary part, the quartic's leading
        // coefficient as Ferrari's normalisation meets it; the quotient's
        // imaginary part is −(1·w)/den = −0.0.
        {"tiny negative divisor", Complex(1, 0) / Complex(polynomial::a, 0), {-1999999999.9999998, -0.0}},
        {"infinite divisor gives zero", Complex(1, 1) / Complex(kInf, 1), {0, 0}},
        {"both infinite: Smith's w is NaN", Complex(1, 1) / Complex(kInf, kInf), {kNaN, kNaN}},
        {"pure imaginary divisor, the smaller real part", Complex(2, 4) / Complex(0, 2), {2, -1}},
        {"plain product, no infinity recovery", Complex(kInf, 0) * Complex(kInf, 0), {kInf, kNaN}},
        {"negation keeps signed zeros apart", -Complex(0.0, -0.0), {-0.0, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(sameBits(c.actual, c.expected));
    }
}

TEST(Complex, SelfAssignmentReadsTheOperandFirst) {
    Complex z{3, 4};
    z *= z;
    EXPECT_TRUE(sameBits(z, {-7, 24}));
    Complex w{3, 4};
    w /= w;
    EXPECT_TRUE(sameBits(w, {1, 0}));
}

TEST(Complex, PrincipalRootsFollowTheSignedZero) {
    // atan2 sees the sign of a zero imaginary part: −4 + 0i has angle π and
    // −4 − 0i has −π, so the two square roots are conjugates. The real part is
    // the rounding residue of cos(π/2), not zero.
    const Complex up = sqrtn({-4, 0.0}, 2);
    const Complex down = sqrtn({-4, -0.0}, 2);
    EXPECT_NEAR(up.re, 1.2246467991473532e-16, 1e-30);
    EXPECT_EQ(up.im, 2.0);
    EXPECT_TRUE(sameBits(down, {up.re, -up.im}));

    // The principal cube root of −8 is 1 + √3·i, not −2.
    const Complex cube = sqrtn({-8, 0}, 3);
    EXPECT_NEAR(cube.re, 1.0, 4e-16);
    EXPECT_NEAR(cube.im, std::sqrt(3.0), 4e-16);
}

TEST(Complex, NormIsTheSquaredModulus) {
    EXPECT_EQ(norm({3, 4}), 25.0);
    // No overflow protection: the squared modulus overflows where hypot would not.
    EXPECT_EQ(norm({1e200, 0}), kInf);
}

}  // namespace
}  // namespace rodtemp
