// The solver on any five complex coefficients, and the centre temperature and
// profile on any three doubles: no undefined behaviour (built with UBSan), and
// the exact centre temperature the same by both roads (the seed table, or
// Ferrari's physical root), on raw doubles and on doubles mapped into the
// range of real rods, where nearly every answer is physical.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/equation/ferrari.hpp"
#include "numeric/exact/exact_temperature.hpp"

namespace {
void checkBothRoads(double q, double R, double Ts) {
    const std::optional<double> direct = rodtemp::centerTemperature(q, R, Ts);
    const std::optional<double> window = rodtemp::centerTemperatureFromRoots(q, R, Ts);
    if (direct.has_value() != window.has_value() ||
        (direct && std::bit_cast<std::uint64_t>(*direct) != std::bit_cast<std::uint64_t>(*window))) {
        std::abort();
    }
    if (direct) (void)rodtemp::exactTemperatureDigits({q, R, Ts}, *direct, 15);
}

// u in [0, 1) from the top 53 bits of a raw double's pattern.
double unit(double raw) { return static_cast<double>(std::bit_cast<std::uint64_t>(raw) >> 11) * 0x1p-53; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double v[10] = {};
    std::memcpy(v, data, size < sizeof v ? size : sizeof v);
    rodtemp::Roots roots{};
    rodtemp::Ferrari(roots, {v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}, {v[8], v[9]});
    (void)rodtemp::centerTemperatureRoots(v[0], v[1], v[2]);
    checkBothRoads(v[0], v[1], v[2]);
    checkBothRoads((unit(v[3]) - 0.1) * 6e9, unit(v[4]) * 0.012, unit(v[5]) * 5277.66 - 273.15);
    const int points = size > sizeof v ? data[sizeof v] % 16 : 3;
    (void)rodtemp::temperatureProfile(v[0], v[1], v[2], points);
    return 0;
}
