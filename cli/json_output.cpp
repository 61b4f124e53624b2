// The JSON objects of rodtemp-cli --json, written by nlohmann::json.
#include "json_output.hpp"

#include "numeric/center_temperature.hpp"

namespace rodtemp::cli {

namespace {
// NaN and the infinities have no JSON number: they are null.
nlohmann::ordered_json number(double value) {
    return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
}
}  // namespace

nlohmann::ordered_json rodJson(const TypedRod& rod, std::optional<double> Tc, double meltingPoint) {
    nlohmann::ordered_json object;
    const char* power = rod.linearPower ? "ql" : "q";
    object[power] = number(rod.q);
    object["R"] = number(rod.R);
    object["Ts"] = number(rod.Ts);
    object["units"] = {{power, rod.linearPower ? "W/m" : "W/m3"}, {"R", "m"}, {"Ts", "°C"}, {"Tc", "°C"}};
    object["Tc"] = Tc ? number(*Tc) : nlohmann::ordered_json(nullptr);
    if (Tc) {
        object["reason"] = nullptr;
        object["melts"] = fuelWouldMelt(*Tc, rod.Ts, meltingPoint);
    } else {
        const NoSolutionReason reason = noSolutionReason(rod.q, rod.R, rod.Ts, rod.linearPower, rod.conductivityFactor);
        object["reason"] = describe(reason);
        object["message"] = noSolutionMessage(reason, rod);
        object["melts"] = nullptr;
    }
    object["melting_point"] = meltingPoint;
    if (rod.conductivityFactor != 1) object["conductivity_factor"] = rod.conductivityFactor;
    return object;
}

std::string conductivityJson(double T, std::optional<double> k, std::optional<double> F) {
    nlohmann::ordered_json object;
    object["T"] = number(T);
    object["k"] = k ? number(*k) : nlohmann::ordered_json(nullptr);
    object["F"] = F ? number(*F) : nlohmann::ordered_json(nullptr);
    object["units"] = {{"T", "°C"}, {"k", "W/(m·K)"}, {"F", "W/m"}};
    return object.dump();
}

std::string ProfileJson::begin(const TypedRod& rod, std::optional<double> Tc, double meltingPoint) {
    nlohmann::ordered_json object = rodJson(rod, Tc, meltingPoint);
    object["units"]["r"] = "m";
    object["units"]["T"] = "°C";
    std::string text = object.dump();
    text.pop_back();  // the closing brace: the points follow
    return text + ",\"profile\":[";
}

void ProfileJson::appendPoint(std::string& out, double r, double T, bool first) {
    if (!first) out += ',';
    out += nlohmann::ordered_json{{"r", number(r)}, {"T", number(T)}}.dump();
}

}  // namespace rodtemp::cli
