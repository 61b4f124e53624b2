#pragma once
// The culture --locale names, from the culture plug-in.

#include <optional>
#include <string>
#include <string_view>

#include "text/culture.hpp"

namespace rodtemp::cli {

// The number conventions of `locale`, or none with `error` set: the locale
// unknown, or the plug-in not loadable.
std::optional<text::NumberCulture> cultureNamed(std::string_view locale, std::string& error);

}  // namespace rodtemp::cli
