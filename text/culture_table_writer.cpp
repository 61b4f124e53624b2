// Writes text/culture_table_data.cpp to standard output: the number symbols
// of every culture ICU lists, as this ICU gives them, for the builds that run
// without ICU (the page). Built with the tests, run by hand after an ICU
// update or a change to the table's shape:
//     build/ci/tests/culture_table_writer |
//         clang-format --assume-filename=x.cpp > text/culture_table_data.cpp
// text_test (StoredCultures) fails until it is.

#include <unicode/locid.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "culture_names.hpp"
#include "text/culture.hpp"
#include "text/culture_table.hpp"

namespace {

using rodtemp::text::StoredLocale;
using rodtemp::text::StoredSymbols;

StoredSymbols symbolsOf(const rodtemp::text::NumberCulture& c) {
    return {c.decimalSeparator, c.groupSeparator, c.plusSign, c.minusSign, c.nanText, c.infinityText};
}

// A C++ string literal of UTF-8 text, every character outside printable
// ASCII as a universal character name (invisible marks stay visible).
std::string literal(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0x20 && lead < 0x7F && lead != '"' && lead != '\\') {
            out += text[i++];
            continue;
        }
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        char escaped[16];
        std::snprintf(escaped, sizeof escaped, code > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(code));
        out += code < 0xA0 && code != 0x85 && length == 1 ? std::string(1, text[i]) : escaped;
        i += length;
    }
    return out + "\"";
}

}  // namespace

int main() {
    // Every name the table must answer as ICU does, parents before children,
    // so that a child is stored only when its parents give it wrong.
    std::vector<std::string> ids;
    for (const std::string& name : rodtemp::testing::cultureNamesToStore()) {
        ids.push_back(rodtemp::text::canonicalLocaleId(name));
    }
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
        const auto depth = [](const std::string& s) { return std::count(s.begin(), s.end(), '_'); };
        return depth(a) != depth(b) ? depth(a) < depth(b) : a < b;
    });
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    std::vector<rodtemp::text::NumberCulture> cultures;  // keeps the texts the views point into
    cultures.reserve(ids.size() + 1);
    cultures.push_back(rodtemp::text::cultureForLocale(""));
    std::vector<StoredSymbols> symbols{symbolsOf(cultures.back())};
    std::vector<StoredLocale> locales;
    std::vector<std::string> kept;  // the ids the locales point into
    kept.reserve(ids.size());
    for (const std::string& id : ids) {
        if (id.empty()) continue;
        cultures.push_back(rodtemp::text::cultureForLocale(id));
        const StoredSymbols own = symbolsOf(cultures.back());
        const bool language = id.find('_') == std::string::npos;
        if (!language && rodtemp::text::symbolsFor({symbols, locales}, id) == own) continue;
        auto at = std::find(symbols.begin(), symbols.end(), own);
        if (at == symbols.end()) at = symbols.insert(symbols.end(), own);
        kept.push_back(id);
        locales.push_back({kept.back(), static_cast<std::uint16_t>(at - symbols.begin())});
        std::sort(locales.begin(), locales.end(),
                  [](const StoredLocale& a, const StoredLocale& b) { return a.id < b.id; });
    }

    std::printf(
        "// The number symbols of the cultures as ICU %s has them (culture_table.hpp),\n"
        "// stored. Written by text/culture_table_writer.cpp; not edited by hand.\n\n"
        "#include \"culture_table.hpp\"\n\n"
        "namespace rodtemp::text {\n\n"
        "namespace {\n// clang-format off\n// decimal, group, plus, minus, NaN, infinity\n"
        "constexpr StoredSymbols kSymbols[] = {\n",
        U_ICU_VERSION);
    for (const StoredSymbols& s : symbols) {
        std::printf("    {%s, %s, %s, %s, %s, %s},\n", literal(s.decimal).c_str(), literal(s.group).c_str(),
                    literal(s.plus).c_str(), literal(s.minus).c_str(), literal(s.nan).c_str(),
                    literal(s.infinity).c_str());
    }
    std::printf("};\n\nconstexpr StoredLocale kLocales[] = {\n");
    for (const StoredLocale& l : locales)
        std::printf("    {\"%.*s\", %u},\n", int(l.id.size()), l.id.data(), l.symbols);
    std::printf(
        "};\n// clang-format on\n}  // namespace\n\n"
        "const CultureTable kStoredCultures{kSymbols, kLocales};\n"
        "const std::string_view kStoredCulturesIcuVersion = \"%s\";\n\n"
        "}  // namespace rodtemp::text\n",
        U_ICU_VERSION);
}
