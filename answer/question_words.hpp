#pragma once
// A question in name=value words, as rodtemp-cli takes them (--find ql
// Tc=2840 Ts=400) and the page's links give them (?find=ql&Tc=2840&Ts=400):
// each word read with its unit in the C locale or a culture, the unknown
// found (named, or the one the names leave), the settings read and checked;
// or why not, in the words rodtemp-cli says it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/question/question.hpp"
#include "text/culture.hpp"
#include "text/quantity.hpp"

namespace rodtemp {

// What each of the model's quantities measures, for reading it with its unit.
text::Quantity quantityOf(Unknown u);
text::Quantity quantityOf(ChainName n);

// The words read into a question's knowns, or none with `error` saying why.
// The unknown, the settings and the margin are the caller's to set.
std::optional<Question> readQuestionWords(const std::vector<std::string_view>& words,
                                          const text::NumberCulture* culture, std::string& error);

// The unknown named `find` (as --find names it), or none with `error` set.
std::optional<Unknown> namedUnknown(std::string_view find, std::string& error);

// The model's settings as typed (empty for the model's own): the melting
// point as a temperature with its unit, the conductivity factor as a pure
// number; or none with `error` naming the setting (as `meltingName`,
// `factorName` say it) and why it is refused.
struct TypedSettings {
    std::string_view meltingPoint;
    std::string_view conductivityFactor;
    const char* meltingName = "--melting-point";
    const char* factorName = "--conductivity-factor";
};
std::optional<ModelSettings> readModelSettings(const TypedSettings& typed, const text::NumberCulture* culture,
                                               std::string& error);

// Whether T lies in the model's temperatures, −273.15 °C ≤ T < T*.
bool insideTheModel(double T);
// "9000 °C is outside the temperatures the model describes (…)", with the
// culture's numbers.
std::string outsideTheModel(double T, const text::NumberCulture* culture);

// "(UO2 melts at 2840 °C)", from the melting point in use ("…, as set)" when
// it is not the model's own).
std::string meltingPointText(const ModelSettings& settings);

// "warning: the fuel would melt (UO2 melts at 2840 °C)", then `where` (" in
// 3 rows, …" or nothing), then why it matters.
std::string meltingWarning(const ModelSettings& settings, const std::string& where = {});

}  // namespace rodtemp
