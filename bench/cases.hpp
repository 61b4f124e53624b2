#pragma once
// One fixed set of realistic rods for every benchmark: q from 1e7 to 2e9 W/m³,
// R from 2 to 8 mm, T_s from 250 to 700 °C, drawn from a fixed seed.

#include <random>
#include <vector>

namespace rodtemp::bench {

struct Rod {
    double q, R, Ts;
};

inline std::vector<Rod> realisticRods(std::size_t count = 4096) {
    std::mt19937_64 random(4096);
    std::uniform_real_distribution<double> power(1e7, 2e9), radius(0.002, 0.008), surface(250, 700);
    std::vector<Rod> rods(count);
    for (Rod& rod : rods) rod = {power(random), radius(random), surface(random)};
    return rods;
}

}  // namespace rodtemp::bench
