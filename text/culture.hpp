#pragma once
// Number conventions of a culture, from ICU's CLDR data. All texts are UTF-8.

#include <string>
#include <string_view>

namespace rodtemp::text {

struct NumberCulture {
    std::string name;  // ICU locale id; empty for the root locale
    std::string decimalSeparator;
    std::string groupSeparator;
    std::string plusSign;
    std::string minusSign;
    std::string nanText;
    std::string infinityText;
    std::string negativeInfinityText;  // minus sign followed by the infinity text
};

// The culture of a POSIX locale name such as "ru_RU", "ru_RU.UTF-8" or "de";
// the encoding and modifier are ignored, and "C", "POSIX" or "" give ICU's
// root locale (a point for decimals, a comma for groups).
NumberCulture cultureForLocale(std::string_view localeName);

// Whether ICU has data of its own for the locale (not only a fallback to root).
bool isKnownLocale(std::string_view localeName);

// The locale name the process environment selects for numbers: LC_ALL, then
// LC_NUMERIC, then LANG, the first that is set and non-empty.
std::string numericLocaleFromEnvironment();

NumberCulture cultureFromEnvironment();

}  // namespace rodtemp::text
