#pragma once
// The batch's columns: the knowns of the question the header asks found
// among its names (q, ql, R, Ts, Tc in any case, each with an optional unit
// in brackets): Tc from q, R and Ts as ever, or whatever unknown the other
// columns leave, or the one --find names; and each row's numbers read from
// them, fast where a row is plain and carefully otherwise.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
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

struct BatchColumns {
    bool linearPower = false;  // column q holds q′ in W/m
    std::string findName;      // the unknown asked for; empty: the header decides
    char separator = ',';
    std::size_t count = 0;  // fields a row has
    Unknown unknown = Unknown::Tc;
    // The knowns, in the order knownsFor gives them: each one's quantity,
    // its name as the header spells it, its field, and its unit as the
    // header gives it (empty for none).
    std::size_t knownCount = 3;
    std::array<Unknown, 3> known{Unknown::q, Unknown::R, Unknown::Ts};
    std::array<std::string, 3> labels;
    std::array<std::size_t, 3> index{};
    std::array<std::string, 3> units;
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
    bool classic() const { return unknown == Unknown::Tc && knownCount == 3; }
    bool linearSource() const { return known[0] == Unknown::ql; }

    text::Quantity quantityOf(std::size_t column) const;

    // The numbers of a record without quotes, read where they lie, when each
    // field is a number as from_chars reads it whole, between spaces or
    // tabs. False for anything else (a '+', an empty or bad field, too few
    // or too many fields): readRow reads such a row, and says what is wrong
    // with it, if anything.
    bool readPlainRow(std::string_view record, std::array<double, 3>& values) const;

    // The numbers of any record, or false with `error` set.
    bool readRow(std::string_view record, long line, const text::NumberCulture* culture, RowScratch& scratch,
                 std::array<double, 3>& values, std::optional<BatchError>& error) const;
};

}  // namespace rodtemp::csv
