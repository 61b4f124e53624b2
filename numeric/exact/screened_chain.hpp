#pragma once
// The chain's nodes T_co, T_ci and T_s for the usual chains: every input in
// a screened range and every term of every sum nonnegative. There each step
// is a double-double step left unnormalised, its high part the rounded
// result of its operands' high parts, so that no step waits for the low
// parts before it; the low parts follow, and each node's error is one
// proven share of its high part (kScreenedChainRelativeError), with no
// bound carried from step to step and no range checked after the screen.
// Other chains take the checked steps of chain_fast_path.hpp.

#include <array>
#include <bit>
#include <cstdint>

#include "numeric/exact/chain_rod.hpp"
#include "numeric/exact/cladding_log.hpp"
#include "numeric/exact/double_double.hpp"
#include "numeric/exact/error_bounds.hpp"

namespace rodtemp::detail {

// x in [kScreenLow, kScreenHigh]: positive, finite and not NaN, by one
// unsigned comparison of its bits (a negative x's bits lie above them all).
inline bool screened(double x) {
    constexpr std::uint64_t low = std::bit_cast<std::uint64_t>(kScreenLow);
    constexpr std::uint64_t high = std::bit_cast<std::uint64_t>(kScreenHigh);
    return std::bit_cast<std::uint64_t>(x) - low <= high - low;
}

// Whether the chain's steps may be taken unchecked: the power, the radii,
// the conductances and the conductivity that the chain uses screened, the
// entry temperature from 0 °C (so that every sum adds nonnegative terms) to
// kScreenHigh, and a cladding no thicker than its bore with the pellet
// inside it (R_co/R_ci in (1, 2], as the logarithm takes it). Without
// branches.
inline bool screenedChain(const ChainRod& rod) {
    const ChainLayers& c = rod.layers;
    const bool power = screened(rod.q), radius = screened(rod.R), gap = screened(c.hgap);
    const bool film = screened(c.hfilm), outer = screened(c.Rco), inner = screened(c.Rci), wall = screened(c.kclad);
    const bool bore = (c.Rco > c.Rci) & (c.Rco <= 2 * c.Rci) & (rod.R < c.Rci);
    const bool entry = (c.T >= 0) & (c.T <= kScreenHigh);
    const bool filmNeeded = c.entry == ChainEntry::coolant;
    const bool claddingNeeded = c.entry != ChainEntry::claddingInside;
    return power & radius & gap & entry & (film | !filmNeeded) & ((outer & inner & wall & bore) | !claddingNeeded);
}

// The steps, unnormalised: each returns hi, its operands' high parts
// rounded, and a low part (error_bounds.hpp bounds both).
inline DoubleDouble productUnnormalised(DoubleDouble x, double y) {
    const DoubleDouble p = twoProd(x.hi, y);
    return {p.hi, fusedMultiplyAdd(x.lo, y, p.lo)};
}
inline DoubleDouble productUnnormalised(DoubleDouble x, DoubleDouble y) {
    const DoubleDouble p = twoProd(x.hi, y.hi);
    return {p.hi, p.lo + (x.hi * y.lo + x.lo * y.hi)};
}
// The remainder x.hi − h·y.hi is a double, as in dividedBy.
inline DoubleDouble quotientUnnormalised(DoubleDouble x, double y) {
    const double h = x.hi / y;
    const double rest = fusedMultiplyAdd(-h, y, x.hi);
    return {h, (rest + x.lo) / y};
}
inline DoubleDouble quotientUnnormalised(DoubleDouble x, DoubleDouble y) {
    const double h = x.hi / y.hi;
    const double rest = fusedMultiplyAdd(-h, y.hi, x.hi);
    return {h, fusedMultiplyAdd(-h, y.lo, rest + x.lo) / y.hi};
}
inline DoubleDouble sumUnnormalised(DoubleDouble x, DoubleDouble y) {
    const DoubleDouble s = twoSum(x.hi, y.hi);
    return {s.hi, s.lo + (x.lo + y.lo)};
}

// T_co, T_ci and T_s as chainNodes takes them, for a chain that
// screenedChain passes: nodes outside the entry hold the entry's
// temperature. Each is within kScreenedChainRelativeError of its high part.
inline std::array<DoubleDouble, 3> screenedChainNodes(const ChainRod& rod) {
    const ChainLayers& c = rod.layers;
    const DoubleDouble a = rod.linearPower ? productUnnormalised(kInversePi, rod.q)
                                           : productUnnormalised(twoProd(rod.R, rod.R), rod.q);  // q′/π
    const DoubleDouble entry{c.T, 0};
    std::array<DoubleDouble, 3> T{entry, entry, entry};
    if (c.entry == ChainEntry::coolant) {
        T[0] = sumUnnormalised(entry, quotientUnnormalised(a, twoProd(2 * c.Rco, c.hfilm)));
    }
    const DoubleDouble outsideAndGap = sumUnnormalised(T[0], quotientUnnormalised(a, twoProd(2 * rod.R, c.hgap)));
    if (c.entry == ChainEntry::claddingInside) {
        T[2] = outsideAndGap;
    } else {
        const DoubleDouble perConductivity = quotientUnnormalised(a, 2 * c.kclad);
        const DoubleDouble cladding = productUnnormalised(perConductivity, claddingLogUnnormalised(c.Rco, c.Rci).value);
        T[1] = sumUnnormalised(T[0], cladding);
        T[2] = sumUnnormalised(outsideAndGap, cladding);
    }
    return T;
}

}  // namespace rodtemp::detail
