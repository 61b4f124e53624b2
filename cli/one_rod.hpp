#pragma once
// One rod on the command line: its numbers read (units and culture
// included), and its centre temperature, its four roots or its profile (and
// picture) written as text or JSON, with the warnings and hints around them.

#include <array>
#include <optional>
#include <string>

#include "cli/options.hpp"
#include "text/culture.hpp"

namespace rodtemp::cli {

// Q, R and TS as numbers, in the C locale or the culture; none with `error`
// set when one does not read. Q is q′ with --linear-power.
std::optional<std::array<double, 3>> readInputs(const Options& options, const text::NumberCulture* culture,
                                                std::string& error);

// A number in the culture, or in the shortest text without one.
std::string formatted(double value, const text::NumberCulture* culture);

// Each mode's output on standard output; the exit code.
int printCenterTemperature(double q, double R, double Ts, const Options& options, const ModelSettings& settings,
                           const text::NumberCulture* culture);
int printRoots(double q, double R, double Ts, const text::NumberCulture* culture);
int printProfile(double q, double R, double Ts, const Options& options, const ModelSettings& settings,
                 const text::NumberCulture* culture);

// Hints for numbers that are probably in the wrong unit, on standard error
// only: they change no result and no exit code.
void hintAtUnits(const Options& options, double q, double R, const text::NumberCulture* culture);

}  // namespace rodtemp::cli
