#pragma once
// Doubles as an ordered grid: each finite double has an integer key, and
// neighbouring doubles have neighbouring keys, −0 and +0 sharing 0. Searches
// over doubles step and bisect on keys.

#include <bit>
#include <cstdint>
#include <limits>

namespace rodtemp::detail {

inline std::int64_t keyOf(double x) {
    const auto bits = std::bit_cast<std::int64_t>(x);
    return bits < 0 ? -(bits & std::numeric_limits<std::int64_t>::max()) : bits;
}
inline double doubleOf(std::int64_t key) { return key < 0 ? -std::bit_cast<double>(-key) : std::bit_cast<double>(key); }
inline bool isEven(double x) { return (std::bit_cast<std::uint64_t>(x) & 1) == 0; }
inline double nextUp(double x) { return doubleOf(keyOf(x) + 1); }
inline double nextDown(double x) { return doubleOf(keyOf(x) - 1); }

// The exponent field of a double's bits.
inline constexpr std::uint64_t kExponentBits = 0x7ff0000000000000;
// 2^⌊log₂|x|⌋ for a normal x.
inline double binadeOf(double x) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & kExponentBits); }
// Half the gap between neighbouring doubles of the binade [b, 2b), per b.
inline constexpr double kHalfGapPerBinade = 0x1p-53;

}  // namespace rodtemp::detail
