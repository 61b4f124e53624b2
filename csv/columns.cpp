// The batch's columns (columns.hpp).
#include "columns.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "csv/fields.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"
#include "text/printable.hpp"
#include "text/quantity.hpp"
#include "words/words.hpp"

namespace rodtemp::csv {

namespace {
// "R [mm]" → {"R", "mm"}; "Ts (K)" → {"Ts", "K"}; "q" → {"q", ""}.
std::pair<std::string_view, std::string_view> nameAndUnit(std::string_view text) {
    // Narrows the view without copying, so the results of nameAndUnit live only as long as the
    // text passed in.
    auto trim = [](std::string_view t) {
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
        return t;
    };
    text = trim(text);
    if (text.size() > 2 && (text.back() == ')' || text.back() == ']')) {
        // The bracket that opens the last one, past those inside the unit
        // ("hgap (W/(m²·K))", as the batch writes it).
        const char close = text.back(), opening = close == ')' ? '(' : '[';
        std::size_t open = std::string_view::npos;
        // The text ends with the closing bracket, so depth is 1 after the first step and the
        // decrement cannot wrap below zero. In "hgap (W/(m²·K))" the two closing brackets bring it
        // to 2, the inner opening one to 1, and the one after hgap to 0, which is where the unit
        // starts.
        for (std::size_t i = text.size(), depth = 0; i-- > 0;) {
            if (text[i] == close) ++depth;
            if (text[i] == opening && --depth == 0) {
                open = i;
                break;
            }
        }
        // A field that is nothing but a bracket, such as "(mm)", has no name before it and stays
        // whole as the name. In "R [mm]" the size is 6 and open is 2, so the unit is the 6 - 2 - 2
        // = 2 characters after the bracket.
        if (open != std::string_view::npos && open > 0) {
            return {trim(text.substr(0, open)), trim(text.substr(open + 1, text.size() - open - 2))};
        }
    }
    return {text, {}};
}

// Folds only the ASCII letters, whatever the locale: "ts" matches "Ts", while bytes beyond ASCII
// must be identical.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == (y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y);
           });
}

// The knowns of the chain's question for `unknown` (or `findInChain`) from
// the names the header has, in the order BatchColumns keeps them; or the
// first column it lacks.
struct ChainKnowns {
    std::vector<Known> knowns;
    std::optional<BatchError> error;
};
ChainKnowns chainKnowns(Unknown unknown, std::optional<ChainName> findInChain, const Given& present,
                        const ChainGiven& chainPresent, const char* answerName) {
    ChainKnowns out;
    std::vector<Known>& knowns = out.knowns;
    std::string missing;
    // The order of the calls to need is the order of the knowns, and it also decides which absent
    // column is reported, as only the first is kept.
    const auto need = [&](const Known& k, bool there) {
        if (there) {
            knowns.push_back(k);
        } else if (missing.empty()) {
            missing = nameOf(k);
        }
    };
    const bool findsPower = !findInChain && unknown == Unknown::ql;
    if (!findsPower) {
        // q where the table has both, as the pellet's question takes it.
        const bool linear = !present[indexOf(Unknown::q)];
        // With neither power in the table, linear is true and the missing column reported is ql.
        need(linear ? Unknown::ql : Unknown::q, present[indexOf(linear ? Unknown::ql : Unknown::q)]);
    }
    // A radius as the unknown is the engine's to refuse.
    if (findInChain || unknown != Unknown::R) need(Unknown::R, present[indexOf(Unknown::R)]);
    // When the name asked for is only a chain name, find leaves unknown at Tc. Without the
    // findInChain test, Tc would then wrongly count as the answer and not be read as a known.
    if (findInChain || unknown != Unknown::Tc) need(Unknown::Tc, present[indexOf(Unknown::Tc)]);
    const std::optional<ChainEntry> entry = entryOf(chainPresent, findInChain);
    for (const ChainName n : entry ? namesNeeded(*entry) : std::vector{ChainName::Tcool}) {
        // The name being solved for is not asked of the table. With no findInChain the empty
        // optional equals no name, so each name in the list is needed.
        if (n != findInChain) need(n, chainPresent[indexOf(n)]);
    }
    if (!missing.empty()) {
        out.error =
            BatchError{.fault = BatchFault::missingColumn, .name = answerName, .column = missing, .chain = true};
    }
    return out;
}

}  // namespace

const char* nameOf(const Known& known) {
    return std::visit([](auto k) { return rodtemp::nameOf(k); }, known);
}

// findInChain goes first, since unknown may then hold just the fallback Tc. answerQuantity follows
// the same order.
const char* BatchColumns::answerName() const { return findInChain ? nameOf(*findInChain) : nameOf(unknown); }

text::Quantity BatchColumns::answerQuantity() const {
    return findInChain ? rodtemp::quantityOf(*findInChain) : rodtemp::quantityOf(unknown);
}

// Reads findName and linearPower, so both must be set before the call. It notes which known names
// the header has, settles the unknown, then maps each known to its field. Members are filled on
// the way, so after an error they are partly set and the columns must not be used to read rows.
std::optional<BatchError> BatchColumns::find(std::string_view header, char separator_) {
    separator = separator_;
    std::vector<std::string_view> fields;
    if (!splitFields(header, separator, fields)) return BatchError{.fault = BatchFault::malformedHeaderQuoting};
    count = fields.size();
    // -1 marks a field that only passes through; the last loop overwrites it for the fields that
    // hold a known.
    ofField.assign(fields.size(), -1);
    names.clear();
    withUnits = false;
    // Which of the pellet's five names and the chain's eight the header
    // has, and where.
    std::string scratch;
    Given present{};
    std::array<std::size_t, 5> field{};
    std::array<std::string, 5> spelled, unitOf;
    ChainGiven chainPresent{};
    std::array<std::size_t, 8> chainField{};
    std::array<std::string, 8> chainSpelled, chainUnitOf;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        // scratch serves every field in turn and the name and unit may point into it, so whatever
        // outlasts this turn is copied into strings.
        const auto [name, unit] = nameAndUnit(fieldValue(fields[f], scratch));
        names.emplace_back(name);
        for (const ChainName n : kChainNames) {
            if (!sameName(name, nameOf(n))) continue;
            if (chainPresent[indexOf(n)]) {
                return BatchError{.fault = BatchFault::repeatedColumn, .name = std::string(name)};
            }
            chainPresent[indexOf(n)] = true;
            chainField[indexOf(n)] = f;
            chainSpelled[indexOf(n)].assign(name);
            chainUnitOf[indexOf(n)].assign(unit);
        }
        for (const Unknown u : kQuantities) {
            if (!sameName(name, nameOf(u))) continue;
            // With --linear-power the column q holds q′.
            const Unknown as = u == Unknown::q && linearPower ? Unknown::ql : u;
            // Under linearPower a column q and a column ql both land on ql, so having the two is a
            // repeat as well.
            if (present[indexOf(as)]) {
                return BatchError{.fault = BatchFault::repeatedColumn,
                                  .name = std::string(name),
                                  .linearPower = as == Unknown::ql && linearPower};
            }
            present[indexOf(as)] = true;
            field[indexOf(as)] = f;
            spelled[indexOf(as)].assign(name);
            unitOf[indexOf(as)].assign(unit);
        }
    }
    unknown = Unknown::Tc;
    findInChain.reset();
    if (!findName.empty()) {
        const std::optional<Unknown> u = quantityNamed(findName);
        findInChain = chainNamed(findName);
        if (!u && !findInChain) {
            return BatchError{.fault = BatchFault::unknownFind, .name = text::quotedShort(findName)};
        }
        unknown = u.value_or(Unknown::Tc);
    }
    // Without Ts, a temperature of the chain (or the chain's unknown) is where
    // the question starts.
    chain = findInChain || (!present[indexOf(Unknown::Ts)] && entryOf(chainPresent));
    std::vector<Known> knowns;
    if (chain) {
        ChainKnowns found = chainKnowns(unknown, findInChain, present, chainPresent, answerName());
        if (found.error) return found.error;
        knowns = std::move(found.knowns);
    } else if (!findName.empty() || knownsFor(Unknown::Tc, present)) {
        // The unknown asked for, or Tc as ever, whatever else the table holds.
    } else {
        // The unknowns the columns answer; of two, one whose knowns the
        // other's include uses less of the table, and gives way (Tc, R, Ts
        // find q rather than ql).
        std::vector<Unknown> answerable, fitting;
        // Only a quantity the header lacks can be the unknown, and only if the columns present are
        // enough to find it.
        for (const Unknown u : kQuantities) {
            if (!present[indexOf(u)] && knownsFor(u, present)) answerable.push_back(u);
        }
        for (const Unknown u : answerable) {
            // The dereference holds because answerable takes in only unknowns for which knownsFor
            // gave a list.
            const std::vector<Unknown> mine = *knownsFor(u, present);
            const bool outdone = std::any_of(answerable.begin(), answerable.end(), [&](Unknown other) {
                const std::vector<Unknown> theirs = *knownsFor(other, present);
                // The other list must be strictly longer. Two unknowns with equal lists would
                // otherwise rule each other out and leave none, where now both stay and are
                // reported as several questions.
                return theirs.size() > mine.size() && std::all_of(mine.begin(), mine.end(), [&](Unknown k) {
                           return std::find(theirs.begin(), theirs.end(), k) != theirs.end();
                       });
            });
            if (!outdone) fitting.push_back(u);
        }
        if (fitting.size() != 1) {
            if (fitting.empty()) {
                // Names the first absent column of the usual three, so a header with only R is
                // told about q.
                for (const Unknown u : {Unknown::q, Unknown::R, Unknown::Ts}) {
                    if (!present[indexOf(u)]) return BatchError{.fault = BatchFault::noColumn, .name = nameOf(u)};
                }
                return BatchError{.fault = BatchFault::noQuestion};
            }
            std::string names;
            for (const Unknown u : fitting) names += (names.empty() ? "" : std::string(words::en::batchOr)) + nameOf(u);
            return BatchError{.fault = BatchFault::severalQuestions, .name = names};
        }
        unknown = fitting.front();
    }
    if (!chain) {
        // A name given in findName skipped the search above, so this is the first check that the
        // table can answer it.
        const std::optional<std::vector<Unknown>> pellet = knownsFor(unknown, present);
        if (!pellet) {
            std::string missing;
            for (const Unknown u : kQuantities) {
                if (u == unknown || present[indexOf(u)]) continue;
                Given with = present;
                with[indexOf(u)] = true;
                // Tries each absent quantity alone. If several would do, the last one tried is
                // named; if none would, missing stays empty, which means more than one column is
                // lacking.
                if (knownsFor(unknown, with)) missing = nameOf(u);
            }
            return BatchError{.fault = BatchFault::missingColumn, .name = nameOf(unknown), .column = missing};
        }
        knowns.assign(pellet->begin(), pellet->end());
    }
    knownCount = knowns.size();
    for (std::size_t c = 0; c < knownCount; ++c) {
        known[c] = knowns[c];
        if (const Unknown* u = std::get_if<Unknown>(&knowns[c])) {
            index[c] = field[indexOf(*u)];
            labels[c] = spelled[indexOf(*u)];
            units[c] = unitOf[indexOf(*u)];
        } else {
            const ChainName n = std::get<ChainName>(knowns[c]);
            index[c] = chainField[indexOf(n)];
            labels[c] = chainSpelled[indexOf(n)];
            units[c] = chainUnitOf[indexOf(n)];
        }
        // The inverse of index. Were the knowns q, R, Ts and the header "R;q;note;Ts", index would
        // be 1, 0, 3 and ofField 1, 0, -1, 2.
        ofField[index[c]] = static_cast<int>(c);
        // Only the columns the question uses are checked; a bracket on another column may hold
        // anything.
        if (!units[c].empty() && !text::isUnitOf(units[c], quantityOf(c))) {
            return BatchError{.fault = BatchFault::wrongUnit,
                              .name = text::quotedShort(units[c]),
                              .column = labels[c],
                              .detail = std::string(text::nameOf(quantityOf(c))) + " (" +
                                        std::string(text::unitsOf(quantityOf(c))) + ")"};
        }
        withUnits = withUnits || !units[c].empty();
    }
    return std::nullopt;
}

bool BatchColumns::hasColumn(std::string_view name) const {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return sameName(n, name); });
}

// The argument counts the knowns, as index and units do, and not the fields of the header.
text::Quantity BatchColumns::quantityOf(std::size_t column) const {
    return std::visit([](auto k) { return rodtemp::quantityOf(k); }, known[column]);
}

// The quick way through a row, with no splitting and no error text. It ignores quotes, units and
// culture, so it suits only records and headers without them. False means just that the row needs
// readRow, which decides whether it is bad; some values may have been overwritten by then.
bool BatchColumns::readPlainRow(std::string_view record, RowValues& values) const {
    const char* p = record.data();
    const char* const end = p + record.size();
    const char separator = this->separator;
    // In a tab-separated table a tab must not count as space, or skipping blanks would run over an
    // empty field into the next one.
    auto isSpace = [separator](char c) { return (c == ' ' || c == '\t') && c != separator; };
    for (std::size_t f = 0; f < count; ++f) {
        if (f > 0) {
            if (p == end || *p != separator) return false;
            ++p;
        }
        const int column = ofField[f];
        if (column < 0) {
            // Gives end when no separator is left; if more fields are due, the check at the top of
            // the next turn then returns false.
            p = std::find(p, end, separator);
            continue;
        }
        while (p != end && isSpace(*p)) ++p;
        // from_chars skips no leading blanks, hence the loops around it, and takes no plus sign.
        // It stops at the first character that does not fit: "1,5" in a semicolon table reads as
        // 1, and the comma left over fails the separator check.
        const auto [last, ec] = std::from_chars(p, end, values[static_cast<std::size_t>(column)]);
        if (ec != std::errc{}) return false;
        p = last;
        while (p != end && isSpace(*p)) ++p;
    }
    // Text left over means more fields than the header has.
    return p == end;
}

// The full reading of a row, with quotes, units and culture. False comes with error set, for the
// first bad column in the order of the knowns, which need not be the leftmost; values before it
// are already written.
bool BatchColumns::readRow(std::string_view record, long line, const text::NumberCulture* culture, RowScratch& scratch,
                           RowValues& values, std::optional<BatchError>& error) const {
    if (!splitFields(record, separator, scratch.fields)) {
        error = BatchError{.fault = BatchFault::malformedQuoting, .line = line};
        return false;
    }
    // Must come before the loop, which uses index[c] on the fields without a check of its own.
    if (scratch.fields.size() != count) {
        error = BatchError{
            .fault = BatchFault::fieldCount, .line = line, .expected = count, .found = scratch.fields.size()};
        return false;
    }
    for (std::size_t c = 0; c < knownCount; ++c) {
        const std::string_view text = fieldValue(scratch.fields[index[c]], scratch.unquoted);
        // A unit in the header decides first and the culture, null or not, goes along with it;
        // without a unit the culture's parser is used if there is one, else the plain one.
        const text::NumberResult number =
            !units[c].empty() ? text::parseInUnit(text, units[c], quantityOf(c), culture, scratch.number)
            : culture         ? text::parseNumber(text, *culture, scratch.number)
                              : text::parsePlainNumber(text);
        if (!number.ok()) {
            // decimalComma is set only without a culture, because its hint tells how to give one.
            error = BatchError{.fault = BatchFault::unreadableNumber,
                               .line = line,
                               .name = text::quotedShort(text),
                               .column = labels[c],
                               .detail = std::string(text::describe(number.error)),
                               .decimalComma = !culture && number.error == text::NumberError::Malformed &&
                                               text::readsWithDecimalComma(text)};
            return false;
        }
        values[c] = number.value;
    }
    return true;
}

}  // namespace rodtemp::csv
