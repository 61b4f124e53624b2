#pragma once
// Results of reading a number from text. Reading never throws: every failure
// is a value that says which rule the text broke.

#include <string_view>

namespace rodtemp::text {

enum class NumberError {
    None,
    Empty,      // nothing but white space
    Malformed,  // not a number in the expected notation
    TooLarge,   // finite in the text, beyond the largest double
    // A group separator not between whole groups of three digits, such as
    // the comma of 0,005 where commas group thousands.
    MisplacedGroupSeparator,
    UnknownUnit,  // letters after the number that are no unit
    WrongUnit,    // a unit of another quantity
};

struct NumberResult {
    double value = 0.0;
    NumberError error = NumberError::None;

    constexpr bool ok() const { return error == NumberError::None; }
};

// One English phrase per error, for command-line messages.
std::string_view describe(NumberError error);

}  // namespace rodtemp::text
