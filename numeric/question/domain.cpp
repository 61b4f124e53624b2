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

}  // namespace

SourceLimit sourceLimit(NoSolutionReason reason, const TypedRod& rod) {
    SourceLimit limit;
    const bool hot = reason == NoSolutionReason::centreBeyondConductor;
    if (!hot && reason != NoSolutionReason::centreBelowAbsoluteZero) return limit;
    if (!(rod.R * rod.R > 0 && std::isfinite(rod.R * rod.R))) return limit;
    // A surface at absolute zero leaves a sink no room at all.
    if (rod.Ts == kAbsoluteZeroCelsius && rod.q < 0) {
        limit.noRoom = true;
        return limit;
    }
    // What a rod of this radius and surface can take before its centre
    // reaches F* or F(−273.15), in the unit q was typed in.
    const double integral = hot ? conductorLimitIntegral() : conductivityIntegral(kAbsoluteZeroCelsius);
    const double perR2 = rod.conductivityFactor * (integral - conductivityIntegral(rod.Ts));
    const double most = rod.linearPower ? std::numbers::pi * perR2 : perR2 / (rod.R * rod.R);
    // Next to T*, F(T*) − F(Ts) may round to nothing or below.
    if (!(most / rod.q > 0)) return limit;
    limit.figure = solvableFigure(most, rod);
    // The figure is below |q|, since it is solvable and q is not.
    if (limit.figure) limit.ratio = rod.q / *limit.figure;
    return limit;
}

}  // namespace rodtemp
