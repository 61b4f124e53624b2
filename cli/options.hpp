#pragma once
// What the command line asked for, as the parser leaves it.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "numeric/question/model_settings.hpp"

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
    std::vector<std::string> moreWords;  // name=value words past the third
    std::string find;                    // --find NAME
    bool margin = false;
    bool layers = false;                      // --layers: a line for each temperature through a chain
    std::string meltingPoint;                 // as typed; empty for the default
    std::string conductivityFactor;           // as typed; empty for 1
    std::optional<std::string> conductivity;  // --conductivity T
};

// The names of the three numbers, as the usage line writes them.
inline constexpr std::array<const char*, 3> kInputNames{"Q", "R", "TS"};

}  // namespace rodtemp::cli
