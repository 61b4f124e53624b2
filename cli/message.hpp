#pragma once
// The tool's messages on standard error, one line each; the user's text in
// them made fit for a terminal by text/printable.hpp.

#include <string>

#include "text/printable.hpp"

namespace rodtemp::cli {

using text::printable;
using text::quotedShort;
using text::shortened;
using text::writeFailure;

// "rodtemp-cli: message" on standard error.
void say(const std::string& message);

// say(message), and `code` back, for the exit code.
int fail(int code, const std::string& message);

}  // namespace rodtemp::cli
