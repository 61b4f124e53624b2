#pragma once
// Why a number the user typed could not be read, in one phrase for every
// place that reads one (the three inputs, name=value words, the settings,
// the batch's fields), with a hint at --locale where a decimal comma was
// probably meant.

#include <string>
#include <string_view>

#include "csv/batch.hpp"
#include "text/culture.hpp"
#include "text/number_error.hpp"
#include "text/quantity.hpp"

namespace rodtemp::cli {

// Said after a number that the C locale refused only for its comma, as the
// batch says it.
using csv::kDecimalCommaHint;

// The phrase that follows the quoted text: "is not a number", "has a unit of
// …", with the hint above when it applies (only without a culture).
std::string whyNotRead(std::string_view typed, const text::QuantityResult& result, text::Quantity quantity,
                       const text::NumberCulture* culture);
std::string whyNotRead(std::string_view typed, const text::NumberResult& result, const text::NumberCulture* culture);

}  // namespace rodtemp::cli
