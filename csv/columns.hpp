#pragma once
// The batch's columns: the knowns of the question the header asks found
// among its names (q, ql, R, Ts, Tc and the chain's Tcool, Tco, Tci, hfilm,
// Rco, Rci, kclad, hgap, in any case, each with an optional unit in
// brackets): Tc from q, R and Ts as ever, or whatever unknown the other
// columns leave, or the one --find names; without Ts but with a temperature
// of the chain, the chain's question; and each row's numbers read from
// them, fast where a row is plain and carefully otherwise.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "answer/question_words.hpp"
#include "csv/batch_error.hpp"
#include "numeric/question/unknowns.hpp"
#include "text/culture.hpp"
#include "text/quantity.hpp"

namespace rodtemp::csv {

// A row's working space, kept from row to row.
struct RowScratch {
    std::vector<std::string_view> fields;  // raw, quotes kept
    std::string unquoted;
    std::string number;
};

// A quantity a row gives: the pellet's or the chain's.
using Known = std::variant<Unknown, ChainName>;
const char* nameOf(const Known& known);

// The most knowns a question reads from a row: a chain's from the coolant
// with the source and R, or with Tc in place of its unknown.
inline constexpr std::size_t kMostKnowns = 8;
using RowValues = std::array<double, kMostKnowns>;

struct BatchColumns {
    bool linearPower = false;  // column q holds q′ in W/m
    std::string findName;      // the unknown asked for; empty: the header decides
    char separator = ',';
    std::size_t count = 0;  // fields a row has
    Unknown unknown = Unknown::Tc;
    std::optional<ChainName> findInChain;  // a quantity of the chain as the unknown, in place of `unknown`
    bool chain = false;                    // the question runs from a temperature of the chain
    // The knowns, in the order knownsFor gives them (a chain's: the source,
    // R, Tc when it is known, the layers from the outside in): each one's
    // quantity, its name as the header spells it, its field, and its unit
    // as the header gives it (empty for none).
    std::size_t knownCount = 3;
    std::array<Known, kMostKnowns> known{Unknown::q, Unknown::R, Unknown::Ts};
    std::array<std::string, kMostKnowns> labels;
    std::array<std::size_t, kMostKnowns> index{};
    std::array<std::string, kMostKnowns> units;
    std::vector<int> ofField;        // for each field, its known's position, or −1
    std::vector<std::string> names;  // each field's name, its unit left off
    bool withUnits = false;

    // Finds the question's knowns among the header's fields split by
    // `separator_`; none when they are there once each, else what is wrong
    // (with no line: the caller's).
    std::optional<BatchError> find(std::string_view header, char separator_);

    // Whether a field of the header has this name, in any case.
    bool hasColumn(std::string_view name) const;

    // Whether the question is the classic one, Tc from q (or q′), R and Ts.
    bool classic() const { return !chain && unknown == Unknown::Tc && knownCount == 3; }
    bool linearSource() const { return known[0] == Known(Unknown::ql); }

    // The unknown's name and quantity, as the output's column shows them.
    const char* answerName() const;
    text::Quantity answerQuantity() const;

    text::Quantity quantityOf(std::size_t column) const;

    // The numbers of a record without quotes, read where they lie, when each
    // field is a number as from_chars reads it whole, between spaces or
    // tabs. False for anything else (a '+', an empty or bad field, too few
    // or too many fields): readRow reads such a row, and says what is wrong
    // with it, if anything.
    bool readPlainRow(std::string_view record, RowValues& values) const;

    // The numbers of any record, or false with `error` set.
    bool readRow(std::string_view record, long line, const text::NumberCulture* culture, RowScratch& scratch,
                 RowValues& values, std::optional<BatchError>& error) const;
};

}  // namespace rodtemp::csv
