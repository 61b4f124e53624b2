/*
 * Puts the tool's name before messages on standard error and hands exit codes through.
 */
#include "message.hpp"

#include <cstdio>

namespace rodtemp::cli {

void say(const std::string& message) { std::fprintf(stderr, "rodtemp-cli: %s\n", message.c_str()); }

int fail(int code, const std::string& message) {
    say(message);
    return code;
}

}  // namespace rodtemp::cli
