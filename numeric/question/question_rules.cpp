// The vocabulary of questions (unknowns.hpp): the five names, which of them
// a question needs, and why one has no answer, in words.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/unknowns.hpp"

namespace rodtemp {

namespace {
constexpr std::array<const char*, 5> kNames{"q", "ql", "R", "Ts", "Tc"};
constexpr std::array<const char*, 5> kUnits{"W/m³", "W/m", "m", "°C", "°C"};

bool has(const Given& given, Unknown u) { return given[indexOf(u)]; }

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<const char*>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}
}  // namespace

const char* nameOf(Unknown u) { return kNames[indexOf(u)]; }
const char* unitOf(Unknown u) { return kUnits[indexOf(u)]; }

std::optional<Unknown> quantityNamed(std::string_view name) {
    for (const Unknown u : kQuantities) {
        if (name == kNames[indexOf(u)]) return u;
    }
    return std::nullopt;
}

std::string questionError(Unknown find, const Given& given) {
    const char* unknown = nameOf(find);
    if (has(given, find)) return std::string(unknown) + " is the unknown, so it cannot also be given";
    if (has(given, Unknown::q) && has(given, Unknown::ql)) {
        return "give q (W/m³) or ql (W/m), not both: ql = π·R²·q";
    }
    // What the answer uses, in the order a sentence names them.
    std::vector<Unknown> needed;
    std::vector<Unknown> allowed;
    switch (find) {
        case Unknown::Tc:
        case Unknown::Ts: {
            const Unknown other = find == Unknown::Tc ? Unknown::Ts : Unknown::Tc;
            if (has(given, Unknown::ql)) {
                needed = {Unknown::ql, other};
                allowed = {Unknown::R};
            } else {
                needed = {Unknown::q, Unknown::R, other};
            }
            break;
        }
        case Unknown::q:
            needed = {Unknown::Tc, Unknown::R, Unknown::Ts};
            break;
        case Unknown::ql:
            needed = {Unknown::Tc, Unknown::Ts};
            break;
        case Unknown::R:
            if (has(given, Unknown::ql)) {
                return "R cannot be found from ql: a linear heat rate fixes Tc whatever the radius; give q (W/m³)";
            }
            needed = {Unknown::q, Unknown::Tc, Unknown::Ts};
            break;
    }
    std::vector<const char*> missing, needs;
    for (const Unknown u : needed) {
        needs.push_back(nameOf(u));
        if (!has(given, u)) missing.push_back(nameOf(u));
    }
    const bool withLinear = find == Unknown::Tc || find == Unknown::Ts;
    const std::string alternatives = withLinear && !has(given, Unknown::ql)
                                         ? " (or ql and " + std::string(nameOf(needed.back())) + ", R then optional)"
                                         : "";
    if (!missing.empty()) {
        return "to find " + std::string(unknown) + ", give " + listed(needs) + alternatives + "; " + listed(missing) +
               (missing.size() == 1 ? " is" : " are") + " missing";
    }
    for (const Unknown u : kQuantities) {
        if (!has(given, u) || u == find) continue;
        const bool used = std::find(needed.begin(), needed.end(), u) != needed.end() ||
                          std::find(allowed.begin(), allowed.end(), u) != allowed.end();
        if (!used) {
            return std::string(nameOf(u)) + " is not used to find " + unknown + " (from " + listed(needs) +
                   "), so it would over-determine the rod; leave it out";
        }
    }
    return {};
}

std::optional<std::vector<Unknown>> knownsFor(Unknown find, const Given& present) {
    using enum Unknown;
    auto all = [&](std::initializer_list<Unknown> names) -> std::optional<std::vector<Unknown>> {
        for (const Unknown u : names) {
            if (!has(present, u)) return std::nullopt;
        }
        return std::vector<Unknown>(names);
    };
    switch (find) {
        case Tc:
            if (auto k = all({q, R, Ts})) return k;
            if (auto k = all({ql, R, Ts})) return k;
            return all({ql, Ts});
        case Ts:
            if (auto k = all({q, R, Tc})) return k;
            if (auto k = all({ql, R, Tc})) return k;
            return all({ql, Tc});
        case q:
            return all({R, Ts, Tc});
        case ql:
            return all({Ts, Tc});
        case R:
            return all({q, Ts, Tc});
    }
    return std::nullopt;
}

std::optional<Unknown> impliedUnknown(const Given& given, std::string& error) {
    if (has(given, Unknown::q) && has(given, Unknown::ql)) {
        error = "give q (W/m³) or ql (W/m), not both: ql = π·R²·q";
        return std::nullopt;
    }
    std::vector<Unknown> fitting;
    for (const Unknown u : {Unknown::Tc, Unknown::Ts, Unknown::q, Unknown::ql, Unknown::R}) {
        if (!has(given, u) && questionError(u, given).empty()) fitting.push_back(u);
    }
    if (fitting.size() == 1) return fitting.front();
    if (fitting.empty()) {
        error =
            "these quantities determine no single unknown: give q, R and Ts for Tc (or ql and Ts), Tc, R and Ts "
            "for q, Tc and Ts for ql, q, Tc and Ts for R, or q, R and Tc for Ts (or ql and Tc)";
    } else {
        std::vector<const char*> names;
        for (const Unknown u : fitting) names.push_back(nameOf(u));
        error = "these quantities could find " + listed(names) + ": say which one to find";
    }
    return std::nullopt;
}

std::string noAnswerMessage(Unknown find, const Given& given, const Values& v, NoSolutionReason reason, double s,
                            const std::function<std::string(double)>& number) {
    const auto value = [&](Unknown u) { return v[indexOf(u)]; };
    const bool linear = has(given, Unknown::ql);
    const double source = linear ? value(Unknown::ql) : value(Unknown::q);
    const double R = has(given, Unknown::R) ? value(Unknown::R) : 1.0;
    const auto temperature = [&](Unknown u) { return std::string(nameOf(u)) + " = " + number(value(u)) + " °C"; };
    const std::string conductor = conductorLimitPhrase(number);
    const std::string absoluteZero = absoluteZeroPhrase(number);
    std::string why;
    switch (reason) {
        case NoSolutionReason::givenCentreBelowAbsoluteZero:
            why = temperature(Unknown::Tc) + " is below " + absoluteZero;
            break;
        case NoSolutionReason::givenCentreBeyondConductor:
            why = temperature(Unknown::Tc) + " is past " + conductor;
            break;
        case NoSolutionReason::surfaceWouldBeBelowAbsoluteZero:
            why = "the source would need a surface below " + absoluteZero + " to keep the centre at " +
                  temperature(Unknown::Tc);
            break;
        case NoSolutionReason::surfaceWouldBeBeyondConductor:
            why = "the sink would need a surface past " + conductor + " to keep the centre at " +
                  temperature(Unknown::Tc);
            break;
        case NoSolutionReason::zeroRadius:
            why = "R = 0 m, and no power makes the centre of a rod without a radius differ from its surface (" +
                  temperature(Unknown::Tc) + ", " + temperature(Unknown::Ts) + ")";
            break;
        case NoSolutionReason::zeroPower:
            why = "q = 0 W/m³ leaves the centre at the surface temperature, so no radius gives " +
                  temperature(Unknown::Tc) + " with " + temperature(Unknown::Ts);
            break;
        case NoSolutionReason::anyValueFits:
            why = "Tc = Ts with " + std::string(find == Unknown::q ? "R = 0 m" : "q = 0 W/m³") + ", so every " +
                  nameOf(find) + " fits and none is the answer";
            break;
        case NoSolutionReason::oppositeSigns:
            why = temperature(Unknown::Tc) + (value(Unknown::Tc) > value(Unknown::Ts) ? " is above " : " is below ") +
                  temperature(Unknown::Ts) + ", which needs " +
                  (value(Unknown::Tc) > value(Unknown::Ts) ? "a source (q > 0)" : "a sink (q < 0)") +
                  ", and q = " + number(value(Unknown::q)) + " W/m³ is not one";
            break;
        case NoSolutionReason::answerTooLarge:
            why = std::string(nameOf(find)) + " would be beyond the largest double (" +
                  number(std::numeric_limits<double>::max()) + " " + unitOf(find) + ")";
            break;
        case NoSolutionReason::surfaceBelowAbsoluteZero:
        case NoSolutionReason::surfaceBeyondConductor:
            if (find != Unknown::Tc) {
                why = temperature(Unknown::Ts) + " is " +
                      (reason == NoSolutionReason::surfaceBelowAbsoluteZero ? "below " + absoluteZero
                                                                            : "past " + conductor);
                break;
            }
            [[fallthrough]];
        default:
            // The centre-temperature reasons, said as that solver says them.
            return noSolutionMessage(
                reason, {source, R, find == Unknown::Tc ? value(Unknown::Ts) : value(Unknown::Tc), linear, s}, number);
    }
    return "no physical solution: " + why;
}

}  // namespace rodtemp
