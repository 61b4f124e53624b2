// The culture plug-in (culture_plugin.hpp): text/'s ICU source behind one C
// function.
#include "cli/culture_plugin.hpp"

extern "C" __attribute__((visibility("default"))) int rodtemp_culture_v1(const char* locale,
                                                                         rodtemp::text::NumberCulture* out) {
    if (!rodtemp::text::isKnownLocale(locale)) return 0;
    *out = rodtemp::text::cultureForLocale(locale);
    return 1;
}
