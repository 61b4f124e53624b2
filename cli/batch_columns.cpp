// The batch's columns (batch_columns.hpp).
#include "batch_columns.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "cli/csv_fields.hpp"
#include "cli/message.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"

namespace rodtemp::cli {

namespace {
// "R [mm]" → {"R", "mm"}; "Ts (K)" → {"Ts", "K"}; "q" → {"q", ""}.
std::pair<std::string_view, std::string_view> nameAndUnit(std::string_view text) {
    auto trim = [](std::string_view t) {
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
        return t;
    };
    text = trim(text);
    // The opening bracket is sought from the end, so just the last pair counts. For "R [mm]" open
    // is 2 and the unit is the 6 - 2 - 2 = 2 characters from 3 on. With open at 0 there would be
    // no name left, so such text stays a name whole.
    if (text.size() > 2 && (text.back() == ')' || text.back() == ']')) {
        const std::size_t open = text.rfind(text.back() == ')' ? '(' : '[');
        if (open != std::string_view::npos && open > 0) {
            return {trim(text.substr(0, open)), trim(text.substr(open + 1, text.size() - open - 2))};
        }
    }
    return {text, {}};
}

// Folds the ASCII letters alone, whatever the locale, so "TS" matches Ts.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
           });
}

}  // namespace

// Set linearPower before calling this, since the units of q are checked against quantityOf. After
// an error the members are partly filled and must not be used to read rows.
std::string BatchColumns::find(std::string_view header, char separator_) {
    separator = separator_;
    std::vector<std::string_view> fields;
    if (!splitFields(header, separator, fields)) return "malformed quoting in the header";
    count = fields.size();
    ofField.assign(fields.size(), -1);
    withUnits = false;
    std::string scratch;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        std::size_t found = 0;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const auto [name, unit] = nameAndUnit(fieldValue(fields[f], scratch));
            if (!sameName(name, kColumns[c])) continue;
            if (!unit.empty() && !text::isUnitOf(unit, quantityOf(c))) {
                return "the column '" + std::string(kColumns[c]) + "' is in " + quotedShort(unit) + ", no unit of " +
                       std::string(text::nameOf(quantityOf(c))) + " (" + std::string(text::unitsOf(quantityOf(c))) +
                       ")";
            }
            // Counting goes on past the first match so that a repeated name is noticed: "q,R,Ts,q"
            // ends with found at 2 and is refused, while other names may repeat freely.
            ++found;
            index[c] = f;
            ofField[f] = static_cast<int>(c);
            // Copied into a string, because the view would not outlast the header's text or
            // scratch.
            units[c].assign(unit);
            withUnits = withUnits || !unit.empty();
        }
        if (found != 1) {
            return "the header " + std::string(found == 0 ? "has no" : "repeats the") + " column '" +
                   std::string(kColumns[c]) + "' (it must name q, R and Ts, separated by commas, semicolons or tabs)";
        }
    }
    return {};
}

text::Quantity BatchColumns::quantityOf(std::size_t column) const {
    constexpr std::array<text::Quantity, 3> kQuantities{text::Quantity::powerDensity, text::Quantity::length,
                                                        text::Quantity::temperature};
    return column == 0 && linearPower ? text::Quantity::linearPower : kQuantities[column];
}

// Values come out as written: no unit is applied and no culture asked, so this suits just a header
// without units and C-locale numbers. On false, some of values may already be overwritten.
bool BatchColumns::readPlainRow(std::string_view record, std::array<double, 3>& values) const {
    const char* p = record.data();
    const char* const end = p + record.size();
    const char separator = this->separator;
    // A tab that separates fields must not be skipped as space. Otherwise "1", tab, tab, "3" would
    // give the empty second field the value 3 instead of failing.
    auto isSpace = [separator](char c) { return (c == ' ' || c == '\t') && c != separator; };
    for (std::size_t f = 0; f < count; ++f) {
        if (f > 0) {
            if (p == end || *p != separator) return false;
            ++p;
        }
        const int column = ofField[f];
        if (column < 0) {
            // A passed-through field is not looked at beyond its end. A separator within quotes
            // would end it too early, hence the need for a record without quotes.
            p = std::find(p, end, separator);
            continue;
        }
        while (p != end && isSpace(*p)) ++p;
        // from_chars stops at the first character it cannot use, so "1.5x" leaves p at the x, and
        // the next separator check or the last comparison refuses it. A number out of range comes
        // back as an error and goes to readRow as well.
        const auto [last, ec] = std::from_chars(p, end, values[static_cast<std::size_t>(column)]);
        if (ec != std::errc{}) return false;
        p = last;
        while (p != end && isSpace(*p)) ++p;
    }
    // Text left over here means too many fields or junk after the last number.
    return p == end;
}

bool BatchColumns::readRow(std::string_view record, long line, const text::NumberCulture* culture, RowScratch& scratch,
                           std::array<double, 3>& values, std::string& error) const {
    auto where = [&] { return "line " + std::to_string(line); };
    if (!splitFields(record, separator, scratch.fields)) {
        error = where() + ": malformed quoting";
        return false;
    }
    // Checked before any field is used, since index holds positions that are below count and a
    // shorter row would be read past its end.
    if (scratch.fields.size() != count) {
        error =
            where() + ": expected " + std::to_string(count) + " fields, found " + std::to_string(scratch.fields.size());
        return false;
    }
    // Goes in the order q, R, Ts and not in the row's, so under the header "Ts,q,R" a row with
    // both Ts and q bad is reported for q.
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        const std::string_view text = fieldValue(scratch.fields[index[c]], scratch.unquoted);
        // A unit in the header decides first, with or without a culture; the culture matters next,
        // and the plain reading is left for columns with neither.
        const text::NumberResult number =
            !units[c].empty() ? text::parseInUnit(text, units[c], quantityOf(c), culture, scratch.number)
            : culture         ? text::parseNumber(text, *culture, scratch.number)
                              : text::parsePlainNumber(text);
        if (!number.ok()) {
            error = where() + ", column " + std::string(kColumns[c]) + ": " + quotedShort(text) + " " +
                    std::string(text::describe(number.error));
            return false;
        }
        values[c] = number.value;
    }
    return true;
}

}  // namespace rodtemp::cli
