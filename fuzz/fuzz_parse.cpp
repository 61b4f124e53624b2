// Culture-aware number text: never crashes; in the root culture every accepted
// text is the double strtod reads once group separators are gone; and a
// formatted double reads back to the same 15 significant digits.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "text/culture.hpp"
#include "text/culture_number.hpp"

using namespace rodtemp::text;

namespace {
const NumberCulture kCultures[] = {cultureForLocale("C"), cultureForLocale("en_US"), cultureForLocale("ru_RU"),
                                   cultureForLocale("de_DE"), cultureForLocale("fr_FR")};

[[noreturn]] void failure(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: [%.*s]\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

bool sameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

void compareWithStrtod(std::string_view text, double parsed) {
    const NumberCulture& root = kCultures[0];
    if (text.find(root.infinityText) != std::string_view::npos) return;  // strtod has no ∞
    std::string plain;
    for (char c : text) {
        if (c != ',') plain += c;
    }
    char* end = nullptr;
    const double expected = std::strtod(plain.c_str(), &end);
    while (*end == ' ' || (*end >= '\t' && *end <= '\r')) ++end;
    if (*end != '\0') failure("strtod stops early on an accepted text", text);
    if (!sameValue(parsed, expected)) failure("differs from strtod", text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t which = data[0] % std::size(kCultures);
    const NumberCulture& culture = kCultures[which];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const NumberResult result = parseNumber(text, culture);
    if (!result.ok()) return 0;
    if (which == 0) compareWithStrtod(text, result.value);

    // 1.79769313486232E+308, the largest double's 15-digit text, lies beyond it.
    if (std::isfinite(result.value) && std::fabs(result.value) <= 1.79769313486231e308) {
        const std::string shown = formatNumber(result.value, culture);
        const NumberResult back = parseNumber(shown, culture);
        if (!back.ok() || formatNumber(back.value, culture) != shown) failure("does not read back", shown);
    }
    return 0;
}
