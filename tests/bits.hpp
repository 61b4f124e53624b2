#pragma once
// Bit-level comparison of doubles: the solver's results are fixed to the last
// bit, the sign of zero included, so tests compare patterns, not values.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "numeric/equation/complex.hpp"

namespace rodtemp::testing {

inline std::string hexfloat(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%a", v);
    return buffer;
}

// NaNs match each other whatever their sign and payload, which IEEE leaves open.
inline ::testing::AssertionResult sameBits(double actual, double expected) {
    if ((std::isnan(actual) && std::isnan(expected)) ||
        std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << hexfloat(actual) << " (" << actual << "), expected "
                                         << hexfloat(expected) << " (" << expected << ")";
}

inline ::testing::AssertionResult sameBits(Complex actual, Complex expected) {
    auto re = sameBits(actual.re, expected.re);
    auto im = sameBits(actual.im, expected.im);
    if (re && im) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "re: " << re.message() << "; im: " << im.message();
}

}  // namespace rodtemp::testing
