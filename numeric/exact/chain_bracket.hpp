#pragma once
// The layers between the coolant and the pellet's surface, and their
// temperatures bracketed between rationals for the exact path. Steady state,
// per unit length, q′ the linear heat rate:
//     T_co = T_coolant + q′/(2π·R_co·h_film)            the film, at the cladding's outer radius
//     T_ci = T_co + q′·ln(R_co/R_ci)/(2π·k_clad)        the cladding
//     T_s  = T_ci + q′/(2π·R·h_gap)                      the gap, its conductance at the pellet's radius
// With a volumetric source q′ = π·R²·q, and q′/(2π) = q·R²/2 is rational; with
// a linear one π enters, and the cladding brings a logarithm: each is
// bracketed (pi_bracket.hpp, log_bracket.hpp) at `bits`, and the path
// narrows the brackets until its decision holds at both ends. The known
// temperature may lie at any of the three outer nodes; only the layers
// inside it are needed.

#include <gmpxx.h>

#include <array>

namespace rodtemp {

// Where the chain's known temperature lies, from the outside in.
enum class ChainEntry { coolant, claddingOutside, claddingInside };

struct ChainLayers {
    ChainEntry entry = ChainEntry::coolant;
    double T = 0;                                             // °C: T_coolant, T_co or T_ci, as `entry` says
    double hfilm = 0, Rco = 0, Rci = 0, kclad = 0, hgap = 0;  // W/(m²·K), m, m, W/(m·K), W/(m²·K)
};

// A rod with its chain: q (W/m³, or q′ in W/m with linearPower), the pellet's
// radius R and the conductivity factor of the fuel.
struct ChainRod {
    double q = 0;
    double R = 0;
    bool linearPower = false;
    double conductivityFactor = 1;
    ChainLayers layers;
};

namespace detail {

// The exact temperatures T_co, T_ci and T_s (those at and inside the
// entry; the known one exactly) between rationals, at `bits` of π and ln.
struct ChainBracket {
    std::array<mpq_class, 3> low, high;  // T_co, T_ci, T_s
};
ChainBracket chainBracket(const ChainRod& rod, long bits);

// The source term of the pellet, 10¹⁰·q·R²/s or 10¹⁰·q′/(π·s), between
// rationals (equal for a volumetric source).
struct SourceBracket {
    mpq_class low, high;
};
SourceBracket pelletSourceBracket(const ChainRod& rod, long bits);

}  // namespace detail
}  // namespace rodtemp
