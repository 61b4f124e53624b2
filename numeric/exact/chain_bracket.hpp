#pragma once
// The chain's temperatures bracketed between rationals for the exact path
// (the chain itself: chain_rod.hpp). With a volumetric source q′ = π·R²·q,
// and q′/(2π) = q·R²/2 is rational; with a linear one π enters, and the
// cladding brings a logarithm: each is bracketed (pi_bracket.hpp,
// log_bracket.hpp) at `bits`, and the path narrows the brackets until its
// decision holds at both ends.

#include <gmpxx.h>

#include <array>

#include "numeric/exact/chain_rod.hpp"

namespace rodtemp::detail {

// A chain's numbers as the exact rationals they stand for, so that a search
// may try numbers between doubles (the midpoints of an unknown's rounding).
struct ExactChainRod {
    mpq_class q, R;
    bool linearPower = false;
    mpq_class conductivityFactor;
    ChainEntry entry = ChainEntry::coolant;
    mpq_class T, hfilm, Rco, Rci, kclad, hgap;
    mpq_class share = 1;  // 1 − r²/R²: the share of the source inside the radius asked for
};
ExactChainRod exactChainRod(const ChainRod& rod);

// The exact temperatures T_co, T_ci and T_s (those at and inside the
// entry; the known one exactly) between rationals, at `bits` of π and ln.
struct ChainBracket {
    std::array<mpq_class, 3> low, high;  // T_co, T_ci, T_s
};
ChainBracket chainBracket(const ExactChainRod& rod, long bits);

// −1 below −273.15 °C, 1 past T*, 0 inside the model's temperatures; exact.
int sideOfModel(const mpq_class& T);

// The source term of the pellet, 10¹⁰·q·R²/s or 10¹⁰·q′/(π·s), times the
// share inside r, between rationals (equal for a volumetric source).
struct SourceBracket {
    mpq_class low, high;
};
SourceBracket pelletSourceBracket(const ExactChainRod& rod, long bits);

}  // namespace rodtemp::detail
