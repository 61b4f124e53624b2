#pragma once
// A rod behind its chain of layers, from the coolant (or the cladding) to
// the centre: what the chain must hold to be a rod, and its temperatures,
// each the double nearest the exact one (π and ln exact; chain_bracket.hpp).

#include <array>
#include <optional>

#include "numeric/exact/chain_bracket.hpp"
#include "numeric/question/domain.hpp"

namespace rodtemp {

// Why a chain is no rod, as a value each front end words.
enum class ChainFault {
    none,
    notFinite,            // an input of the chain is NaN or infinite
    pelletWiderThanBore,  // R ≥ R_ci
    claddingInsideOut,    // R_co ≤ R_ci
    filmNotPositive,      // h_film ≤ 0
    claddingNotPositive,  // k_clad ≤ 0
    gapNotPositive,       // h_gap ≤ 0
    radiusNotPositive,    // R ≤ 0: the gap's conductance is referred to it
};
ChainFault chainFault(const ChainRod& rod);

// T_co, T_ci and T_s (those at and inside the entry; none outside it) and
// T_c, each the double nearest its exact value; or the reason there is
// none (the surface or the centre outside the model's temperatures).
struct ChainAnswer {
    std::array<std::optional<double>, 3> nodes;  // T_co, T_ci, T_s
    std::optional<double> Tc;
    NoSolutionReason reason = NoSolutionReason::none;
};
ChainAnswer chainCentre(const ChainRod& rod);

}  // namespace rodtemp
