#pragma once
// A batch's row as one line of JSON (JSON Lines), for --batch --json.
// Numbers are JSON numbers (the shortest text of the double) whatever the
// culture; no result is null.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv/columns.hpp"
#include "numeric/question/question.hpp"
#include "text/culture.hpp"

namespace rodtemp::csv {

// One row of a batch as one line of JSON: its input line, each column of
// the header under its name (the knowns as the numbers read, the others as
// text), then the answer as answerJson writes a single rod's; for a row that
// could not be read, its fields as text, the unknown, the answer null and
// the error.
struct BatchRow {
    long line = 0;
    const std::vector<std::string>* names = nullptr;        // the header's
    const std::vector<std::string_view>* texts = nullptr;   // the row's fields, unquoted
    const std::vector<int>* columns = nullptr;              // for each field, its known's position, or −1
    const std::array<Known, kMostKnowns>* known = nullptr;  // the knowns' quantities
    const RowValues* values = nullptr;                      // the knowns as read; null when the row could not be
    const char* find = "Tc";                                // the unknown's name
    // A row read: its question and answer, and the culture of the answer's text.
    const Question* question = nullptr;
    const Answer* answer = nullptr;
    const text::NumberCulture* culture = nullptr;
    std::string_view error;  // a row not read
};
void appendBatchRowJson(std::string& out, const BatchRow& row);

}  // namespace rodtemp::csv
