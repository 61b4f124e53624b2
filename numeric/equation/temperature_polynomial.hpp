#pragma once
// The temperature polynomial of UO₂ fuel, F(T) = 4∫k dT with T in °C:
//     F(T) = 34.824·T − 0.01822·T² + 5.3e−06·T³ − 5e−10·T⁴.
// The model is these decimal coefficients taken exactly. Times 10¹⁰ they are
// integers, and doubles exactly, which is how the exact solver holds them;
// the bit-exact quartic solver takes the doubles nearest the decimals.

namespace rodtemp::polynomial {

// F(T) = d·T + c·T² + b·T³ + a·T⁴, each the double nearest the decimal.
inline constexpr double a = -5e-10;
inline constexpr double b = 5.3e-06;
inline constexpr double c = -0.01822;
inline constexpr double d = 34.824;

// 10¹⁰·F(T) = d10·T + c10·T² + b10·T³ + a10·T⁴, exactly.
inline constexpr double scale = 1e10;
inline constexpr double a10 = -5;
inline constexpr double b10 = 53000;
inline constexpr double c10 = -182200000;
inline constexpr double d10 = 348240000000;

}  // namespace rodtemp::polynomial
