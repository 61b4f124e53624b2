// The solver on any five complex coefficients, and the centre temperature and
// profile on any three doubles: no undefined behaviour (built with UBSan).

#include <cstdint>
#include <cstring>

#include "numeric/center_temperature.hpp"
#include "numeric/ferrari.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double v[10] = {};
    std::memcpy(v, data, size < sizeof v ? size : sizeof v);
    rodtemp::Roots roots{};
    rodtemp::Ferrari(roots, {v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}, {v[6], v[7]}, {v[8], v[9]});
    (void)rodtemp::centerTemperatureRoots(v[0], v[1], v[2]);
    (void)rodtemp::centerTemperature(v[0], v[1], v[2]);
    const int points = size > sizeof v ? data[sizeof v] % 16 : 3;
    (void)rodtemp::temperatureProfile(v[0], v[1], v[2], points);
    return 0;
}
