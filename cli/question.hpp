#pragma once
// A question in name=value words (rodtemp-cli --find ql Tc=2840 Ts=400):
// its words read with the units and culture Q R TS take, its unknown found
// (--find, or the one the names leave), the answer written as a single
// rod's is; and the margin to melting that --margin adds to either form.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.hpp"

#include "numeric/question/unknowns.hpp"
#include "text/culture.hpp"

namespace rodtemp::cli {

// Whether the words ask in names: any of them holds '='.
bool asksInNames(const std::vector<std::string_view>& words);

// Answers the question on standard output; the exit code.
int answerQuestion(const std::vector<std::string_view>& words, const Options& options, const ModelSettings& settings,
                   const text::NumberCulture* culture);

}  // namespace rodtemp::cli
