// The domain rules in the order a reader checks them: the inputs, the
// surface, then where the source would take the centre.
#include "domain.hpp"

#include <charconv>
#include <cmath>
#include <numbers>

#include "center_temperature.hpp"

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
// x to four significant digits, for a figure that says how far: its text
// then stays short in any culture.
double fourDigits(double x) {
    if (x == 0 || !std::isfinite(x)) return x;
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 3).ptr;
    double rounded = x;
    std::from_chars(text, end, rounded);
    return rounded;
}
}  // namespace

std::string noSolutionMessage(NoSolutionReason reason, const TypedRod& rod,
                              const std::function<std::string(double)>& number) {
    // T* is irrational: the largest double below it is the last surface
    // inside, and the clearest way to say where the limit lies.
    const std::string conductor = "the conductor limit T* (irrational, just above " +
                                  number(hottestSurfaceTemperature()) +
                                  " °C), where the temperature polynomial stops describing a conductor";
    const std::string absoluteZero = "absolute zero (" + number(kAbsoluteZeroCelsius) + " °C)";
    // How far the source goes past what a rod of this radius and surface
    // can take before its centre reaches `integral` (F* or F(−273.15)), in
    // the units it was typed in; a figure for people, to four digits.
    auto pastTheLimit = [&](double integral, const char* direction) {
        const double perR2 = rod.conductivityFactor * (integral - conductivityIntegral(rod.Ts));
        const double limit = rod.linearPower ? std::numbers::pi * perR2 : perR2 / (rod.R * rod.R);
        return "; the centre stays inside " + std::string(direction) + (rod.linearPower ? " q′ = " : " q = ") +
               number(fourDigits(limit)) + (rod.linearPower ? " W/m" : " W/m³") + ", and this one is " +
               number(fourDigits(rod.q / limit)) + " times that";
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
                why += pastTheLimit(conductorLimitIntegral(), "up to");
            break;
        case NoSolutionReason::centreBelowAbsoluteZero:
            why = "the sink would cool the centre below " + absoluteZero;
            if (rod.R * rod.R > 0 && std::isfinite(rod.R * rod.R)) {
                why += pastTheLimit(conductivityIntegral(kAbsoluteZeroCelsius), "down to");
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
