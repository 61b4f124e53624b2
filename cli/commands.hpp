#pragma once
// rodtemp-cli: the centre-temperature calculator for scripts and sweeps.

namespace rodtemp::cli {

// Exit codes shared by every mode.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoSolution = 1;
inline constexpr int kExitBadInput = 2;

int run(int argc, char** argv);

}  // namespace rodtemp::cli
