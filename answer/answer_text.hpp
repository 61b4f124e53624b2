#pragma once
// An answer's value as people read it, for every front end: in the C locale
// the shortest text of the double, in a culture the exact answer's 15
// significant digits (not the double rounded again), as the window shows
// them.

#include <string>

#include "numeric/question/question.hpp"
#include "text/culture.hpp"

namespace rodtemp {

// The digits a culture shows.
inline constexpr int kShownDigits = 15;

// Appends the answer's value (which it must have); `culture` null for the
// C locale.
void appendAnswerText(std::string& out, const Question& question, const Answer& answer,
                      const text::NumberCulture* culture);
std::string answerText(const Question& question, const Answer& answer, const text::NumberCulture* culture);

// The temperature T of a rod at a point (its centre, or the radius
// `point.r`), found by any road to the same double (the window's starts from
// the quartic's root), as the culture shows it: the exact root's 15
// significant digits. Defined apart (centre_text.cpp), so that the page's
// window module links this alone.
void appendTemperatureText(std::string& out, const RodPoint& point, double T, const text::NumberCulture& culture);
// The same for the classic question's centre, Tc from q, R and Ts.
std::string centreText(double q, double R, double Ts, double Tc, const text::NumberCulture& culture);

// What rodtemp-cli prints of an answer with a value: its text, and with the
// margin "margin to melting: 1340 °C; ql/ql_melt: 0.52" (none for a share
// that does not exist), each on its line.
// With `layers`, behind a chain, a line for each temperature found through
// it ("Tco = 322.3375358725467 °C"), in the culture its exact value's
// 15 digits.
std::string answerLines(const Question& question, const Answer& answer, const text::NumberCulture* culture,
                        bool layers = false);

// Any other figure (a margin, a limit) in the culture, or its shortest text.
std::string figureText(double value, const text::NumberCulture* culture);

}  // namespace rodtemp
