#pragma once
// The culture plug-in's interface: a locale's number conventions from ICU's
// CLDR data, in a shared object that rodtemp-cli loads for --locale alone,
// so that no other run maps ICU's libraries (they cost more to load than
// the rest of the tool does to run).

#include "text/culture.hpp"

extern "C" {
// 1 with `out` filled when ICU knows the locale, 0 when it does not.
using rodtemp_culture_fn = int(const char* locale, rodtemp::text::NumberCulture* out);
}

namespace rodtemp::cli {
inline constexpr const char* kCultureSymbol = "rodtemp_culture_v1";
}  // namespace rodtemp::cli
