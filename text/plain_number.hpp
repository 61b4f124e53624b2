#pragma once
// Numbers in the C locale, for scripts: read with std::from_chars (correctly
// rounded) and written in the shortest text that reads back to the same double.

#include <cstddef>
#include <string>
#include <string_view>

#include "number_error.hpp"

namespace rodtemp::text {

// The whole text, but for white space around it, must be one number as
// std::from_chars reads it (decimal or exponent notation, nan, inf,
// infinity), optionally after one '+'. A value too large for a double is an
// error; one too small in magnitude reads as a zero of its sign. White space
// and small values follow the window's rules, so that the two readers agree
// on every text both accept.
NumberResult parsePlainNumber(std::string_view text);

// Appends the shortest round-trip text of v (nan, inf, -inf, -0 included),
// byte for byte what the plain std::to_chars(first, last, v) writes.
void appendShortest(std::string& out, double v);
// The same text written at `out`, which must have kShortestRoom bytes of
// room (the text takes at most 24; the rest is scratch); returns its end.
inline constexpr std::size_t kShortestRoom = 48;
char* writeShortest(char* out, double v);
std::string formatShortest(double v);

}  // namespace rodtemp::text
