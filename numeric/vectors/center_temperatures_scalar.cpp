// centerTemperatures where there is no vector path (the WebAssembly build):
// the scalar entry points, rod by rod.

#include <limits>
#include <string_view>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/vectors/center_temperatures.hpp"
#include "numeric/vectors/center_temperatures_targets.hpp"

namespace rodtemp {

// Solves the rods one at a time and writes a quiet NaN to a rod's slot in out when the solver
// returns no value. The length of out alone sets how many rods are read, so every input span must
// be at least that long; nothing here checks it.
std::size_t centerTemperatures(std::span<const double> q, std::span<const double> R, std::span<const double> Ts,
                               std::span<double> out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = centerTemperature(q[i], R[i], Ts[i]).value_or(std::numeric_limits<double>::quiet_NaN());
    }
    return out.size();
}

std::size_t centerTemperatures(std::span<const double> q, std::span<const double> R, std::span<const double> Ts,
                               std::span<const double> conductivityFactor, std::span<double> out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The conductivity factor is passed per rod through exactTemperature, as the
        // three-argument centerTemperature call above has no place for it.
        out[i] = exactTemperature({q[i], R[i], Ts[i], 0, false, conductivityFactor[i]})
                     .value_or(std::numeric_limits<double>::quiet_NaN());
    }
    return out.size();
}

const char* centerTemperaturesTarget() { return "scalar"; }

namespace detail {

std::vector<const char*> centerTemperaturesTargets() { return {"scalar"}; }

// The null test must come first, since a string_view may not be built from a null pointer. There
// is nothing to switch, so "scalar" gives true and "AVX2" false.
bool forceCenterTemperaturesTarget(const char* name) { return name == nullptr || std::string_view(name) == "scalar"; }

}  // namespace detail

}  // namespace rodtemp
