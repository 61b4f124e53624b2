#pragma once
// The rods the vector path's tests draw and read, and the loop that runs a
// check on each instruction set this processor has: the sweeps (realistic,
// wide, any doubles, the ends of the domain, powers of two, tiny roots), the
// hard cases of data/hard_cases.csv, and the targets forced in turn.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/vectors/center_temperatures.hpp"
#include "numeric/vectors/center_temperatures_targets.hpp"

namespace rodtemp::vector_test {

using detail::centerTemperaturesTargets;
using detail::forceCenterTemperaturesTarget;

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kMax = std::numeric_limits<double>::max();
inline constexpr double kSubnormal = std::numeric_limits<double>::denorm_min();

inline std::size_t randomRods() {
    if (const char* text = std::getenv("RODTEMP_VECTOR_TEST_RODS")) return std::strtoull(text, nullptr, 10);
#if defined(__SANITIZE_ADDRESS__)
    return 50'000;
#else
    return 1'000'000;
#endif
}

struct Rods {
    std::vector<double> q, R, Ts;
    void add(double q_, double R_, double Ts_) {
        q.push_back(q_);
        R.push_back(R_);
        Ts.push_back(Ts_);
    }
    std::size_t size() const { return q.size(); }
};

// Runs `check` once for each instruction set compiled and supported here,
// with the dispatch forced to it; the names of those that ran.
inline std::string onEveryTarget(const std::function<void(const char* target)>& check) {
    std::string names;
    for (const char* name : centerTemperaturesTargets()) {
        EXPECT_TRUE(forceCenterTemperaturesTarget(name));
        EXPECT_STREQ(centerTemperaturesTarget(), name) << "the dispatch did not follow the forced target";
        SCOPED_TRACE(name);
        check(name);
        names += names.empty() ? "" : " ";
        names += name;
    }
    forceCenterTemperaturesTarget(nullptr);
    return names;
}

// Each sweep: a name, how it draws a rod, and for one in how many of the
// random rods: the sweeps near the ends of the domain and of the arithmetic
// leave most rods to the scalar path, and many of those to the exact one.
using Draw = std::function<void(std::mt19937_64&, Rods&)>;
struct Sweep {
    const char* name;
    Draw draw;
    std::size_t divisor = 1;
};

// q such that F(T_s) + q·R² = F(target), near enough for the rod's root to
// lie next to `target` (rounding moves it by a few ulps of F).
inline double powerFor(double target, double R, double Ts) {
    return (conductivityIntegral(target) - conductivityIntegral(Ts)) / (R * R);
}

inline std::vector<Sweep> sweeps() {
    using Uniform = std::uniform_real_distribution<double>;
    return {
        {"realistic: q 1e7-2e9 W/m3, R 2-8 mm, Ts 250-700 C",
         [](std::mt19937_64& g, Rods& rods) {
             rods.add(Uniform(1e7, 2e9)(g), Uniform(0.002, 0.008)(g), Uniform(250, 700)(g));
         }},
        {"wide: sources and sinks 1e3-1e10, R 0.1-30 mm, Ts -273.15 to T*",
         [](std::mt19937_64& g, Rods& rods) {
             const double sign = Uniform(0, 1)(g) < 0.2 ? -1 : 1;
             rods.add(sign * std::pow(10.0, Uniform(3, 10)(g)), std::pow(10.0, Uniform(-4, -1.5)(g)),
                      Uniform(kAbsoluteZeroCelsius, 5004.6)(g));
         }},
        {"any doubles: q, R and Ts from random bit patterns or the wide ranges",
         [](std::mt19937_64& g, Rods& rods) {
             auto any = [&](double usual) { return g() % 3 == 0 ? std::bit_cast<double>(g()) : usual; };
             rods.add(any(std::pow(10.0, Uniform(-30, 30)(g))), any(std::pow(10.0, Uniform(-30, 10)(g))),
                      any(Uniform(-300, 5100)(g)));
         },
         50},
        {"near the conductor limit: F(T_s) + qR2 within 1e-16 to 1e-2 of F*",
         [](std::mt19937_64& g, Rods& rods) {
             const double R = Uniform(0.002, 0.008)(g), Ts = Uniform(-200, 4000)(g);
             const double q = (conductorLimitIntegral() - conductivityIntegral(Ts)) / (R * R);
             const double offset = (g() % 2 ? 1 : -1) * std::pow(10.0, Uniform(-16, -2)(g));
             rods.add(q * (1 + offset), R, g() % 8 == 0 ? conductorLimitTemperature() : Ts);
         },
         50},
        {"near absolute zero: roots within 1e-16 to 1e-2 of F(-273.15)",
         [](std::mt19937_64& g, Rods& rods) {
             const double R = Uniform(0.002, 0.008)(g), Ts = Uniform(-273.15, 3000)(g);
             const double q = powerFor(kAbsoluteZeroCelsius, R, Ts);
             rods.add(q * (1 + (g() % 2 ? 1 : -1) * std::pow(10.0, Uniform(-16, -2)(g))), R, Ts);
         },
         50},
        {"roots at and next to powers of two, and near 0 C",
         [](std::mt19937_64& g, Rods& rods) {
             const double R = Uniform(0.002, 0.008)(g), Ts = Uniform(-273, 4000)(g);
             const int exponent = static_cast<int>(g() % 24) - 11;  // 2^-11 to 2^12
             double target = (g() % 4 == 0 ? -1 : 1) * std::ldexp(1.0, exponent);
             for (int steps = static_cast<int>(g() % 5) - 2; steps != 0; steps += steps < 0 ? 1 : -1) {
                 target = steps < 0 ? std::nextafter(target, -kInf) : std::nextafter(target, kInf);
             }
             rods.add(powerFor(target, R, Ts), R, Ts);
         },
         50},
        {"tiny and subnormal roots: T_s about 0, q R2 down to 1e-320",
         [](std::mt19937_64& g, Rods& rods) {
             const double Ts = g() % 2 ? 0.0 : (g() % 2 ? 1 : -1) * std::pow(10.0, Uniform(-320, -250)(g));
             rods.add((g() % 2 ? 1 : -1) * std::pow(10.0, Uniform(-320, -250)(g)), std::pow(10.0, Uniform(-3, 1)(g)),
                      Ts);
         },
         500},
    };
}

// The volumetric centre rows of data/hard_cases.csv: roots within 1e-12 of
// a gap from a midpoint between doubles, where the proofs fail most.
inline Rods hardCases() {
    std::ifstream file(RODTEMP_HARD_CASES);
    Rods rods;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("kind,", 0) == 0) continue;
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        EXPECT_EQ(fields.size(), 9u) << line;
        if (fields.size() != 9) continue;
        auto number = [](const std::string& s) { return std::strtod(s.c_str(), nullptr); };
        if (fields[5] == "1" || number(fields[4]) != 0) continue;  // linear power, or off the centre
        rods.add(number(fields[1]), number(fields[2]), number(fields[3]));
    }
    EXPECT_GE(rods.size(), 100u) << "read from " << RODTEMP_HARD_CASES;
    return rods;
}

}  // namespace rodtemp::vector_test
