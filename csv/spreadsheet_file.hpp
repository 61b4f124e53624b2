#pragma once
// A spreadsheet given where CSV text was expected, told by its first bytes:
// what it is, and how to save it as CSV.

#include <optional>
#include <string>
#include <string_view>

namespace rodtemp::csv {

// For input that starts as a workbook does (a ZIP archive, an OLE2
// compound file, an XML document), a message that names it and says how to
// save it as CSV; none for anything else.
std::optional<std::string> spreadsheetMessage(std::string_view firstBytes);

// The same for a line that is not UTF-8: where its first such byte lies
// (`byte` counts from 1), and how to save or convert the file as UTF-8.
std::string notUtf8Message(long line, std::size_t byte, unsigned char value);

}  // namespace rodtemp::csv
