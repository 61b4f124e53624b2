// What the WebAssembly build computes in place of the processor's fma and of
// MPFR's π, held against them here, natively: the split-product fma gives
// the processor's bits, and Machin's bracket of π holds MPFR's π and
// narrows as fast.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "numeric/exact/fused_multiply_add.hpp"
#include "numeric/exact/log_bracket.hpp"
#include "numeric/exact/pi_bracket.hpp"

namespace {
using rodtemp::detail::emulatedFusedMultiplyAdd;
using rodtemp::detail::emulatedProductError;

std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }

// Random triples in the regimes the core meets and around the guards:
// products near c's size and opposite (cancellation, ties, roundings to
// odd), across the exponent range, and any bit pattern at all.
struct Triples {
    std::mt19937_64 random{20240611};
    double any() {
        double x;
        do x = std::bit_cast<double>(random());
        while (std::isnan(x));
        return x;
    }
    double around(int low, int high) {
        const double m = std::uniform_real_distribution<double>(1, 2)(random);
        const int e = std::uniform_int_distribution<int>(low, high)(random);
        return std::ldexp(random() % 2 ? m : -m, e);
    }
    void next(double& a, double& b, double& c) {
        switch (random() % 5) {
            case 0:
                a = around(-60, 60), b = around(-60, 60);
                c = -a * b * (1 + std::ldexp(static_cast<double>(random() % 1024) - 512, -60));
                break;
            case 1:
                a = around(-600, 600), b = around(-600, 600), c = around(-1100, 1100);
                break;
            case 2:
                // Short significands: exact products and sums, ties.
                a = std::ldexp(static_cast<double>(random() % (1 << 27)), -20);
                b = std::ldexp(static_cast<double>(random() % (1 << 27)), -20);
                c = std::ldexp(static_cast<double>(random() % (1 << 30)), -(static_cast<int>(random() % 60)));
                break;
            case 3:
                // A subnormal or huge operand, the product still in range.
                a = std::bit_cast<double>(random() % (std::uint64_t{1} << 52)) * (random() % 2 ? 1 : -1);
                b = around(130, 180), c = around(-920, -860);
                if (random() % 2) a = around(990, 1023), b = around(-1000, -40);
                break;
            default:
                a = any(), b = any(), c = any();
        }
    }
};

TEST(SplitProductFma, GivesTheProcessorsBits) {
    Triples triples;
    for (int i = 0; i < 20'000'000; ++i) {
        double a, b, c;
        triples.next(a, b, c);
        const double p = a * b;
        ASSERT_EQ(bitsOf(emulatedFusedMultiplyAdd(a, b, c)), bitsOf(std::fma(a, b, c)))
            << std::hexfloat << a << " " << b << " " << c;
        ASSERT_EQ(bitsOf(emulatedProductError(a, b, p)), bitsOf(std::fma(a, b, -p))) << std::hexfloat << a << " " << b;
    }
}

TEST(SplitProductFma, EdgesTakeTheLibrary) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[][3] = {
        {0, 5, -0.0},
        {-0.0, 5, 0},
        {1e300, 1e300, -inf},
        {1e300, 1e10, 1},
        {0x1p996, 3, 1},
        {0x1p-600, 0x1p-500, 0},
        {5e-324, 0.5, 0},
        {nan, 1, 1},
        {inf, 0, 1},
        {1, 1, -1},
        {0x1p-450, 0x1p-450, 0x1p-900},
        {3, 0x1.5555555555555p-2, -1},
        {0x1p500, 0x1p500, -0x1p1000},
        {0x1.8p-1073, 0x1.fffffffffffffp+200, 0x1p-870},
        {0x1.fffffffffffffp+1023, 0x1p-100, 1},
        {0x1p997, 0x1p3, 0},
        // Non-zero values too small for any double: zeros of their sign.
        {-1.3148568877699898e-262, 1.4232157804646456e-76, 0},
        {-0x1p-600, 0x1p-500, 0x1p-1074},
        {0x1.0000000000001p-500, 0x1p-500, -0x1p-1000},
        {-0x1.0000000000001p-500, 0x1p-500, 0x1p-1000},
    };
    for (const auto& [a, b, c] : cases) {
        const double expected = std::fma(a, b, c);
        const double got = emulatedFusedMultiplyAdd(a, b, c);
        EXPECT_TRUE(bitsOf(got) == bitsOf(expected) || (std::isnan(got) && std::isnan(expected)))
            << std::hexfloat << a << " " << b << " " << c;
        const double p = a * b;
        const double error = emulatedProductError(a, b, p);
        EXPECT_TRUE(bitsOf(error) == bitsOf(std::fma(a, b, -p)) || std::isnan(error)) << std::hexfloat << a << " " << b;
    }
}

TEST(MachinPi, BracketsMpfrsPiAsTightly) {
    for (const long bits : {64L, 128L, 256L, 1024L, 8192L}) {
        const auto [low, high] = rodtemp::detail::piBracket(bits);
        mpfr_t pi;
        mpfr_init2(pi, bits + 64);
        mpfr_const_pi(pi, MPFR_RNDN);
        mpq_class close;
        mpfr_get_q(close.get_mpq_t(), pi);
        mpfr_clear(pi);
        // π lies within 2^-(bits + 64) of `close`; the bracket holds that
        // neighbourhood and is narrower than 2^-bits.
        const mpq_class margin = mpq_class(1) / (mpz_class(1) << (bits + 63));
        EXPECT_LT(low, close - margin) << bits;
        EXPECT_GT(high, close + margin) << bits;
        EXPECT_LT(high - low, mpq_class(1) / (mpz_class(1) << bits)) << bits;
    }
}

// The cladding's ln(R_co/R_ci), and any other ratio: above and below 1,
// across powers of two, from doubles as the radii are.
TEST(AtanhLog, BracketsMpfrsLogAsTightly) {
    for (const double y : {4.75 / 4.18, 1.0000000000000002, 1.5, 2.0, 3.0, 1e6 / 3, 0.125, 0.7, 1e-300}) {
        for (const long bits : {64L, 256L, 2048L}) {
            const mpq_class exact(y);
            const auto [low, high] = rodtemp::detail::logBracket(exact, bits);
            mpfr_t x;
            mpfr_init2(x, bits + 64);
            mpfr_set_q(x, exact.get_mpq_t(), MPFR_RNDN);
            mpfr_log(x, x, MPFR_RNDN);
            mpq_class close;
            mpfr_get_q(close.get_mpq_t(), x);
            mpfr_clear(x);
            // ln y lies within 2^-(bits + 60) of `close` (|ln y| < 2^10).
            const mpq_class margin = mpq_class(1) / (mpz_class(1) << (bits + 50));
            EXPECT_LT(low, close - margin) << y << " " << bits;
            EXPECT_GT(high, close + margin) << y << " " << bits;
            EXPECT_LT(high - low, mpq_class(1) / (mpz_class(1) << bits)) << y << " " << bits;
        }
    }
}

}  // namespace
