#pragma once
// The exact root of the centre-temperature equation, correctly rounded.
//
// The model: F is the temperature polynomial with its decimal coefficients
// taken exactly, the inputs are the doubles as the exact numbers they stand
// for, and the temperature at radius r of a rod solves
//     F(T) = F(T_s) + q·(R² − r²)
// in exact arithmetic (r = 0 is the centre). Given the linear heat rate q′
// (W/m) instead, it solves
//     F(T) = F(T_s) + q′/π·(1 − r²/R²)
// with π exact: the same equation for q = q′/(πR²), with no rounding of q,
// so that the centre does not depend on R. A conductivity scaled by a factor
// s > 0 (k → s·k, so F → s·F) divides the source term by s. The root T̂ is
// physical when all
// inputs are finite, s > 0, R ≥ 0 (R > 0 with q′), −273.15 ≤ T_s < T* and
// F(−273.15) ≤ the right-hand side ≤ F*, all decided exactly; it then lies
// in [−273.15, T*], where F rises strictly.
//
// Error policy, stated once: no function here reports an error; "no physical
// root" is an empty optional. Results are exact: the double nearest T̂ (ties
// to even) and its decimal rounding to a number of significant digits (ties
// to even). A fast double-double path proves its own answer almost always;
// when it cannot, the answer is decided in exact rational arithmetic (GMP),
// with π between rationals (MPFR) narrowed until the decision holds for π
// itself.

#include <cstdint>
#include <optional>

namespace rodtemp {

// A rod and a radius in it. r is taken between 0 and R, as the profile
// computes it.
struct RodPoint {
    double q;                       // W/m³, or W/m with linearPower
    double R;                       // m
    double Ts;                      // °C
    double r = 0;                   // m from the axis
    bool linearPower = false;       // q is the linear heat rate q′
    double conductivityFactor = 1;  // s: the conductivity is s·k(T)
};

// The double nearest T̂, or none when there is no physical root. `start` is
// any guess near the root (say, the physical root of the quartic solver);
// without one the solver takes its own. The answer does not depend on it.
std::optional<double> exactTemperature(const RodPoint& point, std::optional<double> start = std::nullopt);

// ±digits·10^exponent, with digits below 10^17.
struct Decimal {
    bool negative = false;
    std::uint64_t digits = 0;
    int exponent = 0;
};

// T̂ rounded to `significant` significant digits (1 to 17), ties to even,
// given `nearest`, the double exactTemperature returned for the same point.
// Trailing zeros are kept: digits has exactly `significant` digits unless T̂
// rounds to 0.
Decimal exactTemperatureDigits(const RodPoint& point, double nearest, int significant);

// How often the exact rational path decided an answer in this process; for
// benchmarks and tests.
std::uint64_t exactPathCount();

}  // namespace rodtemp
