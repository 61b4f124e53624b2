#pragma once
// The culture plug-in's interface: a locale's number conventions from ICU's
// CLDR data, in a shared object that rodtemp-cli loads for --locale alone,
// so that no other run maps ICU's libraries (they cost more to load than
// the rest of the tool does to run).
//
// Plain C across the boundary: rodtemp-cli carries its own copy of the C++
// runtime (linked statically, for its start) and the plug-in uses the
// shared one, so no C++ object, allocation or exception passes between them.

#include <cstddef>
#include <cstring>
#include <string>

#include "text/culture.hpp"

extern "C" {
// A culture's texts, each NUL-terminated UTF-8.
struct rodtemp_culture_texts {
    char name[256];
    char decimal_separator[32];
    char group_separator[32];
    char plus_sign[32];
    char minus_sign[32];
    char nan[64];
    char infinity[32];
    char negative_infinity[64];
};

// 1 with `out` filled when ICU knows the locale, 0 when it does not, −1 when
// its texts do not fit or ICU failed.
using rodtemp_culture_fn = int(const char* locale, rodtemp_culture_texts* out);
}

namespace rodtemp::cli {

// The name of the function above. A changed interface gets a new name, so
// that a plug-in of another version is refused rather than misread.
inline constexpr const char* kCultureSymbol = "rodtemp_culture_v2";

namespace culture_texts {

// `text` into `field` with its NUL; false if it does not fit.
template <std::size_t N>
bool put(char (&field)[N], const std::string& text) {
    if (text.size() >= N) return false;
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

inline bool fromCulture(const text::NumberCulture& c, rodtemp_culture_texts& out) {
    return put(out.name, c.name) && put(out.decimal_separator, c.decimalSeparator) &&
           put(out.group_separator, c.groupSeparator) && put(out.plus_sign, c.plusSign) &&
           put(out.minus_sign, c.minusSign) && put(out.nan, c.nanText) && put(out.infinity, c.infinityText) &&
           put(out.negative_infinity, c.negativeInfinityText);
}

inline text::NumberCulture toCulture(const rodtemp_culture_texts& t) {
    return {t.name, t.decimal_separator, t.group_separator,  t.plus_sign, t.minus_sign,
            t.nan,  t.infinity,          t.negative_infinity};
}

}  // namespace culture_texts
}  // namespace rodtemp::cli
