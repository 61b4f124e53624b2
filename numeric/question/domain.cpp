// The domain rules in the order a reader checks them: the inputs, the
// surface, then where the source would take the centre.
#include "numeric/question/domain.hpp"

#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include "numeric/equation/center_temperature.hpp"

namespace rodtemp {

namespace {
// With no source the answer is T_s itself, wherever T_s is inside.
bool surfaceInside(double Ts) { return centerTemperature(0, 0, Ts).has_value(); }
}  // namespace

NoSolutionReason noSolutionReason(double q, double R, double Ts, bool linearPower, double conductivityFactor) {
    // The radius first: it is what to mend when it is wrong.
    if (!std::isfinite(R)) return NoSolutionReason::notFinite;
    if (R < 0) return NoSolutionReason::negativeRadius;
    if (linearPower && R == 0) return NoSolutionReason::noRadius;
    if (!std::isfinite(q) || !std::isfinite(Ts)) return NoSolutionReason::notFinite;
    if (!surfaceInside(Ts)) {
        return Ts < 0 ? NoSolutionReason::surfaceBelowAbsoluteZero : NoSolutionReason::surfaceBeyondConductor;
    }
    if (!std::isfinite(conductivityFactor)) return NoSolutionReason::notFinite;
    if (!(conductivityFactor > 0)) return NoSolutionReason::nonPositiveFactor;
    if (exactTemperature({q, R, Ts, 0, linearPower, conductivityFactor})) {
        return NoSolutionReason::none;
    }
    // With the surface inside, only the source term can leave the range: a
    // source pushes F(T_c) up past F*, a sink down past F(−273.15).
    return q > 0 ? NoSolutionReason::centreBeyondConductor : NoSolutionReason::centreBelowAbsoluteZero;
}

double hottestSurfaceTemperature() {
    static const double hottest = [] {
        const double nearest = conductorLimitTemperature();
        return surfaceInside(nearest) ? nearest : std::nextafter(nearest, 0.0);
    }();
    return hottest;
}

std::string shortestText(double value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

const char* describe(NoSolutionReason reason) {
    switch (reason) {
        case NoSolutionReason::none:
            return "has a solution";
        case NoSolutionReason::notFinite:
            return "an input is not a finite number";
        case NoSolutionReason::negativeRadius:
            return "negative radius";
        case NoSolutionReason::noRadius:
            return "a linear heat rate needs a positive radius";
        case NoSolutionReason::surfaceBelowAbsoluteZero:
            return "surface below absolute zero";
        case NoSolutionReason::surfaceBeyondConductor:
            return "surface past the conductor limit";
        case NoSolutionReason::centreBeyondConductor:
            return "source would heat the centre past the conductor limit";
        case NoSolutionReason::centreBelowAbsoluteZero:
            return "sink would cool the centre below absolute zero";
        case NoSolutionReason::nonPositiveFactor:
            return "the conductivity factor is not positive";
        case NoSolutionReason::givenCentreBelowAbsoluteZero:
            return "centre below absolute zero";
        case NoSolutionReason::givenCentreBeyondConductor:
            return "centre past the conductor limit";
        case NoSolutionReason::surfaceWouldBeBelowAbsoluteZero:
            return "source would need a surface below absolute zero";
        case NoSolutionReason::surfaceWouldBeBeyondConductor:
            return "sink would need a surface past the conductor limit";
        case NoSolutionReason::zeroRadius:
            return "no power heats a rod of zero radius";
        case NoSolutionReason::zeroPower:
            return "zero power leaves the centre at the surface temperature";
        case NoSolutionReason::anyValueFits:
            return "every value fits";
        case NoSolutionReason::oppositeSigns:
            return "the power's sign does not match the centre's side of the surface";
        case NoSolutionReason::answerTooLarge:
            return "the answer is beyond the largest double";
    }
    return "";
}

namespace {
// |x| cut toward zero to `digits` significant digits, less `units` in the
// last of them: a figure for people that stays short in any culture.
double cutTowardZero(double x, int digits, int units) {
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific, 16).ptr;
    const std::string_view all(text, static_cast<std::size_t>(end - text));
    const std::size_t e = all.find('e');
    std::string mantissa(all.substr(0, static_cast<std::size_t>(digits) + 1));  // "d.ddd"
    long scaled = 0;
    for (const char c : mantissa) {
        if (c != '.') scaled = scaled * 10 + (c - '0');
    }
    scaled -= units;
    const std::string cut =
        std::to_string(scaled) + "e" + std::to_string(std::stoi(std::string(all.substr(e + 1))) - (digits - 1));
    double value = 0;
    std::from_chars(cut.data(), cut.data() + cut.size(), value);
    return std::copysign(value, x);
}

// A short figure for the strongest source (or sink) of the rod's sign that
// keeps its centre inside, for a message: `limit` computed in doubles is
// near it but may lie a little past it, so the figure is the first of a few
// short cuts below |limit| that the exact decision accepts. None when the
// surface is already at the limit or no such figure is found.
std::optional<double> solvableFigure(double limit, const TypedRod& rod) {
    if (!std::isfinite(limit)) return std::nullopt;
    for (int units = 0; units < 3; ++units) {
        const double figure = cutTowardZero(limit, 4, units);
        if (figure != 0 && exactTemperature({figure, rod.R, rod.Ts, 0, rod.linearPower, rod.conductivityFactor})) {
            return figure;
        }
    }
    return std::nullopt;
}

// x to four significant digits, rounded to nearest.
double fourDigits(double x) {
    if (x == 0 || !std::isfinite(x)) return x;
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 3).ptr;
    double rounded = x;
    std::from_chars(text, end, rounded);
    return rounded;
}
}  // namespace

// T* is irrational: the largest double below it is the last surface inside,
// and the clearest way to say where the limit lies.
std::string conductorLimitPhrase(const std::function<std::string(double)>& number) {
    return "the conductor limit T* (irrational, just above " + number(hottestSurfaceTemperature()) + " °C)";
}

std::string absoluteZeroPhrase(const std::function<std::string(double)>& number) {
    return "absolute zero (" + number(kAbsoluteZeroCelsius) + " °C)";
}

std::string noSolutionMessage(NoSolutionReason reason, const TypedRod& rod,
                              const std::function<std::string(double)>& number) {
    const std::string conductor =
        conductorLimitPhrase(number) + ", where the temperature polynomial stops describing a conductor";
    const std::string absoluteZero = absoluteZeroPhrase(number);
    // How far the source goes past what a rod of this radius and surface
    // can take before its centre reaches `integral` (F* or F(−273.15)), in
    // the units it was typed in; a figure for people, to four digits.
    auto pastTheLimit = [&](double integral, const char* direction, const char* none) -> std::string {
        const double perR2 = rod.conductivityFactor * (integral - conductivityIntegral(rod.Ts));
        const double limit = rod.linearPower ? std::numbers::pi * perR2 : perR2 / (rod.R * rod.R);
        const char* name = rod.linearPower ? " q′ = " : " q = ";
        const char* unit = rod.linearPower ? " W/m" : " W/m³";
        // A surface at absolute zero leaves a sink no room at all.
        if (rod.Ts == kAbsoluteZeroCelsius && rod.q < 0)
            return std::string("; at this surface ") + none + " keeps the centre inside";
        // Next to T*, F(T*) − F(Ts) may round to nothing or below.
        if (!(limit / rod.q > 0)) return "";
        const std::optional<double> figure = solvableFigure(limit, rod);
        if (!figure) return "";
        // The figure is below |q|, since it is solvable and q is not; near
        // it, a ratio would read "1 times", so the excess is in per cent.
        const double ratio = rod.q / *figure;
        const std::string howFar = ratio >= 2 ? number(fourDigits(ratio)) + " times that"
                                              : number(fourDigits((ratio - 1) * 100)) + " % more than that";
        return "; the centre stays inside " + std::string(direction) + name + number(*figure) + unit +
               ", and this one is " + howFar;
    };
    std::string why;
    switch (reason) {
        case NoSolutionReason::none:
        case NoSolutionReason::notFinite:
            why = "an input is not a finite number";
            break;
        case NoSolutionReason::negativeRadius:
            why = "R = " + number(rod.R) + " m, and a rod's radius cannot be negative";
            break;
        case NoSolutionReason::noRadius:
            why = "R = " + number(rod.R) + " m, and a linear heat rate needs a rod of positive radius";
            break;
        case NoSolutionReason::surfaceBelowAbsoluteZero:
            why = "Ts = " + number(rod.Ts) + " °C is below " + absoluteZero;
            break;
        case NoSolutionReason::surfaceBeyondConductor:
            why = "Ts = " + number(rod.Ts) + " °C is past " + conductor;
            break;
        case NoSolutionReason::centreBeyondConductor:
            why = "the source would heat the centre past " + conductor;
            if (rod.R * rod.R > 0 && std::isfinite(rod.R * rod.R))
                why += pastTheLimit(conductorLimitIntegral(), "up to", "no source");
            break;
        case NoSolutionReason::centreBelowAbsoluteZero:
            why = "the sink would cool the centre below " + absoluteZero;
            if (rod.R * rod.R > 0 && std::isfinite(rod.R * rod.R)) {
                why += pastTheLimit(conductivityIntegral(kAbsoluteZeroCelsius), "down to", "no sink");
            }
            break;
        case NoSolutionReason::nonPositiveFactor:
            why = "the conductivity factor s = " + number(rod.conductivityFactor) + " must be positive";
            break;
        default:
            why = describe(reason);
            break;
    }
    return "no physical solution: " + why;
}

}  // namespace rodtemp
