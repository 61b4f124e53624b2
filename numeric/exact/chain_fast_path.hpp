#pragma once
// The chain's fast path: T_co, T_ci and T_s in double-double, each within a
// proven bound (for the usual chains the unchecked steps of
// screened_chain.hpp, for the rest the checked steps of
// answer_enclosure.hpp; the cladding's logarithm of cladding_log.hpp), each
// rounded when its enclosure holds no midpoint; the surface's side of the
// model read from T_s's enclosure; and the centre by the pellet's fast path
// (proven_fast_path.hpp) from F(T_s) in double-double, H's bound widened by
// what T_s's error and low part can move it. What it cannot prove it leaves
// to the exact path (chain_bracket.hpp), which then decides the whole
// answer. Inline, as the pellet's fast path is.

#include <array>
#include <cmath>
#include <optional>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/answer_enclosure.hpp"
#include "numeric/exact/chain_rod.hpp"
#include "numeric/exact/cladding_log.hpp"
#include "numeric/exact/proven_fast_path.hpp"
#include "numeric/exact/screened_chain.hpp"
#include "numeric/exact/seed_table.hpp"

namespace rodtemp::detail {

// A double as its own enclosure.
inline Enclosure enclosed(double x) { return {{x, 0}, 0}; }

// q′/π: q·R² for a volumetric source, R² exact by twoProd wherever the
// step's range check lets it through (R² ≥ 2^-960).
inline Enclosure sourcePerPi(const ChainRod& rod) {
    return rod.linearPower ? timesInversePi(enclosed(rod.q)) : times(Enclosure{twoProd(rod.R, rod.R), 0}, rod.q);
}

// T_co, T_ci and T_s: each layer inside the entry adds q′/(2π) times its
// resistance (times 2π) to the temperature outside it; nodes outside the
// entry hold the entry's temperature.
inline std::array<Enclosure, 3> chainNodes(const ChainRod& rod) {
    const ChainLayers& c = rod.layers;
    const Enclosure a = sourcePerPi(rod);
    const Enclosure entry = enclosed(c.T);
    // Each rise one step from q′/π, its halving taken into the divisor
    // (exact; an overflow fails the range check): a quotient by an exact
    // product, or the logarithm times q′/(2π·k_clad),
    // ready when the logarithm is; and T_s summed as T_co + gap + cladding,
    // so that the logarithm, the longest of the three, is added last.
    const Enclosure film = c.entry == ChainEntry::coolant ? dividedBy(a, twoProd(2 * c.Rco, c.hfilm)) : Enclosure{};
    const Enclosure gap = dividedBy(a, twoProd(2 * rod.R, c.hgap));
    std::array<Enclosure, 3> T{entry, entry, entry};
    if (c.entry == ChainEntry::coolant) T[0] = plus(entry, film);
    // From T_ci inwards T[0] holds the entry, which is T_ci.
    const Enclosure outsideAndGap = plus(T[0], gap);
    if (c.entry == ChainEntry::claddingInside) {
        T[2] = outsideAndGap;
    } else {
        const Enclosure cladding = times(dividedBy(a, 2 * c.kclad), claddingLog(c.Rco, c.Rci));
        T[1] = plus(T[0], cladding);
        T[2] = plus(outsideAndGap, cladding);
    }
    return T;
}

// The nodes as the rest of the fast path takes them: `nodes` normalised, to
// be rounded and to decide the surface's side, and T_s again as `surface`
// for the centre's equation, as the screened steps leave it, so that the
// centre need not wait for its normalisation. Its low part, below
// 2·kCladdingLogLowShare of its high part, keeps that high part inside the
// fast sum's domain wherever the side is 0, and the equation's bound holds
// for any low part. Screened chains take their unchecked steps, the rest
// chainNodes.
struct NodeEnclosures {
    std::array<Enclosure, 3> nodes;  // T_co, T_ci, T_s
    Enclosure surface;
};
inline NodeEnclosures screenedNodeEnclosures(const ChainRod& rod) {
    const std::array<DoubleDouble, 3> T = screenedChainNodes(rod);
    NodeEnclosures out;
    // |lo| < hi: each Fast2Sum is exact.
    for (int node = 0; node < 3; ++node) {
        out.nodes[node] = {fastTwoSum(T[node].hi, T[node].lo), kScreenedChainRelativeError * T[node].hi};
    }
    out.surface = {T[2], out.nodes[2].error};
    return out;
}
inline NodeEnclosures checkedNodeEnclosures(const ChainRod& rod) {
    const std::array<Enclosure, 3> T = chainNodes(rod);
    return {T, T[2]};
}
inline NodeEnclosures nodeEnclosures(const ChainRod& rod) {
    return screenedChain(rod) ? screenedNodeEnclosures(rod) : checkedNodeEnclosures(rod);
}

// The surface's side of the model as sideOfModel gives it (−1 below
// −273.15 °C, 1 past T*, 0 inside), or kSideUnknown. T_s lies within
// |lo| + error ≤ kSurfaceErrorCap·(1 + u) of hi, so hi beyond a guard of
// twice that puts T_s on the guard's side: the guards are exact (ulps of
// 2^-44 and 2^-40 there), and the double −273.15 lies above −273.15.
inline constexpr int kSideUnknown = 2;
inline int surfaceSide(const Model& m, const Enclosure& Ts) {
    if (!(std::fabs(Ts.value.lo) + Ts.error <= kSurfaceErrorCap)) return kSideUnknown;
    constexpr double guard = 2 * kSurfaceErrorCap;
    const double t = Ts.value.hi;
    if (t > kAbsoluteZeroCelsius + guard && t < m.belowLimit - guard) return 0;
    if (t < kAbsoluteZeroCelsius - guard) return -1;
    if (t > m.aboveLimit + guard) return 1;
    return kSideUnknown;
}

// H for the centre of p (p.Ts = T_s's high part), from T_s = hi + lo within
// `error`, inside the model: 10¹⁰·F(hi) with F′(hi)·lo in its low part, and
// the bound of what that leaves out (error_bounds.hpp, the pellet's surface).
inline Equation surfaceEquation(const RodPoint& p, const Enclosure& Ts) {
    const double lo = Ts.value.lo;
    DoubleDouble F = scaledIntegralDoubleDoubleInDomain(p.Ts);
    F.lo = F.lo + scaledSlopeDouble(p.Ts) * lo;
    Equation eq = equationWith(F, p);
    const double reach = std::fabs(lo) + Ts.error;
    eq.rhsError += kMaxScaledSlope * Ts.error + std::fabs(lo) * kSurfaceSlopeShare +
                   kHalfCurvatureBound * reach * reach + kSurfaceLowPartSlack;
    return eq;
}

// What the fast path proved of a chain: when `proven`, the nodes at and
// inside the entry (T_s alone with `surfaceOnly`: T_co and T_ci are then
// left unrounded, none), the surface's side, and the centre (none when the
// side is not 0 or the centre lies outside the model); otherwise nothing.
struct FastChain {
    bool proven = false;
    std::array<std::optional<double>, 3> nodes;  // T_co, T_ci, T_s
    int side = 0;
    std::optional<double> Tc;
};

inline FastChain fastChainCentreFrom(const Model& m, const ChainRod& rod, const NodeEnclosures& T, bool surfaceOnly) {
    FastChain out;
    const int entry = static_cast<int>(rod.layers.entry);
    // The entry's own node is its temperature (+0 for −0, as the exact
    // path rounds a zero).
    if (entry > 0 && !surfaceOnly) out.nodes[entry - 1] = rod.layers.T + 0.0;
    for (int node = surfaceOnly ? 2 : entry; node < 3; ++node) {
        out.nodes[node] = provenNearest(T.nodes[node]);
        if (!out.nodes[node]) return out;
    }
    out.side = surfaceSide(m, T.nodes[2]);
    if (out.side == kSideUnknown) return out;
    if (out.side == 0) {
        const RodPoint p{rod.q, rod.R, T.surface.value.hi, 0, rod.linearPower, rod.conductivityFactor};
        const FastAnswer fast = fastRoot(m, p, surfaceEquation(p, T.surface), std::nullopt);
        if (fast.verdict != Verdict::outside && !fast.proven) return out;
        if (fast.proven) out.Tc = fast.t;
    }
    out.proven = true;
    return out;
}

// The screened chains and the rest each in a copy of their own, so that
// the usual one carries nothing of the other's.
inline FastChain fastChainCentre(const Model& m, const ChainRod& rod, bool surfaceOnly = false) {
    if (screenedChain(rod)) [[likely]] {
        return fastChainCentreFrom(m, rod, screenedNodeEnclosures(rod), surfaceOnly);
    }
    return fastChainCentreFrom(m, rod, checkedNodeEnclosures(rod), surfaceOnly);
}

}  // namespace rodtemp::detail
