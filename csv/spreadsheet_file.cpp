// Spreadsheets and text in other encodings given to the batch
// (spreadsheet_file.hpp).
#include "spreadsheet_file.hpp"

#include <cstdio>

namespace rodtemp::csv {

namespace {
constexpr std::string_view kSaveAsCsv =
    ", not CSV text: open it in its spreadsheet and save it as CSV (in LibreOffice: File ▸ Save As, type Text "
    "CSV, character set Unicode (UTF-8); in Excel: Save As, CSV UTF-8), then give --batch that file";

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// What kind of workbook the first bytes begin, in words; none for text.
std::optional<std::string_view> workbookKind(std::string_view bytes) {
    if (bytes.starts_with("PK\x03\x04")) {
        // An OpenDocument file stores its type first, uncompressed, under
        // "mimetype"; an Office Open XML one names its parts under xl/.
        if (contains(bytes, "application/vnd.oasis.opendocument.spreadsheet")) {
            return "an OpenDocument spreadsheet (.ods)";
        }
        if (contains(bytes, "[Content_Types].xml") || contains(bytes, "xl/")) return "an Excel workbook (.xlsx)";
        return "a ZIP archive (such as an .xlsx or .ods workbook)";
    }
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return "an Excel 97-2003 workbook (.xls)";
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n')) {
        text.remove_prefix(1);
    }
    if (text.starts_with("<?xml") || text.starts_with("<office:document")) {
        if (contains(bytes, "office:document")) return "a flat OpenDocument spreadsheet (.fods)";
        if (contains(bytes, "urn:schemas-microsoft-com:office:spreadsheet")) {
            return "an Excel 2003 XML spreadsheet (.xml)";
        }
        return "an XML document";
    }
    return std::nullopt;
}
}  // namespace

std::optional<std::string> spreadsheetMessage(std::string_view firstBytes) {
    const std::optional<std::string_view> kind = workbookKind(firstBytes);
    if (!kind) return std::nullopt;
    return "the input is " + std::string(*kind) + std::string(kSaveAsCsv);
}

std::string notUtf8Message(long line, std::size_t byte, unsigned char value) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", value);
    return "line " + std::to_string(line) + ", byte " + std::to_string(byte) + ": the input is not UTF-8 (" + hex +
           " starts no UTF-8 character); a spreadsheet's plain CSV is often in an 8-bit code page such as "
           "Windows-1251" +
           (value == 0xB0 ? std::string(", where 0xB0 is °") : std::string()) +
           ": save it as CSV with the character set Unicode (UTF-8), or convert it, e.g. iconv -f WINDOWS-1251 -t "
           "UTF-8 rods.csv > rods-utf8.csv";
}

}  // namespace rodtemp::csv
