// The page's window module: reading and answering one rod as the desktop
// window does, and the rod's radial profile, each a C function that the
// page's script calls. Texts go in and out as UTF-8; a returned text stays
// valid until the next call that returns one.
#include <emscripten/emscripten.h>

#include <optional>
#include <string>
#include <vector>

#include "answer/answer_text.hpp"
#include "answer/profile_text.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/domain.hpp"
#include "numeric/question/profile.hpp"
#include "page_culture.hpp"
#include "text/culture_number.hpp"

namespace {
using rodtemp::text::NumberError;

double inputs[3] = {};  // q, R, T_s as last read
std::string returned;
std::vector<double> profile;

const char* handOut(std::string text) {
    returned = std::move(text);
    return returned.c_str();
}

const char* nameOf(NumberError error) {
    switch (error) {
        case NumberError::None:
            return "";
        case NumberError::Empty:
            return "empty";
        case NumberError::TooLarge:
            return "tooLarge";
        case NumberError::MisplacedGroupSeparator:
            return "misplacedGroupSeparator";
        default:
            return "malformed";
    }
}

const char* nameOf(rodtemp::NoSolutionReason reason) {
    using rodtemp::NoSolutionReason;
    switch (reason) {
        case NoSolutionReason::none:
            return "";
        case NoSolutionReason::notFinite:
            return "notFinite";
        case NoSolutionReason::negativeRadius:
            return "negativeRadius";
        case NoSolutionReason::noRadius:
            return "noRadius";
        case NoSolutionReason::surfaceBelowAbsoluteZero:
            return "surfaceBelowAbsoluteZero";
        case NoSolutionReason::surfaceBeyondConductor:
            return "surfaceBeyondConductor";
        case NoSolutionReason::centreBeyondConductor:
            return "centreBeyondConductor";
        case NoSolutionReason::centreBelowAbsoluteZero:
            return "centreBelowAbsoluteZero";
        default:  // the window's rods never meet the other unknowns' reasons
            return "";
    }
}

}  // namespace

extern "C" {

// Reads field 0, 1 or 2 (q, R, T_s) as the window reads it. Returns why it
// is no number (empty, malformed, tooLarge, misplacedGroupSeparator), or an
// empty text when it is one.
EMSCRIPTEN_KEEPALIVE const char* rodtemp_read(int field, const char* text) {
    const auto result = rodtemp::text::parseNumber(text, pageCulture());
    if (result.ok() && field >= 0 && field < 3) inputs[field] = result.value;
    return nameOf(result.error);
}

// Answers the rod last read as the window does: Ferrari's physical root,
// made exact, shown as the exact root rounded to 15 significant digits.
// Returns "answer", "melting" (an answer at which the fuel would melt), or
// why there is no solution (notFinite, negativeRadius, …); the answer's text
// is rodtemp_answer's.
EMSCRIPTEN_KEEPALIVE const char* rodtemp_solve() {
    const auto [q, R, Ts] = inputs;
    const std::optional<double> Tc = rodtemp::centerTemperatureFromRoots(q, R, Ts);
    if (!Tc) {
        returned.clear();
        return nameOf(rodtemp::noSolutionReason(q, R, Ts));
    }
    returned = rodtemp::centreText(q, R, Ts, *Tc, pageCulture());
    return rodtemp::fuelWouldMelt(*Tc, Ts) ? "melting" : "answer";
}

EMSCRIPTEN_KEEPALIVE const char* rodtemp_answer() { return returned.c_str(); }

// A number in the window's 15-digit form, in the culture.
EMSCRIPTEN_KEEPALIVE const char* rodtemp_format(double value) {
    return handOut(rodtemp::text::formatNumber(value, pageCulture()));
}

// The model's temperatures: 0 the conductor limit T*, 1 absolute zero, 2
// the melting point of UO₂ (°C).
EMSCRIPTEN_KEEPALIVE double rodtemp_temperature(int which) {
    switch (which) {
        case 0:
            return rodtemp::conductorLimitTemperature();
        case 1:
            return rodtemp::kAbsoluteZeroCelsius;
        default:
            return rodtemp::kMeltingPointCelsius;
    }
}

// The radial profile of the rod last read at n + 1 radii, as r, T pairs at
// rodtemp_profile_points; returns how many points (0: no solution).
EMSCRIPTEN_KEEPALIVE int rodtemp_profile(int n) {
    const auto [q, R, Ts] = inputs;
    profile.clear();
    for (const rodtemp::ProfilePoint& point : rodtemp::temperatureProfile(q, R, Ts, n)) {
        profile.push_back(point.r);
        profile.push_back(point.T);
    }
    return static_cast<int>(profile.size() / 2);
}

EMSCRIPTEN_KEEPALIVE const double* rodtemp_profile_points() { return profile.data(); }

// The same profile as CSV in the page's culture, as rodtemp-cli --profile n
// --locale writes it, for download.
EMSCRIPTEN_KEEPALIVE const char* rodtemp_profile_csv(int n) {
    const auto [q, R, Ts] = inputs;
    std::string out;
    rodtemp::appendProfileHeader(out, &pageCulture());
    for (const rodtemp::ProfilePoint& point : rodtemp::temperatureProfile(q, R, Ts, n)) {
        rodtemp::appendProfileRow(out, {q, R, Ts}, point, &pageCulture());
    }
    return handOut(std::move(out));
}
}
