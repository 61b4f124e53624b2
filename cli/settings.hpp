#pragma once
// The model's settings on the command line: --melting-point and
// --conductivity-factor read and checked, and --conductivity T answered.

#include <optional>
#include <string>

#include "cli/options.hpp"
#include "text/culture.hpp"

namespace rodtemp::cli {

// The settings, or none with `error` saying which one is wrong and why.
std::optional<ModelSettings> readSettings(const Options& options, const text::NumberCulture* culture,
                                          std::string& error);

// meltingWarning's sentence, with `where`, on standard error.
void warnOfMelting(const ModelSettings& settings, const std::string& where = {});

// k(T) in W/(m·K) on standard output (with --json, T, k and F(T)); the exit
// code.
int printConductivity(const Options& options, const ModelSettings& settings, const text::NumberCulture* culture);

}  // namespace rodtemp::cli
