#pragma once
// The cultures' number symbols as the desktop's ICU has them, stored for a
// build without ICU (the page's WebAssembly), so that every front end reads
// and writes numbers by one table whatever engine runs it. A culture is
// found as ICU finds it: the name made canonical, then its parents (the
// name cut at its last '_'), then the root. Only what a parent would not
// give is stored: every language ICU lists, and each locale whose symbols
// differ from what its parents give.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "culture.hpp"

namespace rodtemp::text {

struct StoredSymbols {
    std::string_view decimal, group, plus, minus, nan, infinity;
    bool operator==(const StoredSymbols&) const = default;
};

struct StoredLocale {
    std::string_view id;    // canonical, as canonicalLocaleId gives it
    std::uint16_t symbols;  // index into the symbols
};

// A table of cultures: symbols[0] is the root's; locales sorted by id.
struct CultureTable {
    std::span<const StoredSymbols> symbols;
    std::span<const StoredLocale> locales;
};

// The table written by text/culture_table_writer.cpp from this ICU version.
extern const CultureTable kStoredCultures;
extern const std::string_view kStoredCulturesIcuVersion;

// A locale name as the table spells its ids: "ru-ru.UTF-8" and "ru_RU" give
// "ru_RU", "sr_latn_rs" "sr_Latn_RS"; empty for "", "C" and "POSIX".
std::string canonicalLocaleId(std::string_view localeName);

// The symbols the table gives a canonical id, through its parents.
const StoredSymbols& symbolsFor(const CultureTable& table, std::string_view canonicalId);

// As cultureForLocale and isKnownLocale answer with ICU, from a table.
NumberCulture cultureFromTable(const CultureTable& table, std::string_view localeName);
bool tableKnowsLocale(const CultureTable& table, std::string_view localeName);

}  // namespace rodtemp::text
