// A batch's row as JSON (row_json.hpp), written by nlohmann::json.
#include "row_json.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

namespace rodtemp::csv {

namespace {
// NaN and the infinities have no JSON number: they are null.
nlohmann::ordered_json number(double value) {
    return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}
}  // namespace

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
        if (row.values) {
            object[name] = number((*row.values)[c]);
        } else {
            object[name] = std::string(text);
        }
    }
    object[nameOf(row.find)] = row.answer ? number(*row.answer) : nlohmann::ordered_json(nullptr);
    if (!row.values) {
        object["error"] = std::string(row.error);
    } else if (row.answer) {
        object["melts"] = row.melts;
    } else {
        object["reason"] = describe(row.reason);
    }
    if (row.withMargin) {
        object["margin"] = row.margin ? number(row.margin->toMelting) : nlohmann::ordered_json(nullptr);
        object["ql_melt"] =
            row.margin && row.meltingPower ? number(*row.meltingPower) : nlohmann::ordered_json(nullptr);
    }
    out += object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    out += '\n';
}

}  // namespace rodtemp::csv
