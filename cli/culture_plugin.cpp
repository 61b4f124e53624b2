// The culture plug-in (culture_plugin.hpp): text/'s ICU source behind one C
// function, which lets nothing escape it.
#include "cli/culture_plugin.hpp"

extern "C" __attribute__((visibility("default"))) int rodtemp_culture_v2(const char* locale,
                                                                         rodtemp_culture_texts* out) {
    try {
        if (!rodtemp::text::isKnownLocale(locale)) return 0;
        return rodtemp::cli::culture_texts::fromCulture(rodtemp::text::cultureForLocale(locale), *out) ? 1 : -1;
    } catch (...) {
        return -1;
    }
}
