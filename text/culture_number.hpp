#pragma once
// Numbers as a person types and reads them, in a given culture.

#include <cstdint>
#include <string>
#include <string_view>

#include "culture.hpp"
#include "number_error.hpp"

namespace rodtemp::text {

// Reads a double from UTF-8 text: optional white space around; an optional
// leading plus or minus sign of the culture (or an ASCII one); digits with at
// most one decimal separator, and group separators between whole groups of
// the integer part (a first group of one to three digits that is not a lone
// 0, then groups of exactly three), which are ignored; an optional exponent (e or E, optional sign,
// digits). The culture's NaN and infinity texts give those values. A plain
// space stands for a no-break space (U+00A0, U+202F) in any culture text,
// since users cannot type those. A value too large is an error; one too small
// in magnitude reads as a zero of its sign.
NumberResult parseNumber(std::string_view text, const NumberCulture& culture);

// The same, with `scratch` for its working text: a caller reading many
// numbers allocates once instead of for every long one. After a success it
// holds the number as plain C-locale text (nan, inf and -inf included), the
// exact decimal that was rounded.
NumberResult parseNumber(std::string_view text, const NumberCulture& culture, std::string& scratch);

// describe(error), and for a misplaced group separator that some cultures
// use for decimals (a point or a comma), what this culture writes decimals
// with.
std::string describe(NumberError error, const NumberCulture& culture);

// The general 15-digit form: 15 significant digits with trailing zeros
// dropped; fixed notation for decimal exponents −4 to 14, otherwise mantissa,
// E, sign and at least two exponent digits (1E+15, 1.5E-05); the culture's
// separator, signs and NaN and infinity texts; negative zero shows as 0.
std::string formatNumber(double value, const NumberCulture& culture);

// The same form for a number given by its significant digits,
// ±digits·10^exponent with digits below 10^15: the correctly rounded digits of
// a value no double holds, such as the exact centre temperature. Zero digits
// show as 0, whatever the sign.
std::string formatNumber(bool negative, std::uint64_t digits, int exponent, const NumberCulture& culture);

// That text appended to `out`, which allocates nothing once `out` has room.
void appendNumber(std::string& out, bool negative, std::uint64_t digits, int exponent, const NumberCulture& culture);

}  // namespace rodtemp::text
