#pragma once
// What the command line asked for, as the parser leaves it.

#include <array>
#include <optional>
#include <string>

namespace rodtemp::cli {

struct Options {
    std::array<std::string, 3> inputs;  // Q, R, TS as typed, perhaps marked
    bool roots = false;
    std::string locale;
    bool linearPower = false;
    bool keepGoing = false;
    std::optional<std::string> batch;
    unsigned threads = 0;
    int profile = 0;
    std::optional<std::string> plot;
    bool json = false;
};

// The names of the three numbers, as the usage line writes them.
inline constexpr std::array<const char*, 3> kInputNames{"Q", "R", "TS"};

}  // namespace rodtemp::cli
