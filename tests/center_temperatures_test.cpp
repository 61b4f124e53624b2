// centerTemperatures, the vector path, against centerTemperature rod by rod,
// bit for bit, on every instruction set Highway compiled it for that this
// processor runs (and that those are the ones Highway's own check finds): realistic and wide random rods, the hard
// cases, and the edges of the domain and of the arithmetic. And that it answers realistic rods itself rather than
// handing them all back.
//
// RODTEMP_VECTOR_TEST_RODS sets the random rods per sweep (default a million;
// a twentieth of that under the sanitizers).

#include <gtest/gtest.h>
#include <hwy/targets.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bits.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/vectors/center_temperatures.hpp"
#include "numeric/vectors/center_temperatures_targets.hpp"
#include "numeric/vectors/x86_instruction_sets.hpp"

namespace rodtemp {
namespace {

using detail::centerTemperaturesTargets;
using detail::forceCenterTemperaturesTarget;
using testing::hexfloat;
using testing::sameBits;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kSubnormal = std::numeric_limits<double>::denorm_min();

std::size_t randomRods() {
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

// The scalar answers, NaN for none.
std::vector<double> scalarAnswers(const Rods& rods) {
    std::vector<double> out(rods.size());
    for (std::size_t i = 0; i < rods.size(); ++i) {
        out[i] = centerTemperature(rods.q[i], rods.R[i], rods.Ts[i]).value_or(kNaN);
    }
    return out;
}

// The vector path on rods [begin, end), against `expected`; the rods it
// handed to the scalar path.
std::size_t compare(const Rods& rods, const std::vector<double>& expected, std::size_t begin, std::size_t end) {
    const std::size_t n = end - begin;
    std::vector<double> out(n, -1.0);
    const std::size_t handedBack =
        centerTemperatures(std::span(rods.q).subspan(begin, n), std::span(rods.R).subspan(begin, n),
                           std::span(rods.Ts).subspan(begin, n), std::span(out));
    int failures = 0;
    for (std::size_t i = 0; i < n && failures < 10; ++i) {
        const std::size_t k = begin + i;
        const auto same = sameBits(out[i], expected[k]);
        if (!same) {
            ++failures;
            ADD_FAILURE() << "rod " << k << ": q=" << hexfloat(rods.q[k]) << " R=" << hexfloat(rods.R[k])
                          << " Ts=" << hexfloat(rods.Ts[k]) << ": " << same.message();
        }
    }
    return handedBack;
}

// Runs `check` once for each instruction set compiled and supported here,
// with the dispatch forced to it; the names of those that ran.
std::string onEveryTarget(const std::function<void(const char* target)>& check) {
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
double powerFor(double target, double R, double Ts) {
    return (conductivityIntegral(target) - conductivityIntegral(Ts)) / (R * R);
}

std::vector<Sweep> sweeps() {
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

TEST(CenterTemperatures, SweepsGiveTheScalarBitsOnEveryTarget) {
    const std::size_t count = randomRods();
    std::mt19937_64 random(20261215);
    for (const Sweep& sweep : sweeps()) {
        SCOPED_TRACE(sweep.name);
        const std::size_t rodCount = std::max<std::size_t>(count / sweep.divisor, 16);
        Rods rods;
        for (std::size_t i = 0; i < rodCount; ++i) sweep.draw(random, rods);
        const std::vector<double> expected = scalarAnswers(rods);
        const std::string targets = onEveryTarget([&](const char* target) {
            // The whole set, then a slice that starts and ends off the
            // vectors' boundaries.
            const std::size_t handedBack = compare(rods, expected, 0, rodCount);
            compare(rods, expected, 3, std::min<std::size_t>(rodCount, 10'000) - 2);
            std::printf("  %-70s %-6s %zu of %zu to the scalar path\n", sweep.name, target, handedBack, rodCount);
        });
        std::printf("  targets: %s\n", targets.c_str());
    }
}

TEST(CenterTemperatures, EdgesGiveTheScalarBitsOnEveryTarget) {
    // Each value of each input against the others', in every order, so that
    // each lands in every lane.
    const double limit = conductorLimitTemperature();
    const std::vector<double> qs = {0.0,   -0.0,       1e8,         -1e8,   4e9,  1e300, -1e300, kMax,
                                    -kMax, kSubnormal, -kSubnormal, 1e-300, kInf, -kInf, kNaN};
    const std::vector<double> Rs = {0.005, 0.0, -0.0, -0.005, 1e-170, 1e160, kMax, kSubnormal, kInf, kNaN};
    const std::vector<double> Tss = {300.0,
                                     0.0,
                                     -0.0,
                                     kAbsoluteZeroCelsius,
                                     std::nextafter(kAbsoluteZeroCelsius, -kInf),
                                     std::nextafter(kAbsoluteZeroCelsius, kInf),
                                     limit,
                                     std::nextafter(limit, -kInf),
                                     std::nextafter(limit, kInf),
                                     kSubnormal,
                                     -kInf,
                                     kNaN};
    Rods rods;
    for (const double q : qs) {
        for (const double R : Rs) {
            for (const double Ts : Tss) rods.add(q, R, Ts);
        }
    }
    // The same rods in a shuffled order too.
    std::vector<std::size_t> order(rods.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937_64(7));
    const std::size_t edges = rods.size();
    for (const std::size_t i : order) rods.add(rods.q[i], rods.R[i], rods.Ts[i]);
    const std::vector<double> expected = scalarAnswers(rods);
    const std::string targets = onEveryTarget([&](const char*) {
        for (std::size_t begin = 0; begin < 9; ++begin) compare(rods, expected, begin, rods.size());
        compare(rods, expected, 0, 0);
        compare(rods, expected, edges, edges + 1);
    });
    std::printf("  %zu edge rods on %s\n", rods.size(), targets.c_str());
}

// The volumetric centre rows of data/hard_cases.csv: roots within 1e-12 of
// a gap from a midpoint between doubles, where the proofs fail most.
Rods hardCases() {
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

TEST(CenterTemperatures, HardCasesGiveTheScalarBitsOnEveryTarget) {
    const Rods rods = hardCases();
    const std::vector<double> expected = scalarAnswers(rods);
    const std::string targets = onEveryTarget([&](const char*) { compare(rods, expected, 0, rods.size()); });
    std::printf("  %zu hard cases on %s\n", rods.size(), targets.c_str());
}

TEST(CenterTemperatures, WhatTheScalarFastPathCannotProveIsHandedBack) {
    // A bound left out or made smaller in the vector path alone would
    // rarely change a bit: the evaluations err far less than their bounds.
    // It shows where the scalar fast path gives up, as on a root closer to a
    // midpoint than the bounds allow: such a rod, proven in a vector, was
    // proven by a weaker bound.
    Rods rods = hardCases();
    std::mt19937_64 random(11);
    for (const Sweep& sweep : sweeps()) {
        if (sweep.divisor > 1) {
            for (int i = 0; i < 2000; ++i) sweep.draw(random, rods);
        }
    }
    Rods unproven;
    for (std::size_t i = 0; i < rods.size(); ++i) {
        const std::uint64_t before = exactPathCount();
        centerTemperature(rods.q[i], rods.R[i], rods.Ts[i]);
        if (exactPathCount() != before) unproven.add(rods.q[i], rods.R[i], rods.Ts[i]);
    }
    ASSERT_GE(unproven.size(), 50u);
    std::vector<double> out(unproven.size());
    const std::string targets = onEveryTarget([&](const char*) {
        for (std::size_t i = 0; i < unproven.size(); ++i) {
            const std::span<double> one = std::span(out).subspan(i, 1);
            EXPECT_EQ(centerTemperatures(std::span(unproven.q).subspan(i, 1), std::span(unproven.R).subspan(i, 1),
                                         std::span(unproven.Ts).subspan(i, 1), one),
                      1u)
                << "proven in a vector: q=" << hexfloat(unproven.q[i]) << " R=" << hexfloat(unproven.R[i])
                << " Ts=" << hexfloat(unproven.Ts[i]);
        }
    });
    std::printf("  %zu rods the scalar fast path leaves to the exact one, on %s\n", unproven.size(), targets.c_str());
}

TEST(CenterTemperatures, OffersTheInstructionSetsHighwayFindsHere) {
    // The dispatch asks the processor itself; Highway's own check, in its
    // library, which the core does not link, is the reference.
    std::vector<std::string> highways;
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets())
        highways.emplace_back(hwy::TargetName(target));
    const std::vector<const char*> names = centerTemperaturesTargets();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), highways);
    EXPECT_STREQ(centerTemperaturesTarget(), names.front());
    EXPECT_FALSE(forceCenterTemperaturesTarget("MMX"));
    EXPECT_STREQ(centerTemperaturesTarget(), names.front());
}

#if defined(__x86_64__)
// Each instruction set needs every feature its code may use: a processor (or
// a virtual machine) that lacks any one, or an operating system that does
// not save the registers, gets the set below. One feature off at a time from
// a processor that has them all; the best set left, 4 for AVX3 down to 0 for
// none.
TEST(X86InstructionSets, EachNeedsEveryFeatureItsCodeMayUse) {
    using Words = detail::X86FeatureWords;
    Words all;
    all.leaf1Ecx = bit_SSE3 | bit_SSSE3 | bit_SSE4_1 | bit_SSE4_2 | bit_POPCNT | bit_PCLMUL | bit_AES | bit_OSXSAVE |
                   bit_AVX | bit_FMA | bit_F16C;
    all.leaf1Edx = bit_SSE2;
    all.leaf7Ebx = bit_AVX2 | bit_BMI | bit_BMI2 | bit_AVX512F | bit_AVX512VL | bit_AVX512DQ | bit_AVX512BW;
    all.extendedEcx = bit_ABM;
    all.xcr0 = 0xE7;
    struct Case {
        const char* without;
        std::function<void(Words&)> clear;
        int best;
    };
    const auto off = [](std::uint32_t Words::*word, std::uint32_t bit) {
        return [word, bit](Words& w) { w.*word &= ~bit; };
    };
    const Case cases[] = {
        {"nothing", [](Words&) {}, 4},
        {"AVX512BW", off(&Words::leaf7Ebx, bit_AVX512BW), 3},
        {"AVX512VL", off(&Words::leaf7Ebx, bit_AVX512VL), 3},
        {"the zmm state", [](Words& w) { w.xcr0 = 0x7; }, 3},
        {"the opmask state", [](Words& w) { w.xcr0 = 0xC7; }, 3},
        {"LZCNT", off(&Words::extendedEcx, bit_ABM), 2},
        {"F16C", off(&Words::leaf1Ecx, bit_F16C), 2},
        {"BMI2", off(&Words::leaf7Ebx, bit_BMI2), 2},
        {"FMA", off(&Words::leaf1Ecx, bit_FMA), 2},
        {"the ymm state", [](Words& w) { w.xcr0 = 0x3; }, 2},
        {"OSXSAVE",
         [](Words& w) {
             w.leaf1Ecx &= ~bit_OSXSAVE;
             w.xcr0 = 0;
         },
         2},
        {"POPCNT", off(&Words::leaf1Ecx, bit_POPCNT), 1},
        {"AES", off(&Words::leaf1Ecx, bit_AES), 1},
        {"SSE4.2", off(&Words::leaf1Ecx, bit_SSE4_2), 1},
        {"SSE3", off(&Words::leaf1Ecx, bit_SSE3), 0},
        {"SSSE3", off(&Words::leaf1Ecx, bit_SSSE3), 0},
        {"SSE2", off(&Words::leaf1Edx, bit_SSE2), 0},
    };
    for (const Case& c : cases) {
        Words words = all;
        c.clear(words);
        const detail::X86InstructionSets sets = detail::x86InstructionSets(words);
        const int best = sets.avx3 ? 4 : sets.avx2 ? 3 : sets.sse4 ? 2 : sets.ssse3 ? 1 : 0;
        EXPECT_EQ(best, c.best) << "without " << c.without;
        // No set without the one below it.
        EXPECT_TRUE((!sets.avx3 || sets.avx2) && (!sets.avx2 || sets.sse4) && (!sets.sse4 || sets.ssse3)) << c.without;
    }
}
#endif

TEST(CenterTemperatures, RealisticRodsStayOnTheVectorPath) {
    // A vector path that handed every rod back would give the right bits,
    // slowly; on realistic rods it proves all but a few itself.
    const std::size_t count = std::min<std::size_t>(randomRods(), 200'000);
    std::mt19937_64 random(4096);
    const Draw realistic = sweeps().front().draw;
    Rods rods;
    for (std::size_t i = 0; i < count; ++i) realistic(random, rods);
    std::vector<double> out(count);
    onEveryTarget([&](const char*) {
        const std::size_t handedBack = centerTemperatures(rods.q, rods.R, rods.Ts, out);
        EXPECT_LE(handedBack, count / 10'000);
    });
}

}  // namespace
}  // namespace rodtemp
