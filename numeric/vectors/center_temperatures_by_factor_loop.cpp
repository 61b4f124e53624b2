// Many rods with a conductivity factor each, rod by rod on the exact path:
// the plain loop that gives centerTemperatures' per-lane-factor answers, to
// the bit, until a vector version takes its place.
#include <cstddef>
#include <limits>
#include <span>

#include "numeric/exact/exact_temperature.hpp"
#include "numeric/vectors/center_temperatures.hpp"

namespace rodtemp {

std::size_t centerTemperatures(std::span<const double> q, std::span<const double> R, std::span<const double> Ts,
                               std::span<const double> conductivityFactor, std::span<double> out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Each input read before out[i] is written: out may be one of them.
        const RodPoint rod{.q = q[i], .R = R[i], .Ts = Ts[i], .conductivityFactor = conductivityFactor[i]};
        out[i] = exactTemperature(rod).value_or(std::numeric_limits<double>::quiet_NaN());
    }
    return out.size();
}

}  // namespace rodtemp
