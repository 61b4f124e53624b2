#pragma once
// Why a rod has no physical centre temperature: the one home of the domain
// rules, and of the figures a message about them gives (their words are
// answer/reason_text's).

#include <optional>
#include <string>

namespace rodtemp {

enum class NoSolutionReason {
    none,                      // the rod has its centre temperature
    notFinite,                 // an input is NaN or infinite
    negativeRadius,            // R < 0
    noRadius,                  // R = 0 where the source is a linear heat rate
    surfaceBelowAbsoluteZero,  // T_s < −273.15 °C
    surfaceBeyondConductor,    // T_s above the conductor limit T*
    centreBeyondConductor,     // the source would heat the centre beyond T*
    centreBelowAbsoluteZero,   // the sink would cool the centre below −273.15 °C
    // Codes from here on arise for the other unknowns (unknowns.hpp) and
    // a conductivity factor.
    nonPositiveFactor,                // the conductivity factor s ≤ 0
    givenCentreBelowAbsoluteZero,     // a given T_c below −273.15 °C
    givenCentreBeyondConductor,       // a given T_c past T*
    surfaceWouldBeBelowAbsoluteZero,  // the source needs a surface below −273.15 °C
    surfaceWouldBeBeyondConductor,    // the sink needs a surface past T*
    zeroRadius,                       // R = 0 and T_c ≠ T_s: no power does it
    zeroPower,                        // q = 0 and T_c ≠ T_s: no radius does it
    anyValueFits,                     // T_c = T_s with R = 0 or q = 0: every value does
    oppositeSigns,                    // a centre hotter than the surface with a sink, or colder with a source
    answerTooLarge,                   // the exact answer lies beyond the largest double
    noValueFits,                      // no value of the unknown brings the centre to T_c
};

// The reason the centre-temperature solver finds no answer for this rod
// (q in W/m³, or the linear heat rate in W/m when `linearPower`), or none
// when it finds one. Decided as the solver decides: exactly.
// A conductivity factor s other than 1 scales k(T) by s.
NoSolutionReason noSolutionReason(double q, double R, double Ts, bool linearPower = false,
                                  double conductivityFactor = 1);

// The hottest surface the model answers for: the largest double below the
// conductor limit T*. T* itself is irrational, so no double equals it, and
// the double nearest it may lie on either side.
double hottestSurfaceTemperature();

// The shortest text that reads back as `value`, as std::to_chars writes it.
std::string shortestText(double value);

// A rod as typed: q is the linear heat rate (W/m) when linearPower.
struct TypedRod {
    double q;
    double R;
    double Ts;
    bool linearPower = false;
    double conductivityFactor = 1;
};

// For a rod whose centre would leave the model (centreBeyondConductor,
// centreBelowAbsoluteZero): how far its source goes past the strongest one
// of its sign that keeps the centre inside. `figure` is a short figure (four
// digits, cut toward zero) that the exact decision accepts, in the unit q was
// typed in, and `ratio` is q / figure; `noRoom` when the surface leaves no
// room at all (a sink at absolute zero). Neither where no such figure is
// found, or for another reason.
struct SourceLimit {
    std::optional<double> figure;
    double ratio = 0;
    bool noRoom = false;
};
SourceLimit sourceLimit(NoSolutionReason reason, const TypedRod& rod);

}  // namespace rodtemp
