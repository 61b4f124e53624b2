#pragma once
// The profile of a rod behind its chain, from the axis out to the coolant:
// the pellet's points where a profile puts them (profile.hpp), each the
// double nearest the exact root at its radius behind the chain's exact
// surface, then a point at the outer face of each layer of the chain.

#include <optional>
#include <vector>

#include "numeric/question/chain.hpp"
#include "numeric/question/profile.hpp"

namespace rodtemp {

// The layer a point of the profile ends, outwards: the pellet's own points,
// then the gap (at R_ci, T_ci; at R from T_ci inwards, where R_ci is not
// given), the cladding (at R_co, T_co) and the film (the coolant's
// temperature, at R_co too: the model gives the film no thickness).
enum class ProfileLayer { pellet, gap, cladding, film };

struct ChainProfilePoint {
    double r;  // m from the axis
    double T;  // °C
    ProfileLayer layer;
};

// The pellet's points of a chain's profile, walked outwards in constant
// memory, and the chain's faces. `centre` is chainCentre(rod) with its Tc.
// Each point proven in double-double from T_s's enclosure where that can,
// in rationals where not.
class ChainProfileWalk {
public:
    ChainProfileWalk(const ChainRod& rod, const ChainAnswer& centre, int n);

    // Pellet point i, for i from 0 to n, increasing from call to call.
    std::optional<ProfilePoint> at(int i);

    // The faces outside the pellet, inside the chain's entry, outwards.
    std::vector<ChainProfilePoint> faces() const;

private:
    ChainRod rod_;
    ChainAnswer centre_;
    int n_;
    std::optional<double> last_;
    // T_s in double-double within a proven bound (the chain's fast path),
    // when that puts it inside the model: each point is then tried on the
    // pellet's fast path from it before the exact one.
    double surfaceHigh_ = 0, surfaceLow_ = 0, surfaceError_ = 0;
    bool fastSurface_ = false;
};

}  // namespace rodtemp
