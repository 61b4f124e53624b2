#pragma once
// The layers between the coolant and the pellet's surface, as a question
// gives them (chain_bracket.hpp brackets their temperatures). Steady state,
// per unit length, q′ the linear heat rate:
//     T_co = T_coolant + q′/(2π·R_co·h_film)            the film, at the cladding's outer radius
//     T_ci = T_co + q′·ln(R_co/R_ci)/(2π·k_clad)        the cladding
//     T_s  = T_ci + q′/(2π·R·h_gap)                      the gap, its conductance at the pellet's radius
// The known temperature may lie at any of the three outer nodes; only the
// layers inside it are needed.

#include "numeric/exact/exact_temperature.hpp"

namespace rodtemp {

// Where the chain's known temperature lies, from the outside in.
enum class ChainEntry { coolant, claddingOutside, claddingInside };

struct ChainLayers {
    ChainEntry entry = ChainEntry::coolant;
    double T = 0;                                             // °C: T_coolant, T_co or T_ci, as `entry` says
    double hfilm = 0, Rco = 0, Rci = 0, kclad = 0, hgap = 0;  // W/(m²·K), m, m, W/(m·K), W/(m²·K)
};

// A rod with its chain: q (W/m³, or q′ in W/m with linearPower), the pellet's
// radius R and the conductivity factor of the fuel; and a radius in the pellet.
struct ChainRod {
    double q = 0;
    double R = 0;
    bool linearPower = false;
    double conductivityFactor = 1;
    ChainLayers layers;
    double r = 0;  // m from the axis, 0 to R: where in the pellet its temperature is asked
};

// The centre behind the chain, `nearest` the double nearest it, rounded to
// `significant` significant digits (1 to 17) from the exact root, as a
// culture shows it; zero for a root that rounds to 0 or is subnormal.
Decimal chainCentreDigits(const ChainRod& rod, double nearest, int significant);

}  // namespace rodtemp
