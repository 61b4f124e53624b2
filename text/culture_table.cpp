// Cultures found in a stored table of ICU's symbols (culture_table.hpp).
#include "culture_table.hpp"

#include <algorithm>

namespace rodtemp::text {

namespace {
// The name without encoding or modifier, as the desktop keeps it.
std::string_view baseName(std::string_view localeName) {
    // With neither mark present, find_first_of gives npos and substr keeps the whole name. The
    // result views the caller's text, so it must not outlive it.
    const std::string_view base = localeName.substr(0, localeName.find_first_of(".@"));
    return base == "C" || base == "POSIX" ? std::string_view() : base;
}

// ASCII only, so the process's C locale cannot change how an id is spelled, as it could with
// std::tolower.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

const StoredLocale* find(const CultureTable& table, std::string_view id) {
    // The binary search relies on the locales being sorted by the same byte order that
    // string_view's < uses.
    const auto at = std::lower_bound(table.locales.begin(), table.locales.end(), id,
                                     [](const StoredLocale& l, std::string_view key) { return l.id < key; });
    // lower_bound stops at the first id not less than the key, which may be a different one, hence
    // the equality test.
    return at != table.locales.end() && at->id == id ? &*at : nullptr;
}
}  // namespace

std::string canonicalLocaleId(std::string_view localeName) {
    const std::string_view base = baseName(localeName);
    std::string id;
    std::size_t part = 0, start = 0;
    // i goes one past the last character so that the final subtag, which no separator ends, is
    // also written.
    for (std::size_t i = 0; i <= base.size(); ++i) {
        if (i < base.size() && base[i] != '_' && base[i] != '-') continue;
        const std::string_view subtag = base.substr(start, i - start);
        if (part > 0) id += '_';
        // ICU's spelling: the language in lower case, a four-letter script
        // capitalised, a region and any variant in upper case.
        for (std::size_t k = 0; k < subtag.size(); ++k) {
            const bool script = part > 0 && subtag.size() == 4;
            id += part == 0 || (script && k > 0) ? lower(subtag[k]) : upper(subtag[k]);
        }
        ++part;
        start = i + 1;
    }
    return id;
}

const StoredSymbols& symbolsFor(const CultureTable& table, std::string_view canonicalId) {
    // For "sr_Latn_RS" this tries the full id, then "sr_Latn", then "sr"; the first one stored
    // decides.
    for (std::string_view id = canonicalId; !id.empty();) {
        if (const StoredLocale* stored = find(table, id)) return table.symbols[stored->symbols];
        const std::size_t cut = id.rfind('_');
        id = cut == std::string_view::npos ? std::string_view() : id.substr(0, cut);
    }
    // Also the answer for an empty id, so the table needs at least this one entry.
    return table.symbols[0];
}

NumberCulture cultureFromTable(const CultureTable& table, std::string_view localeName) {
    NumberCulture culture;
    // The name keeps the caller's case and separators; only the lookup uses the canonical id.
    culture.name = baseName(localeName);
    const StoredSymbols& s = symbolsFor(table, canonicalLocaleId(localeName));
    culture.decimalSeparator = s.decimal;
    culture.groupSeparator = s.group;
    culture.plusSign = s.plus;
    culture.minusSign = s.minus;
    culture.nanText = s.nan;
    culture.infinityText = s.infinity;
    culture.negativeInfinityText = culture.minusSign + culture.infinityText;
    return culture;
}

bool tableKnowsLocale(const CultureTable& table, std::string_view localeName) {
    const std::string id = canonicalLocaleId(localeName);
    // Only the language counts: "de_XX" is known once "de" is stored, whatever the region.
    return id.empty() || find(table, std::string_view(id).substr(0, id.find('_'))) != nullptr;
}

}  // namespace rodtemp::text
