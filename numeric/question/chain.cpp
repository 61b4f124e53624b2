// A rod behind its chain (chain.hpp): its faults, and its temperatures,
// proven on the chain's fast path (chain_fast_path.hpp) or decided on the
// exact path.

#include "numeric/question/chain.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/chain_fast_path.hpp"
#include "numeric/exact/conductivity_integral.hpp"
#include "numeric/exact/exact_numbers.hpp"
#include "numeric/exact/nearest_double.hpp"
#include "numeric/exact/rational_path.hpp"
#include "numeric/exact/seed_table.hpp"

namespace rodtemp {

namespace {
// As the pellet's fast path (exact_temperature.cpp): compiled whole, for FMA
// and for the baseline.
__attribute__((flatten)) RODTEMP_FMA_CLONES detail::FastChain provenChainCentre(const ChainRod& rod) {
    return detail::fastChainCentre(detail::model(), rod);
}
// A second flattened copy with the last argument fixed at true; chainCentreFrom takes it when only
// T_s and T_c are wanted.
__attribute__((flatten)) RODTEMP_FMA_CLONES detail::FastChain provenSurfaceAndCentre(const ChainRod& rod) {
    return detail::fastChainCentre(detail::model(), rod, true);
}

// Indexed by the enumerator's value, so the order must follow ChainName's declaration: Tcool is 0,
// hfilm 3, hgap 7. A new name needs its place here, in kChainNames and in the array sizes.
constexpr std::array<const char*, 8> kChainNameTexts{"Tcool", "Tco", "Tci", "hfilm", "Rco", "Rci", "kclad", "hgap"};
}  // namespace

const char* nameOf(ChainName n) { return kChainNameTexts[indexOf(n)]; }

// An exact match, case included: "Rco" is found, "rco" or an empty text gives none.
std::optional<ChainName> chainNamed(std::string_view name) {
    for (const ChainName n : kChainNames) {
        if (name == nameOf(n)) return n;
    }
    return std::nullopt;
}

ChainKind kindOf(ChainName n) {
    switch (n) {
        case ChainName::Tcool:
        case ChainName::Tco:
        case ChainName::Tci:
            return ChainKind::temperature;
        case ChainName::Rco:
        case ChainName::Rci:
            return ChainKind::length;
        case ChainName::hfilm:
        case ChainName::hgap:
            return ChainKind::heatTransfer;
        case ChainName::kclad:
            return ChainKind::conductivity;
    }
    // Reached only by a value outside the enumerators, as each of the eight returns above.
    return ChainKind::temperature;
}

// The outermost temperature wins: with T_co and T_ci both given the entry is the outside of the
// cladding, and T_ci plays no part. The unknown counts as given, so a question for T_cool enters
// at the coolant even beside a given T_co.
std::optional<ChainEntry> entryOf(const ChainGiven& given, std::optional<ChainName> unknown) {
    const auto at = [&](ChainName n) { return given[indexOf(n)] || unknown == n; };
    if (at(ChainName::Tcool)) return ChainEntry::coolant;
    if (at(ChainName::Tco)) return ChainEntry::claddingOutside;
    if (at(ChainName::Tci)) return ChainEntry::claddingInside;
    return std::nullopt;
}

// The three temperatures share one unknown because a rod holds a single entry temperature,
// layers.T; which of them it is follows from layers.entry.
std::optional<ChainUnknown> chainUnknownOf(ChainName n) {
    switch (n) {
        case ChainName::Tcool:
        case ChainName::Tco:
        case ChainName::Tci:
            return ChainUnknown::entryTemperature;
        case ChainName::hfilm:
            return ChainUnknown::hfilm;
        case ChainName::kclad:
            return ChainUnknown::kclad;
        case ChainName::hgap:
            return ChainUnknown::hgap;
        default:
            return std::nullopt;
    }
}

std::vector<ChainName> namesNeeded(ChainEntry entry) {
    using enum ChainName;
    switch (entry) {
        case ChainEntry::coolant:
            return {Tcool, hfilm, Rco, Rci, kclad, hgap};
        case ChainEntry::claddingOutside:
            return {Tco, Rco, Rci, kclad, hgap};
        case ChainEntry::claddingInside:
            return {Tci, hgap};
    }
    return {};
}

// Whatever is not given, the unknown included, is set to 0. A coefficient left at 0 that the entry
// needs is then caught by chainFault, but a temperature left at 0 reads as a real 0 °C, so whether
// it was given must be known from `given`. Without a temperature at all the entry falls back to
// the coolant.
ChainLayers layersOf(const ChainGiven& given, const ChainValues& values, std::optional<ChainName> unknown) {
    ChainLayers layers;
    const auto value = [&](ChainName n) { return given[indexOf(n)] ? values[indexOf(n)] : 0.0; };
    layers.entry = entryOf(given, unknown).value_or(ChainEntry::coolant);
    layers.T = value(layers.entry == ChainEntry::coolant           ? ChainName::Tcool
                     : layers.entry == ChainEntry::claddingOutside ? ChainName::Tco
                                                                   : ChainName::Tci);
    layers.hfilm = value(ChainName::hfilm);
    layers.Rco = value(ChainName::Rco);
    layers.Rci = value(ChainName::Rci);
    layers.kclad = value(ChainName::kclad);
    layers.hgap = value(ChainName::hgap);
    return layers;
}

// The first fault in the order below is the one reported. Values outside the entry are not looked
// at: the film counts only from the coolant, the cladding's radii and conductivity not at all from
// T_ci inwards.
ChainFault chainFault(const ChainRod& rod) {
    const ChainLayers& c = rod.layers;
    const bool film = c.entry == ChainEntry::coolant;
    const bool clad = c.entry != ChainEntry::claddingInside;
    // Finiteness comes first: the exact path turns these numbers into GMP rationals, which cannot
    // hold NaN or infinity.
    if (!std::isfinite(rod.q) || !std::isfinite(rod.R) || !std::isfinite(c.T) || !std::isfinite(c.hgap) ||
        (film && !(std::isfinite(c.hfilm))) ||
        (clad && !(std::isfinite(c.Rco) && std::isfinite(c.Rci) && std::isfinite(c.kclad)))) {
        return ChainFault::notFinite;
    }
    if (!(rod.R > 0)) return ChainFault::radiusNotPositive;
    if (!(c.T >= kAbsoluteZeroCelsius)) return ChainFault::entryBelowAbsoluteZero;
    // With the next check this keeps 0 < R < R_ci < R_co. Equality is a fault too: R = R_ci =
    // 0.0041 is reported as a pellet wider than the bore.
    if (clad && !(c.Rco > c.Rci)) return ChainFault::claddingInsideOut;
    if (clad && !(rod.R < c.Rci)) return ChainFault::pelletWiderThanBore;
    if (film && !(c.hfilm > 0)) return ChainFault::filmNotPositive;
    if (clad && !(c.kclad > 0)) return ChainFault::claddingNotPositive;
    if (!(c.hgap > 0)) return ChainFault::gapNotPositive;
    return ChainFault::none;
}

// The rod is not checked here, so it must already have passed chainFault, and `node` must lie at
// or inside the entry.
Decimal chainTemperatureDigits(const ChainRod& rod, int node, int significant) {
    detail::ExactRightHandSide H(rod);
    struct Digits {
        Decimal d;
        bool operator==(const Digits& o) const {
            return d.negative == o.d.negative && d.digits == o.d.digits && d.exponent == o.d.exponent;
        }
    };
    // Decimal rounding is monotone too: the bracket's ends rounding alike decide it.
    return H.surfaceDecided([&](const mpq_class& T) { return Digits{detail::nearestDecimal(T, significant)}; }, node).d;
}

namespace {
// For a surface already known to be inside the model: a source makes the centre hotter than it, so
// the centre can only leave at the top, and a sink only at the bottom.
NoSolutionReason centreOutside(const ChainRod& rod) {
    return rod.q > 0 ? NoSolutionReason::centreBeyondConductor : NoSolutionReason::centreBelowAbsoluteZero;
}

NoSolutionReason surfaceOutside(int side) {
    return side < 0 ? NoSolutionReason::surfaceBelowAbsoluteZero : NoSolutionReason::surfaceBeyondConductor;
}

// Every chain fault becomes the one reason notFinite; a caller that must tell them apart asks
// chainFault itself.
ChainAnswer checkedChain(const ChainRod& rod) {
    ChainAnswer answer;
    if (chainFault(rod) != ChainFault::none) {
        answer.reason = NoSolutionReason::notFinite;
    } else if (!(rod.conductivityFactor > 0 && std::isfinite(rod.conductivityFactor))) {
        answer.reason = NoSolutionReason::nonPositiveFactor;
    }
    return answer;
}

// The whole answer on the exact path, for a chain that is a rod: at its
// centre, whatever radius `rod` names.
[[gnu::noinline]] ChainAnswer exactChainCentre(const ChainRod& rod) {
    ChainAnswer answer;
    detail::countExactPath();
    ChainRod centre = rod;
    centre.r = 0;
    detail::ExactRightHandSide H(centre);
    // Each temperature of the chain as the double nearest it: rounding is
    // monotone, so the bracket's ends rounding alike decide it.
    for (int node = static_cast<int>(rod.layers.entry) == 0 ? 0 : static_cast<int>(rod.layers.entry) - 1; node < 3;
         ++node) {
        // Compared as bits, so 0.0 and −0.0 count as different and the sign of a zero is decided
        // as well.
        const std::uint64_t bits = H.surfaceDecided(
            [](const mpq_class& T) { return std::bit_cast<std::uint64_t>(detail::nearestDouble(T)); }, node);
        // Nodes outside the entry stay empty: the loop starts at the entry's own node, or at T_co
        // from the coolant, which has no node.
        answer.nodes[node] = std::bit_cast<double>(bits);
    }
    // The surface must lie inside the model, where F rises, before F(T_s)
    // can bracket H.
    if (const int side = H.surfaceDecided(detail::sideOfModel); side != 0) {
        answer.reason = surfaceOutside(side);
        return answer;
    }
    // The start of the search: the centre of the rod at the double nearest
    // T_s, on the fast path; near the exact root, so that few exact signs
    // settle it.
    const std::optional<double> start =
        exactTemperature({rod.q, rod.R, *answer.nodes[2], 0, rod.linearPower, rod.conductivityFactor});
    // A right-hand side outside the domain has no root, so the search is skipped and the empty T_c
    // yields the reason below.
    if (H.decided(detail::sideOfDomain) == 0) {
        answer.Tc = detail::exactTemperatureFor(H, true, start.value_or(*answer.nodes[2]));
    }
    if (!answer.Tc) answer.reason = centreOutside(rod);
    return answer;
}
}  // namespace

ChainAnswer chainCentreExactly(const ChainRod& rod) {
    const ChainAnswer checked = checkedChain(rod);
    return checked.reason != NoSolutionReason::none ? checked : exactChainCentre(rod);
}

namespace {
ChainAnswer chainCentreFrom(const ChainRod& rod, bool surfaceOnly) {
    ChainAnswer answer = checkedChain(rod);
    if (answer.reason != NoSolutionReason::none) return answer;
    const detail::FastChain fast = surfaceOnly ? provenSurfaceAndCentre(rod) : provenChainCentre(rod);
    if (!fast.proven) {
        answer = exactChainCentre(rod);
        // The exact path fills every node from the entry inwards; clearing these two gives the
        // same answer whichever path decided it.
        if (surfaceOnly) answer.nodes[0] = answer.nodes[1] = std::nullopt;
        return answer;
    }
    answer.nodes = fast.nodes;
    answer.Tc = fast.Tc;
    // The surface is judged before the centre, as on the exact path: T_c is missing in both cases,
    // and only the side tells which reason holds.
    if (fast.side != 0) {
        answer.reason = surfaceOutside(fast.side);
    } else if (!answer.Tc) {
        answer.reason = centreOutside(rod);
    }
    return answer;
}
}  // namespace

ChainAnswer chainCentre(const ChainRod& rod) { return chainCentreFrom(rod, false); }

ChainAnswer chainSurfaceAndCentre(const ChainRod& rod) { return chainCentreFrom(rod, true); }

}  // namespace rodtemp
