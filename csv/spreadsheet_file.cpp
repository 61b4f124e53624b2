// Spreadsheets given to the batch, told by their first bytes
// (spreadsheet_file.hpp).
#include "spreadsheet_file.hpp"

#include "words/words.hpp"

namespace rodtemp::csv {

namespace {
namespace en = words::en;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
}  // namespace

std::optional<std::string> workbookKind(std::string_view bytes) {
    if (bytes.starts_with("PK\x03\x04")) {
        // An OpenDocument file stores its type first, uncompressed, under
        // "mimetype"; an Office Open XML one names its parts under xl/.
        if (contains(bytes, "application/vnd.oasis.opendocument.spreadsheet")) return std::string(en::workbookOds);
        if (contains(bytes, "[Content_Types].xml") || contains(bytes, "xl/")) return std::string(en::workbookXlsx);
        return std::string(en::workbookZip);
    }
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return std::string(en::workbookXls);
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n')) {
        text.remove_prefix(1);
    }
    if (text.starts_with("<?xml") || text.starts_with("<office:document")) {
        if (contains(bytes, "office:document")) return std::string(en::workbookFods);
        if (contains(bytes, "urn:schemas-microsoft-com:office:spreadsheet")) return std::string(en::workbookExcelXml);
        return std::string(en::workbookXml);
    }
    return std::nullopt;
}

}  // namespace rodtemp::csv
