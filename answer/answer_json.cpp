// An answer as JSON (answer_json.hpp), written by nlohmann::json.
#include "answer_json.hpp"

#include <cmath>
#include <string>

#include "answer_text.hpp"

namespace rodtemp {

nlohmann::ordered_json jsonNumber(double value) {
    return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}

const char* jsonUnitOf(Unknown u) { return u == Unknown::q ? "W/m3" : unitOf(u); }

nlohmann::ordered_json answerJson(const Question& question, const Answer& answer, const text::NumberCulture* culture) {
    using json = nlohmann::ordered_json;
    const char* const name = nameOf(question.find);
    json object;
    object["find"] = name;
    json units;
    for (const Unknown u : kQuantities) {
        if (u == question.find) {
            object[name] = answer.value ? jsonNumber(*answer.value) : json(nullptr);
            if (answer.value && culture) object[std::string(name) + "_text"] = answerText(question, answer, culture);
        } else if (question.gives(u)) {
            object[nameOf(u)] = jsonNumber(question[u]);
        } else {
            continue;
        }
        units[nameOf(u)] = jsonUnitOf(u);
    }
    object["units"] = units;
    object["reason"] = answer.value ? json(nullptr) : json(describe(answer.reason));
    if (!answer.value) object["message"] = noAnswerMessage(question, answer);
    object["melts"] = answer.value ? json(answer.melts) : json(nullptr);
    object["melting_point"] = question.settings.meltingPoint;
    object["conductivity_factor"] = question.settings.conductivityFactor;
    if (question.withMargin) {
        const std::optional<Margin>& margin = answer.margin;
        object["margin"] = margin ? jsonNumber(margin->toMelting) : json(nullptr);
        object["ql_melt"] = margin && answer.meltingPower ? jsonNumber(*answer.meltingPower) : json(nullptr);
        object["ql_ratio"] = margin && margin->share ? jsonNumber(*margin->share) : json(nullptr);
    }
    return object;
}

}  // namespace rodtemp
