// A batch's row as JSON (row_json.hpp), written by nlohmann::json.
#include "row_json.hpp"

#include <nlohmann/json.hpp>

#include "answer/answer_json.hpp"

namespace rodtemp::csv {

void appendBatchRowJson(std::string& out, const BatchRow& row) {
    nlohmann::ordered_json object;
    object["line"] = row.line;
    for (std::size_t f = 0; f < row.names->size(); ++f) {
        const int column = f < row.columns->size() ? (*row.columns)[f] : -1;
        const std::string_view text = f < row.texts->size() ? (*row.texts)[f] : std::string_view();
        if (column < 0) {
            object[(*row.names)[f]] = std::string(text);
            continue;
        }
        const auto c = static_cast<std::size_t>(column);
        const char* name = nameOf((*row.known)[c]);
        object[name] = row.values ? jsonNumber((*row.values)[c]) : nlohmann::ordered_json(std::string(text));
    }
    if (row.question && row.answer) {
        // Keys the row has already keep their place.
        const nlohmann::ordered_json answer = answerJson(*row.question, *row.answer, row.culture);
        for (const auto& [key, value] : answer.items()) object[key] = value;
    } else {
        object["find"] = nameOf(row.find);
        object[nameOf(row.find)] = nullptr;
        object["error"] = std::string(row.error);
    }
    out += object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    out += '\n';
}

}  // namespace rodtemp::csv
