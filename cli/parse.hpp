#pragma once
// The command line parsed once, into the mode it asks for and that mode's
// arguments: the options as the parser leaves them, the words after them
// checked for the mode's shape (Q R TS, a question's name=value words, one
// CSV file), and --help and --version answered.

#include <string>
#include <variant>
#include <vector>

#include "cli/options.hpp"

namespace rodtemp::cli {

enum class Mode { centre, roots, profile, question, batch, conductivity };

struct Invocation {
    Mode mode = Mode::centre;
    Options options;
    std::vector<std::string> words;  // a question's name=value words, as typed
};

// The invocation; or, when the command line is done with (its help or
// version written, or an error said), the exit code.
std::variant<Invocation, int> parseCommandLine(int argc, char** argv);

}  // namespace rodtemp::cli
