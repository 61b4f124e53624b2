#pragma once
// A spreadsheet given where CSV text was expected, told by its first bytes.

#include <optional>
#include <string>
#include <string_view>

namespace rodtemp::csv {

// For input that starts as a workbook does (a ZIP archive, an OLE2
// compound file, an XML document), what kind of workbook it is, in words;
// none for anything else. The batch says how to save it as CSV.
std::optional<std::string> workbookKind(std::string_view firstBytes);

}  // namespace rodtemp::csv
