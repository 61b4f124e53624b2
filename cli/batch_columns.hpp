#pragma once
// The batch's columns: q, R and Ts found among the header's names (in any
// case, each with an optional unit in brackets), and each row's numbers
// read from them, fast where a row is plain and carefully otherwise.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/culture.hpp"
#include "text/quantity.hpp"

namespace rodtemp::cli {

inline constexpr std::array<std::string_view, 3> kColumns{"q", "R", "Ts"};

// A row's working space, kept from row to row.
struct RowScratch {
    std::vector<std::string_view> fields;  // raw, quotes kept
    std::string unquoted;
    std::string number;
};

struct BatchColumns {
    bool linearPower = false;  // column q holds q′ in W/m
    char separator = ',';
    std::size_t count = 0;               // fields a row has
    std::array<std::size_t, 3> index{};  // the fields of q, R and Ts
    std::vector<int> ofField;            // for each field, 0, 1, 2 for q, R, Ts, or −1
    std::array<std::string, 3> units;    // of q, R and Ts as the header gives them; empty for none
    bool withUnits = false;

    // Finds q, R and Ts among the header's fields split by `separator_`;
    // empty when they are there once each, else what is wrong.
    std::string find(std::string_view header, char separator_);

    text::Quantity quantityOf(std::size_t column) const;

    // The numbers of a record without quotes, read where they lie, when each
    // field is a number as from_chars reads it whole, between spaces or
    // tabs. False for anything else (a '+', an empty or bad field, too few
    // or too many fields): readRow reads such a row, and says what is wrong
    // with it, if anything.
    bool readPlainRow(std::string_view record, std::array<double, 3>& values) const;

    // The numbers of any record, or false with `error` set (after "line N").
    bool readRow(std::string_view record, long line, const text::NumberCulture* culture, RowScratch& scratch,
                 std::array<double, 3>& values, std::string& error) const;
};

}  // namespace rodtemp::cli
