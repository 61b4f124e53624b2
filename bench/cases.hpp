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

// Rods behind their chains, as a designer asks: 5 to 60 kW/m as power
// densities in pellets of 3.5 to 5 mm, a gap of 20 to 120 µm and a Zircaloy
// cladding of 0.57 mm, water at 280 to 330 °C through films of 20 to 50
// kW/(m²·K), gaps of 3 to 20 kW/(m²·K).
struct ChainCase {
    double q, R, Tcool, hfilm, Rco, Rci, kclad, hgap;
};
inline std::vector<ChainCase> realisticChains(std::size_t count = 4096) {
    std::mt19937_64 random(4097);
    std::uniform_real_distribution<double> power(5000, 60000), radius(0.0035, 0.005), gap(2e-5, 1.2e-4),
        coolant(280, 330), film(2e4, 5e4), conductance(3000, 20000);
    std::vector<ChainCase> chains(count);
    for (ChainCase& c : chains) {
        c.R = radius(random);
        c.q = power(random) / (3.141592653589793 * c.R * c.R);
        c.Rci = c.R + gap(random);
        c.Rco = c.Rci + 0.00057;
        c.kclad = 16;
        c.Tcool = coolant(random);
        c.hfilm = film(random);
        c.hgap = conductance(random);
    }
    return chains;
}

}  // namespace rodtemp::bench
