// The culture of the page's numbers, in either of its modules: chosen by
// the page's script from the browser's language or ?locale=, its symbols
// from the table of the desktop ICU's symbols (text/culture_stored.cpp).
#include "page_culture.hpp"

#include <emscripten/emscripten.h>

#include <string>

namespace {
rodtemp::text::NumberCulture culture = rodtemp::text::cultureForLocale("");
std::string symbols;
}  // namespace

const rodtemp::text::NumberCulture& pageCulture() { return culture; }

// Reads and shows numbers in the culture of `locale` (a language tag or a
// POSIX name; empty for the C locale's root culture). Returns the culture's
// decimal separator, group separator, plus sign, minus sign, NaN and
// infinity texts, separated by U+001F.
extern "C" EMSCRIPTEN_KEEPALIVE const char* rodtemp_use_culture(const char* locale) {
    culture = rodtemp::text::cultureForLocale(locale);
    symbols.clear();
    for (const std::string* text : {&culture.decimalSeparator, &culture.groupSeparator, &culture.plusSign,
                                    &culture.minusSign, &culture.nanText, &culture.infinityText}) {
        if (!symbols.empty()) symbols += '\x1f';
        symbols += *text;
    }
    return symbols.c_str();
}
