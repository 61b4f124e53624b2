#pragma once
// Why a rod has no physical centre temperature: the one home of the domain
// rules and of the words every front end says them in.

#include <functional>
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
};

// The reason the centre-temperature solver finds no answer for this rod
// (q in W/m³, or the linear heat rate in W/m when `linearPower`), or none
// when it finds one. Decided as the solver decides: exactly.
NoSolutionReason noSolutionReason(double q, double R, double Ts, bool linearPower = false);

// The hottest surface the model answers for: the largest double below the
// conductor limit T*. T* itself is irrational, so no double equals it, and
// the double nearest it may lie on either side.
double hottestSurfaceTemperature();

// The shortest text that reads back as `value`, as std::to_chars writes it.
std::string shortestText(double value);

// The reason in a few words, without the rod's numbers.
const char* describe(NoSolutionReason reason);

// A rod as typed: q is the linear heat rate (W/m) when linearPower.
struct TypedRod {
    double q;
    double R;
    double Ts;
    bool linearPower = false;
};

// "no physical solution: " and why, in English, for a reason other than
// none, with how far the rod is past the limit it crosses; the numbers
// written by `number`.
std::string noSolutionMessage(NoSolutionReason reason, const TypedRod& rod,
                              const std::function<std::string(double)>& number = shortestText);

}  // namespace rodtemp
