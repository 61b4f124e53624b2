#pragma once
// A batch's row as one line of JSON (JSON Lines), for --batch --json.
// Numbers are JSON numbers (the shortest text of the double) whatever the
// culture; no result is null.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/domain.hpp"
#include "numeric/unknowns.hpp"

namespace rodtemp::csv {

// One row of a batch as one line of JSON: its input line, each column under
// its header name (the knowns as the numbers read, the others as text), the
// answer under its name or null, whether the fuel melts, why there is no
// answer, the margin to melting when asked for, and for a row that could not
// be read (values null) its error instead.
struct BatchRow {
    long line = 0;
    const std::vector<std::string>* names = nullptr;       // the header's
    const std::vector<std::string_view>* texts = nullptr;  // the row's fields, unquoted
    const std::vector<int>* columns = nullptr;             // for each field, its known's position, or −1
    const std::array<Unknown, 3>* known = nullptr;         // the knowns' quantities
    const std::array<double, 3>* values = nullptr;         // the knowns as read; null when the row could not be
    Unknown find = Unknown::Tc;
    std::optional<double> answer;
    NoSolutionReason reason = NoSolutionReason::none;
    bool melts = false;
    bool withMargin = false;
    std::optional<Margin> margin;
    std::optional<double> meltingPower;  // ql_melt
    std::string_view error;
};
void appendBatchRowJson(std::string& out, const BatchRow& row);

}  // namespace rodtemp::csv
