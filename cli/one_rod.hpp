#pragma once
// One rod on the command line: its numbers read (units and culture
// included), and its centre temperature, its four roots or its profile (and
// picture) written as text or JSON, with the warnings and hints around them.

#include <array>
#include <optional>
#include <string>

#include "answer/answer_text.hpp"
#include "cli/options.hpp"
#include "numeric/question/question.hpp"
#include "text/culture.hpp"

namespace rodtemp::cli {

// Q, R and TS as numbers, in the C locale or the culture, and whether each
// was typed with a unit; none with `error` set when one does not read. Q is
// q′ with --linear-power.
struct Inputs {
    std::array<double, 3> values;
    std::array<bool, 3> withUnit;
};
std::optional<Inputs> readInputs(const Options& options, const text::NumberCulture* culture, std::string& error);

// Any question's answer on standard output, as text (with the margin's line)
// or JSON; on standard error why there is none, or that the fuel melts; the
// exit code. The question is refused (exit 2) when it cannot be asked.
int printAnswer(const Question& question, const Options& options, const text::NumberCulture* culture);

// Each mode's output on standard output; the exit code.
int printCenterTemperature(double q, double R, double Ts, const Options& options, const ModelSettings& settings,
                           const text::NumberCulture* culture);
int printRoots(double q, double R, double Ts, const text::NumberCulture* culture);
int printProfile(double q, double R, double Ts, const Options& options, const ModelSettings& settings,
                 const text::NumberCulture* culture);
// The profile of a rod behind its chain (chain_profile.cpp), asked for Tc.
int printChainProfile(const Question& question, const Options& options, const text::NumberCulture* culture);

// "no physical solution: " and why, in the numbers of the chosen culture, on
// standard error; the exit code.
int noAnswer(const Question& question, const Answer& answered, const text::NumberCulture* culture);
// The melting warning on standard error, when the answer melts the fuel.
void warnIfMelting(const Answer& answered, const ModelSettings& settings);

// Hints for numbers typed without a unit that are probably in the wrong one,
// on standard error only: they change no result and no exit code. A number
// typed with its unit is taken as meant.
void hintAtUnits(const Options& options, const Inputs& inputs, const text::NumberCulture* culture);

}  // namespace rodtemp::cli
