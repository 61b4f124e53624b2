// The JSON of --conductivity and --profile (json_output.hpp).
#include "json_output.hpp"

#include "answer/answer_json.hpp"

namespace rodtemp::cli {

// A missing k or F is written as null, so the object has the same keys whether or not there is a
// value.
std::string conductivityJson(double T, std::optional<double> k, std::optional<double> F) {
    std::string out;
    JsonObjectWriter object(out);
    object.number("T", T);
    k ? object.number("k", *k) : object.null("k");
    F ? object.number("F", *F) : object.null("F");
    object.strings("units", {{"T", "°C"}, {"k", "W/(m·K)"}, {"F", "W/m"}});
    object.close();
    return out;
}

// The object is left open on purpose: the text is valid JSON only once the points and kEnd have
// been added.
std::string ProfileJson::begin(const Question& question, const Answer& answer) {
    std::string out;
    JsonObjectWriter object(out);
    writeAnswerMembers(object, question, answer, nullptr, false, {{"r", "m"}, {"T", "°C"}});
    object.key("profile");
    out += '[';
    return out;  // the points follow, then kEnd closes the list and the object
}

// Pass first as true for the opening point alone, or the commas come out wrong. An empty layer
// leaves its key out.
void ProfileJson::appendPoint(std::string& out, double r, double T, bool first, std::string_view layer) {
    if (!first) out += ',';
    JsonObjectWriter point(out);
    point.number("r", r);
    point.number("T", T);
    if (!layer.empty()) point.string("layer", layer);
    point.close();
}

}  // namespace rodtemp::cli
