#pragma once
// The words of the command line made ready for the parser, and its messages
// made fit for a terminal: negative numbers told from options, the culture
// --locale names found before the parser runs, whole numbers checked.

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/culture.hpp"

namespace rodtemp::cli {

// A word as the user typed it, without the mark parserArguments may have
// put before it.
std::string_view unmarked(std::string_view word);

// The culture --locale names, if it is known.
std::optional<text::NumberCulture> cultureNamedIn(int argc, char** argv);

// The words of the command line for the parser, last first as it takes them,
// with negative numbers (-inf, -.5, -20C, in a comma culture -,5) marked
// unless they are an option's value, so that they are not taken for options.
std::vector<std::string> parserArguments(const CLI::App& app, int argc, char** argv,
                                         const text::NumberCulture* culture);

// The parser's message with the user's words in it made short and printable.
std::string parserMessage(std::string message, int argc, char** argv);

// Accepts a whole number from `low` to `high`, and says so otherwise; the
// help names it `type`.
CLI::Validator wholeNumberFrom(long low, long high, const std::string& type);

}  // namespace rodtemp::cli
