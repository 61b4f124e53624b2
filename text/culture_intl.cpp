// Number conventions of a culture from the JavaScript engine's Intl, in
// place of ICU (culture.cpp) where the program runs in a browser or node:
// Intl.NumberFormat's formatToParts names the very symbols that ICU's
// DecimalFormatSymbols gives the desktop (the engines carry CLDR too).
#include <emscripten/emscripten.h>

#include <cstdlib>

#include "culture.hpp"

// clang-format off
// The symbols of a BCP 47 language tag (empty: the root locale, whose
// symbols are English's), each followed by a NUL, in a block the caller
// frees; null when the engine knows no such tag.
EM_JS(char*, intlNumberSymbols, (const char* tag), {
    const name = UTF8ToString(tag);
    let format, signed;
    try {
        format = new Intl.NumberFormat(name || "en", {useGrouping: true});
        signed = new Intl.NumberFormat(name || "en", {signDisplay: "always"});
    } catch (e) {
        return 0;
    }
    const symbol = (pieces, type) => (pieces.find((p) => p.type === type) || {value: ""}).value;
    const grouped = format.formatToParts(-1234567.5);
    const texts = [
        symbol(grouped, "decimal"),
        symbol(grouped, "group"),
        symbol(signed.formatToParts(1), "plusSign"),
        symbol(grouped, "minusSign"),
        symbol(format.formatToParts(NaN), "nan"),
        symbol(format.formatToParts(Infinity), "infinity"),
    ];
    const nul = String.fromCharCode(0);
    const joined = texts.join(nul) + nul;
    const size = lengthBytesUTF8(joined) + 1;
    const block = _malloc(size);
    stringToUTF8(joined, block, size);
    return block;
});

EM_JS(int, intlKnowsLocale, (const char* tag), {
    try {
        return Intl.NumberFormat.supportedLocalesOf([UTF8ToString(tag)]).length > 0 ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(char*, intlDefaultLocale, (), {
    const name = (typeof navigator !== "undefined" && navigator.language) ||
                 Intl.NumberFormat().resolvedOptions().locale;
    const size = lengthBytesUTF8(name) + 1;
    const block = _malloc(size);
    stringToUTF8(name, block, size);
    return block;
});
// clang-format on

namespace rodtemp::text {

namespace {

// "ru_RU.UTF-8" and "ru-RU" alike: the name without encoding or modifier,
// as the desktop keeps it; empty for "C" and "POSIX".
std::string baseName(std::string_view localeName) {
    const std::string_view base = localeName.substr(0, localeName.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX") return {};
    return std::string(base);
}

// The same name as a language tag: "ru-RU".
std::string languageTag(std::string base) {
    for (char& c : base) {
        if (c == '_') c = '-';
    }
    return base;
}
}  // namespace

NumberCulture cultureForLocale(std::string_view localeName) {
    NumberCulture culture;
    culture.name = baseName(localeName);
    char* block = intlNumberSymbols(languageTag(culture.name).c_str());
    if (block == nullptr) return cultureForLocale("");
    const char* next = block;
    for (std::string* text : {&culture.decimalSeparator, &culture.groupSeparator, &culture.plusSign, &culture.minusSign,
                              &culture.nanText, &culture.infinityText}) {
        *text = next;
        next += text->size() + 1;
    }
    std::free(block);
    culture.negativeInfinityText = culture.minusSign + culture.infinityText;
    return culture;
}

bool isKnownLocale(std::string_view localeName) {
    const std::string base = baseName(localeName);
    return base.empty() || intlKnowsLocale(languageTag(base).c_str()) != 0;
}

// There is no process environment in a page: the language the browser
// (or node) prefers stands for it.
std::string numericLocaleFromEnvironment() {
    char* block = intlDefaultLocale();
    std::string name = block;
    std::free(block);
    return name;
}

NumberCulture cultureFromEnvironment() { return cultureForLocale(numericLocaleFromEnvironment()); }

}  // namespace rodtemp::text
