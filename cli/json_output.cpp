// The JSON of --conductivity and --profile, written by nlohmann::json.
#include "json_output.hpp"

#include "answer/answer_json.hpp"

namespace rodtemp::cli {

std::string conductivityJson(double T, std::optional<double> k, std::optional<double> F) {
    nlohmann::ordered_json object;
    object["T"] = jsonNumber(T);
    object["k"] = k ? jsonNumber(*k) : nlohmann::ordered_json(nullptr);
    object["F"] = F ? jsonNumber(*F) : nlohmann::ordered_json(nullptr);
    object["units"] = {{"T", "°C"}, {"k", "W/(m·K)"}, {"F", "W/m"}};
    return object.dump();
}

std::string ProfileJson::begin(const Question& question, const Answer& answer) {
    nlohmann::ordered_json object = answerJson(question, answer, nullptr);
    object["units"]["r"] = "m";
    object["units"]["T"] = "°C";
    std::string text = object.dump();
    text.pop_back();  // the closing brace: the points follow
    return text + ",\"profile\":[";
}

void ProfileJson::appendPoint(std::string& out, double r, double T, bool first) {
    if (!first) out += ',';
    out += nlohmann::ordered_json{{"r", jsonNumber(r)}, {"T", jsonNumber(T)}}.dump();
}

}  // namespace rodtemp::cli
