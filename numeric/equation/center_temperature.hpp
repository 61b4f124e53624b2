#pragma once
// The centre-temperature equation of a cylindrical UO₂ fuel rod.
//
// With conductivity k(T) and F(T) = 4∫k dT, a rod of radius R with uniform
// volumetric source q and surface temperature T_s has its centre at the T
// that solves F(T) = F(T_s) + q·R². F is the fixed temperature polynomial
// of temperature_polynomial.hpp (T in °C).

#include <cmath>
#include <optional>

#include "numeric/equation/ferrari.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/question/profile.hpp"

namespace rodtemp {

// Absolute zero in °C: no temperature below it is an answer.
inline constexpr double kAbsoluteZeroCelsius = -273.15;
// Where UO₂ melts; the temperature polynomial describes the solid only.
inline constexpr double kMeltingPointCelsius = 2840.0;

// The conductivity integral F(T) and its slope F′(T) = 4·k(T) in Horner
// form, in double.
double conductivityIntegral(double T);
double conductivityIntegralSlope(double T);

// T*, where F′ vanishes (≈ 5004.5 °C; the double nearest it), and F there
// (≈ 68620.28). Below T* the conductivity is positive and F rises strictly,
// with range (−∞, F*]; beyond it the polynomial describes no conductor.
double conductorLimitTemperature();
double conductorLimitIntegral();

// h = F(T_s) + q·R², evaluated in the one order the solver's pinned results
// rely on (pow for every power).
double centerRightHandSide(double q, double R, double Ts);

// The four roots of F(T) = h, in Ferrari's order.
Roots temperatureRootsFor(double h);

// The four roots of F(T) − F(T_s) − q·R² = 0 in Ferrari's order. In the
// double-root case (reachable only through overflow) entries 2 and 3 are (0, 0).
Roots centerTemperatureRoots(double q, double R, double Ts);

// Of four roots of F(T) = h with h ≤ F*, the real part of the physical one: the
// smaller of the two real roots, which are the two with the smallest |imaginary
// part| (no tolerance is needed to tell them from the complex pair).
double smallerOfTheRealPair(const Roots& roots);

// The physical centre temperature: the double nearest the exact root of
// F(T) = F(T_s) + q·R² (see exact_temperature.hpp), or none when the rod
// leaves the range the polynomial describes (non-finite input, R < 0, T_s
// outside [−273.15, T*), a right-hand side above F* or below F(−273.15)).
// It is centerTemperatureOrNaN's double, NaN for none, made an optional
// inline, in the caller's registers: returned from a call, GCC 12 wrote the
// optional's flag to memory and read it back as a word, a store the
// processor cannot forward, on every answer.
double centerTemperatureOrNaN(double q, double R, double Ts);
inline std::optional<double> centerTemperature(double q, double R, double Ts) {
    const double T = centerTemperatureOrNaN(q, R, Ts);
    if (std::isnan(T)) return std::nullopt;
    return T;
}

// The centre temperature of a rod with linear heat rate q′ (W/m): the double
// nearest the exact root of F(T) = F(T_s) + q′/π, π exact. R does not enter
// the equation, but the rod must have one: none when R ≤ 0, and otherwise as
// centerTemperature.
std::optional<double> centerTemperatureFromLinearPower(double linearPower, double R, double Ts);

// The same answer by the window's road: Ferrari's physical root, made exact.
std::optional<double> centerTemperatureFromRoots(double q, double R, double Ts);

// Whether the fuel would melt: a centre at or above the melting point, or a
// surface above it.
inline bool fuelWouldMelt(double Tc, double Ts, double meltingPoint = kMeltingPointCelsius) {
    return Tc >= meltingPoint || Ts > meltingPoint;
}

// The volumetric power q = q′/(πR²) of a rod with linear heat rate q′ (W/m),
// rounded: for the quartic's formal roots. The exact answers take q′ itself.
double volumetricPower(double linearPower, double R);

}  // namespace rodtemp
