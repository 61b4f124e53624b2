#pragma once
// Numbers typed with group separators, in five cultures: one table for the
// reader, the command line, the batch and the window. Group separators go
// only between whole groups; anything else is a decimal in another culture's
// notation, which must not read as a number 10 or 1000 times larger.

#include <limits>

#include "text/number_error.hpp"

namespace rodtemp::testing {

struct GroupedNumberCase {
    const char* locale;
    const char* text;
    double value;  // when error is None
    text::NumberError error;
};

inline constexpr GroupedNumberCase kGroupedNumberCases[] = {
    {"en_US", "1,234.5", 1234.5, text::NumberError::None},
    {"en_US", "1,000E3", 1e6, text::NumberError::None},
    {"en_US", "-12,345,678", -12345678, text::NumberError::None},
    {"en_US", "0,005", 0, text::NumberError::MisplacedGroupSeparator},
    {"en_US", "0,12", 0, text::NumberError::MisplacedGroupSeparator},
    {"en_US", "1,5", 0, text::NumberError::MisplacedGroupSeparator},
    {"en_US", "10,2,10", 0, text::NumberError::MisplacedGroupSeparator},
    {"en_US", "1,,000", 0, text::NumberError::MisplacedGroupSeparator},
    {"en_US", "1,", 0, text::NumberError::MisplacedGroupSeparator},
    {"en_US", "1,0000", 0, text::NumberError::MisplacedGroupSeparator},
    {"en_US", "1234,567", 0, text::NumberError::MisplacedGroupSeparator},
    {"en_US", "1,234e5", 1.234e8, text::NumberError::None},
    {"de_DE", "1.234.567,89", 1234567.89, text::NumberError::None},
    {"de_DE", "1.5", 0, text::NumberError::MisplacedGroupSeparator},
    {"de_DE", "1.5e8", 0, text::NumberError::MisplacedGroupSeparator},
    {"de_DE", "0.005", 0, text::NumberError::MisplacedGroupSeparator},
    {"de_DE", "1000", 1000, text::NumberError::None},
    {"de_DE", "0,005", 0.005, text::NumberError::None},
    {"ru_RU", "1 234 567,89", 1234567.89, text::NumberError::None},
    {"ru_RU", "1\u00A0234,5", 1234.5, text::NumberError::None},
    {"ru_RU", "12 34", 0, text::NumberError::MisplacedGroupSeparator},
    {"fr_FR", "1\u202F234,5", 1234.5, text::NumberError::None},
    {"fr_FR", "0 005", 0, text::NumberError::MisplacedGroupSeparator},
    {"sv_SE", "1 000,5", 1000.5, text::NumberError::None},
    {"sv_SE", "1 00", 0, text::NumberError::MisplacedGroupSeparator},
    {"C", "0,005", 0, text::NumberError::MisplacedGroupSeparator},
};

}  // namespace rodtemp::testing
