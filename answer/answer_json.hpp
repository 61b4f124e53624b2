#pragma once
// An answer as JSON for programs, in the one shape every way of asking
// gives (Q R TS, name=value words, a batch row, which adds its line and its
// other columns): docs/json.md describes it. Numbers are JSON numbers (the
// shortest text of the double) whatever the culture; a value that is none
// or not finite is null.

#include <nlohmann/json.hpp>

#include "numeric/question.hpp"
#include "text/culture.hpp"

namespace rodtemp {

// "find", the knowns under their names, the answer under its own (null for
// none) and with a culture its text ("Tc_text"), "units" of each, "reason"
// (null with an answer) and "message" without one, "melts" (null without
// an answer), "melting_point", "conductivity_factor", and with the margin
// asked for "margin", "ql_melt" and "ql_ratio".
nlohmann::ordered_json answerJson(const Question& question, const Answer& answer, const text::NumberCulture* culture);

// A double, or null where JSON has no number for it.
nlohmann::ordered_json jsonNumber(double value);

// A unit as JSON writes it, in ASCII: "W/m3" for "W/m³".
const char* jsonUnitOf(Unknown u);

}  // namespace rodtemp
