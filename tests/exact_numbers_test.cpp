// 64-bit integers enter GMP whole, whatever the width of long.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "numeric/exact/exact_numbers.hpp"

namespace rodtemp {
namespace {

TEST(ExactNumbers, IntegersKeepAllSixtyFourBits) {
    const struct {
        std::uint64_t value;
        const char* decimal;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {0xffffffffu, "4294967295"},
        {std::uint64_t{1} << 32, "4294967296"},
        {(std::uint64_t{1} << 32) + 1, "4294967297"},
        {199999999999999999, "199999999999999999"},  // 2·10^17 − 1, twice the digits of a decimal boundary
        {std::uint64_t{1} << 63, "9223372036854775808"},
        {0xfffffffffffffffeu, "18446744073709551614"},
        {0xffffffffffffffffu, "18446744073709551615"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detail::exactInteger(c.value).get_str(), c.decimal);
    }
}

}  // namespace
}  // namespace rodtemp
