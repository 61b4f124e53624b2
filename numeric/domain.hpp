#pragma once
// Why a rod has no physical centre temperature: the one home of the domain
// rules, for every front end's message.

namespace rodtemp {

enum class NoSolutionReason {
    none,                      // the rod has its centre temperature
    notFinite,                 // an input is NaN or infinite
    negativeRadius,            // R < 0
    noRadius,                  // R = 0 where the source is a linear heat rate
    surfaceBelowAbsoluteZero,  // T_s < −273.15 °C
    surfaceBeyondConductor,    // T_s at or above the conductor limit T*
    centreBeyondConductor,     // the source would heat the centre beyond T*
    centreBelowAbsoluteZero,   // the sink would cool the centre below −273.15 °C
};

// The reason the centre-temperature solver finds no answer for this rod
// (q in W/m³, or the linear heat rate in W/m when `linearPower`), or none
// when it finds one. Decided as the solver decides: exactly.
NoSolutionReason noSolutionReason(double q, double R, double Ts, bool linearPower = false);

}  // namespace rodtemp
