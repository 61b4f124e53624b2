// Number conventions of a culture where the program runs without ICU (in a
// browser or node): from the table of ICU's own symbols stored at build
// time (culture_table.hpp), so that every engine reads and writes numbers as
// the desktop does, whatever its own Intl would say.
#include <emscripten/emscripten.h>

#include <cstdlib>

#include "culture.hpp"
#include "culture_table.hpp"

// clang-format off
// The language the browser (or node) prefers, in a block the caller frees.
EM_JS(char*, preferredLanguage, (), {
    const name = (typeof navigator !== "undefined" && navigator.language) ||
                 Intl.NumberFormat().resolvedOptions().locale;
    const size = lengthBytesUTF8(name) + 1;
    const block = _malloc(size);
    stringToUTF8(name, block, size);
    return block;
});
// clang-format on

namespace rodtemp::text {

NumberCulture cultureForLocale(std::string_view localeName) { return cultureFromTable(kStoredCultures, localeName); }

bool isKnownLocale(std::string_view localeName) { return tableKnowsLocale(kStoredCultures, localeName); }

// There is no process environment in a page: the language the browser
// prefers stands for it.
std::string numericLocaleFromEnvironment() {
    char* block = preferredLanguage();
    std::string name = block;
    std::free(block);
    return name;
}

NumberCulture cultureFromEnvironment() { return cultureForLocale(numericLocaleFromEnvironment()); }

}  // namespace rodtemp::text
