/*
 * Turns a POSIX locale name into the symbols for writing and reading numbers, taken from ICU. A
 * name is first cut down to an ICU id, where an empty id stands for the root locale throughout;
 * the id then selects the symbol table, whose entries are copied out as UTF-8. The environment
 * lookup only picks a name and feeds it through the same path.
 */
#include "culture.hpp"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>

namespace rodtemp::text {

namespace {
// With no '.' or '@' in the name, find_first_of gives npos and substr keeps all of it;
// "de_DE.UTF-8" becomes "de_DE".
std::string icuLocaleId(std::string_view posixName) {
    const std::string_view base = posixName.substr(0, posixName.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX") return {};
    return std::string(base);
}

icu::Locale icuLocale(const std::string& id) { return id.empty() ? icu::Locale::getRoot() : icu::Locale(id.c_str()); }

std::string symbol(const icu::DecimalFormatSymbols& symbols, icu::DecimalFormatSymbols::ENumberFormatSymbol which) {
    std::string utf8;
    symbols.getSymbol(which).toUTF8String(utf8);
    return utf8;
}
}  // namespace

NumberCulture cultureForLocale(std::string_view localeName) {
    using Symbols = icu::DecimalFormatSymbols;
    NumberCulture culture;
    culture.name = icuLocaleId(localeName);
    UErrorCode status = U_ZERO_ERROR;
    const Symbols symbols(icuLocale(culture.name), status);
    // Starting over with the root locale also drops the name set above, so the result's name
    // matches its symbols.
    if (U_FAILURE(status)) {
        return cultureForLocale("");
    }
    culture.decimalSeparator = symbol(symbols, Symbols::kDecimalSeparatorSymbol);
    culture.groupSeparator = symbol(symbols, Symbols::kGroupingSeparatorSymbol);
    culture.plusSign = symbol(symbols, Symbols::kPlusSignSymbol);
    culture.minusSign = symbol(symbols, Symbols::kMinusSignSymbol);
    culture.nanText = symbol(symbols, Symbols::kNaNSymbol);
    culture.infinityText = symbol(symbols, Symbols::kInfinitySymbol);
    culture.negativeInfinityText = culture.minusSign + culture.infinityText;
    return culture;
}

bool isKnownLocale(std::string_view localeName) {
    const std::string id = icuLocaleId(localeName);
    if (id.empty()) return true;
    const icu::Locale locale(id.c_str());
    if (locale.isBogus()) return false;
    // ICU falls back silently to the default locale for a language it has no
    // data for, so ask its list instead.
    int32_t count = 0;
    const icu::Locale* available = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        // Only the language is compared, so a known language with an unlisted region still counts
        // as known.
        if (std::string_view(available[i].getLanguage()) == locale.getLanguage()) return true;
    }
    return false;
}

std::string numericLocaleFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset: with LC_ALL="" and LANG=de_DE, LC_NUMERIC being
        // unset, the answer is de_DE.
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

NumberCulture cultureFromEnvironment() { return cultureForLocale(numericLocaleFromEnvironment()); }

}  // namespace rodtemp::text
