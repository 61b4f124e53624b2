#pragma once
// rodtemp-cli: the centre-temperature calculator for scripts and sweeps.

#include <string>

#include "numeric/equation/center_temperature.hpp"

namespace rodtemp::cli {

// Exit codes shared by every mode.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoSolution = 1;
inline constexpr int kExitBadInput = 2;

// Runs the tool on its command line; standard output is flushed and closed,
// and a failure to write it is an error like any other.
int run(int argc, char** argv);

}  // namespace rodtemp::cli
