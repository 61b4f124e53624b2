#pragma once
// What rodtemp-cli says as JSON besides an answer (answer/answer_json.hpp):
// k(T) for --conductivity, and a profile, the answer's object with its
// points. Numbers are JSON numbers whatever the culture; none is null.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/question/question.hpp"

namespace rodtemp::cli {

// --conductivity: T, k(T) and F(T) with their units (k and F null outside
// the model), as one line.
std::string conductivityJson(double T, std::optional<double> k, std::optional<double> F);

// A profile, written as it is computed: the rod's object with "profile"
// last, its points one at a time, in constant memory.
class ProfileJson {
public:
    // The text up to the first point: the rod's answer, opened at "profile".
    static std::string begin(const Question& question, const Answer& answer);
    // One point, after `first` or not; behind a chain, with the layer it ends.
    static void appendPoint(std::string& out, double r, double T, bool first, std::string_view layer = {});
    static constexpr const char* kEnd = "]}\n";
};

}  // namespace rodtemp::cli
