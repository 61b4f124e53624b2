// The profile behind a chain (chain_profile.hpp).
#include "numeric/question/chain_profile.hpp"

#include "numeric/exact/chain_fast_path.hpp"
#include "numeric/exact/rational_path.hpp"
#include "numeric/exact/seed_table.hpp"

namespace rodtemp {

ChainProfileWalk::ChainProfileWalk(const ChainRod& rod, const ChainAnswer& centre, int n)
    : rod_(rod), centre_(centre), n_(n) {
    if (chainFault(rod) != ChainFault::none) return;
    // The side from the normalised T_s, the points' equations from T_s as
    // the centre's takes it.
    const detail::NodeEnclosures T = detail::nodeEnclosures(rod);
    fastSurface_ = detail::surfaceSide(detail::model(), T.nodes[2]) == 0;
    surfaceHigh_ = T.surface.value.hi;
    surfaceLow_ = T.surface.value.lo;
    surfaceError_ = T.surface.error;
}

std::optional<ProfilePoint> ChainProfileWalk::at(int i) {
    if (!centre_.Tc || !centre_.nodes[2]) return std::nullopt;
    const double r = profileRadius(rod_.R, i, n_);
    if (r == 0) {
        last_ = centre_.Tc;
    } else if (r == rod_.R) {
        last_ = centre_.nodes[2];  // the whole source outside: the root is T_s itself
    } else {
        // Between the axis and the surface the right-hand side lies between
        // theirs, so the root is inside the model; the last one is a close start.
        rod_.r = r;
        std::optional<double> fast;
        if (fastSurface_) {
            const detail::Enclosure surface{{surfaceHigh_, surfaceLow_}, surfaceError_};
            const RodPoint p{rod_.q, rod_.R, surfaceHigh_, r, rod_.linearPower, rod_.conductivityFactor};
            const detail::FastAnswer answer =
                detail::fastRoot(detail::model(), p, detail::surfaceEquation(p, surface), last_);
            if (answer.proven) fast = answer.t;
        }
        if (fast) {
            last_ = fast;
        } else {
            detail::ExactRightHandSide H(rod_);
            last_ = detail::exactTemperatureFor(H, true, last_.value_or(*centre_.Tc));
        }
    }
    if (!last_) return std::nullopt;
    return ProfilePoint{r, *last_};
}

std::vector<ChainProfilePoint> ChainProfileWalk::faces() const {
    const ChainLayers& c = rod_.layers;
    std::vector<ChainProfilePoint> out;
    // From T_ci inwards R_ci is not given: the gap's step stands at R.
    if (c.entry == ChainEntry::claddingInside) return {{rod_.R, c.T, ProfileLayer::gap}};
    out.push_back({c.Rci, *centre_.nodes[1], ProfileLayer::gap});
    if (c.entry == ChainEntry::claddingOutside) {
        out.push_back({c.Rco, c.T, ProfileLayer::cladding});
        return out;
    }
    out.push_back({c.Rco, *centre_.nodes[0], ProfileLayer::cladding});
    out.push_back({c.Rco, c.T, ProfileLayer::film});
    return out;
}

}  // namespace rodtemp
