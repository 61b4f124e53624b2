#pragma once
// A rod behind its chain of layers, from the coolant (or the cladding) to
// the centre: what the chain must hold to be a rod, and its temperatures,
// each the double nearest the exact one (π and ln exact; chain_bracket.hpp).

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "numeric/exact/chain_rod.hpp"
#include "numeric/question/domain.hpp"

namespace rodtemp {

// The chain's quantities, by the names every front end uses: the known
// temperature at its entry (T_coolant, T_co or T_ci) and the layers'.
enum class ChainName { Tcool, Tco, Tci, hfilm, Rco, Rci, kclad, hgap };
inline constexpr std::array<ChainName, 8> kChainNames{ChainName::Tcool, ChainName::Tco, ChainName::Tci,
                                                      ChainName::hfilm, ChainName::Rco, ChainName::Rci,
                                                      ChainName::kclad, ChainName::hgap};
inline constexpr std::size_t indexOf(ChainName n) { return static_cast<std::size_t>(n); }
const char* nameOf(ChainName n);
std::optional<ChainName> chainNamed(std::string_view name);
// Whether it is a temperature (Tcool, Tco, Tci), a length (Rco, Rci), a
// heat transfer coefficient (hfilm, hgap) or a conductivity (kclad).
enum class ChainKind { temperature, length, heatTransfer, conductivity };
ChainKind kindOf(ChainName n);

// The numbers of a chain a question may find from its centre.
enum class ChainUnknown { linearPower, entryTemperature, hfilm, kclad, hgap };

using ChainGiven = std::array<bool, 8>;
using ChainValues = std::array<double, 8>;

// The entry: the outermost temperature given (or the unknown, when it is
// one of the chain's temperatures); none when no temperature of the chain is.
std::optional<ChainEntry> entryOf(const ChainGiven& given, std::optional<ChainName> unknown = std::nullopt);
// The layers' names an entry needs, from the outside in.
std::vector<ChainName> namesNeeded(ChainEntry entry);
ChainLayers layersOf(const ChainGiven& given, const ChainValues& values,
                     std::optional<ChainName> unknown = std::nullopt);

// The search's unknown for a chain quantity; none for the radii, which a
// chain takes as known.
std::optional<ChainUnknown> chainUnknownOf(ChainName n);

// Why a chain is no rod, as a value each front end words.
enum class ChainFault {
    none,
    notFinite,               // an input of the chain is NaN or infinite
    pelletWiderThanBore,     // R ≥ R_ci
    claddingInsideOut,       // R_co ≤ R_ci
    filmNotPositive,         // h_film ≤ 0
    claddingNotPositive,     // k_clad ≤ 0
    gapNotPositive,          // h_gap ≤ 0
    radiusNotPositive,       // R ≤ 0: the gap's conductance is referred to it
    entryBelowAbsoluteZero,  // the entry's given temperature below −273.15 °C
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
// On the chain's fast path (double-double, each rounding proven) where it
// can prove the whole answer, otherwise on the exact path; the same answer.
ChainAnswer chainCentre(const ChainRod& rod);
// chainCentre's T_s and T_c alone (T_co and T_ci none), for callers that
// read no other node: faster, as it rounds no node outside the pellet.
ChainAnswer chainSurfaceAndCentre(const ChainRod& rod);
// The same answer on the exact path alone, for tests and benchmarks.
ChainAnswer chainCentreExactly(const ChainRod& rod);

// T_co, T_ci or T_s (node 0, 1, 2) rounded to `significant` significant
// digits (1 to 17) from its exact value, as a culture shows it.
Decimal chainTemperatureDigits(const ChainRod& rod, int node, int significant);

// The double nearest the value of `unknown` (in `rod`, ignored) that brings
// the centre behind the chain to T_c; or why none does. Microseconds to
// milliseconds: a search of exact signs.
struct ChainFound {
    std::optional<double> value;
    NoSolutionReason reason = NoSolutionReason::none;
};
ChainFound chainUnknownFor(ChainUnknown unknown, const ChainRod& rod, double Tc);
// The rod with the unknown's number set.
void setChainUnknown(ChainRod& rod, ChainUnknown unknown, double value);
// The same value, `nearest` the double chainUnknownFor found, rounded to
// `significant` significant digits (1 to 17) from the exact value.
Decimal chainUnknownDigits(ChainUnknown unknown, const ChainRod& rod, double Tc, double nearest, int significant);

}  // namespace rodtemp
