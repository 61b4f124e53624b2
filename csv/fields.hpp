#pragma once
// The fields of one CSV record: split at the separator, quotes taken off.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace rodtemp::csv {

// The separators a header may use, the most usual first.
inline constexpr std::array<char, 3> kSeparators{',', ';', '\t'};

// Splits a record into raw fields, quotes kept. A field is quoted only when
// a quote starts it; false on a quote anywhere else, or on text after a
// closing quote.
bool splitFields(std::string_view record, char separator, std::vector<std::string_view>& fields);

// The value of a raw field: quotes removed, doubled quotes undone, spaces
// and tabs trimmed. It may lie in `scratch`.
std::string_view fieldValue(std::string_view raw, std::string& scratch);

// The separator written most often in `header`; a comma when there is none.
char mostUsedSeparator(std::string_view header);

}  // namespace rodtemp::csv
