#pragma once
// Why a number the user typed could not be read, in one phrase for every
// place that reads one (the three inputs, name=value words, the settings,
// the batch's fields), with a hint at --locale where a decimal comma was
// probably meant.

#include <string>
#include <string_view>

#include "text/culture.hpp"
#include "text/number_error.hpp"
#include "text/quantity.hpp"

namespace rodtemp::text {

// Said after a number that the C locale refused only for its comma, by
// rodtemp-cli and its batch (the page says its own).
inline constexpr std::string_view kDecimalCommaHint =
    "; for a decimal comma, give the culture with --locale, for example --locale ru_RU";

// The phrase that follows the quoted text: "is not a number", "has a unit of
// …", with the hint above when it applies (only without a culture).
std::string whyNotRead(std::string_view typed, const QuantityResult& result, Quantity quantity,
                       const NumberCulture* culture);
std::string whyNotRead(std::string_view typed, const NumberResult& result, const NumberCulture* culture);

}  // namespace rodtemp::text
