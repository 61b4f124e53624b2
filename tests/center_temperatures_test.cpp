// centerTemperatures, the vector path, against centerTemperature rod by rod
// (with conductivity factors, against exactTemperature), bit for bit, on
// every instruction set Highway compiled it for that this processor runs (and
// that those are the ones Highway's own check finds): realistic and wide
// random rods, the hard cases, and the edges of the domain and of the
// arithmetic. And that it answers realistic rods itself rather than handing
// them all back, and hands back what the scalar fast path cannot prove.
//
// RODTEMP_VECTOR_TEST_RODS sets the random rods per sweep (default a million;
// a twentieth of that under the sanitizers).

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "bits.hpp"
#include "center_temperatures_rods.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/vectors/center_temperatures.hpp"
#include "numeric/vectors/center_temperatures_targets.hpp"

namespace rodtemp {
namespace {

using namespace vector_test;
using testing::hexfloat;
using testing::sameBits;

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

// Conductivity factors: the exact path's answer rod by rod, each rod's own
// factor. The table's factors, and each in every lane of a vector beside the
// others: round ones, odd ones, the ends of the range the vector path takes
// and just beyond them, and no factor at all.
const std::vector<double> kFactors = {0.5,
                                      0.9,
                                      1,
                                      1.1,
                                      3,
                                      std::nextafter(1.0, 0.0),
                                      std::nextafter(1.0, 2.0),
                                      0.7071067811865476,
                                      2.718281828459045,
                                      1 / 3.0,
                                      0x1p-20,
                                      0x1p20,
                                      std::nextafter(0x1p-20, 0.0),
                                      std::nextafter(0x1p20, kInf),
                                      1e-9,
                                      1e9,
                                      0.0,
                                      -1.0,
                                      kSubnormal,
                                      kInf,
                                      kNaN};

// The vector path with factors against the exact path rod by rod, on every
// target; how many it handed back on the last.
std::size_t compareWithFactors(const Rods& rods, const std::vector<double>& factors) {
    std::vector<double> expected(rods.size());
    for (std::size_t i = 0; i < rods.size(); ++i) {
        expected[i] = exactTemperature({rods.q[i], rods.R[i], rods.Ts[i], 0, false, factors[i]}).value_or(kNaN);
    }
    std::size_t handedBack = 0;
    onEveryTarget([&](const char*) {
        std::vector<double> out(rods.size(), -1.0);
        handedBack = centerTemperatures(rods.q, rods.R, rods.Ts, factors, out);
        int failures = 0;
        for (std::size_t i = 0; i < rods.size() && failures < 10; ++i) {
            const auto same = sameBits(out[i], expected[i]);
            if (!same) {
                ++failures;
                ADD_FAILURE() << "rod " << i << ": q=" << hexfloat(rods.q[i]) << " R=" << hexfloat(rods.R[i])
                              << " Ts=" << hexfloat(rods.Ts[i]) << " s=" << hexfloat(factors[i]) << ": "
                              << same.message();
            }
        }
    });
    return handedBack;
}

TEST(CenterTemperatures, FactorsGiveTheExactPathBitsOnEveryTarget) {
    // Every sweep's rods, and the hard cases with q and the factor both
    // doubled or halved: the same equations, exactly, through the division.
    std::mt19937_64 random(20270101);
    Rods rods;
    for (const Sweep& sweep : sweeps()) {
        for (std::size_t i = 0; i < 20'000 / sweep.divisor + 200; ++i) sweep.draw(random, rods);
    }
    std::vector<double> factors(rods.size());
    for (double& s : factors) s = kFactors[random() % kFactors.size()];
    const Rods hard = hardCases();
    for (const double s : {0.5, 2.0}) {
        for (std::size_t i = 0; i < hard.size(); ++i) {
            rods.add(hard.q[i] * s, hard.R[i], hard.Ts[i]);
            factors.push_back(s);
        }
    }
    compareWithFactors(rods, factors);
    // Each factor for a whole set of realistic rods, which stay in vectors
    // where the factor is in range.
    const Draw realistic = sweeps().front().draw;
    Rods usual;
    for (int i = 0; i < 4'000; ++i) realistic(random, usual);
    for (const double s : kFactors) {
        SCOPED_TRACE(s);
        const std::size_t handedBack = compareWithFactors(usual, std::vector<double>(usual.size(), s));
        if (s >= 0x1p-20 && s <= 0x1p20) {
            EXPECT_LE(handedBack, usual.size() / 1'000);
        }
    }
}

TEST(CenterTemperatures, WhatTheExactPathDecidesWithAFactorIsHandedBack) {
    // As without a factor: a rod whose bound fails in the scalar fast path,
    // if proven in a vector, was proven by a weaker bound. The hard cases
    // through the division, and rods next to F* for their factor.
    Rods rods;
    std::vector<double> factors;
    const Rods hard = hardCases();
    for (std::size_t i = 0; i < hard.size(); ++i) {
        for (const double s : {0.5, 2.0}) {
            rods.add(hard.q[i] * s, hard.R[i], hard.Ts[i]);
            factors.push_back(s);
        }
    }
    std::mt19937_64 random(3);
    for (int i = 0; i < 2'000; ++i) {
        const double R = 0.005, Ts = 400, s = kFactors[random() % 11];
        const double q = s * (conductorLimitIntegral() - conductivityIntegral(Ts)) / (R * R);
        rods.add(q * (1 + (random() % 2 ? 1 : -1) * std::pow(10.0, -16 + 0.007 * i)), R, Ts);
        factors.push_back(s);
    }
    std::size_t unproven = 0;
    for (std::size_t i = 0; i < rods.size(); ++i) {
        const std::uint64_t before = exactPathCount();
        exactTemperature({rods.q[i], rods.R[i], rods.Ts[i], 0, false, factors[i]});
        if (exactPathCount() == before) continue;
        ++unproven;
        onEveryTarget([&](const char*) {
            double out = -1;
            EXPECT_EQ(centerTemperatures(std::span(rods.q).subspan(i, 1), std::span(rods.R).subspan(i, 1),
                                         std::span(rods.Ts).subspan(i, 1), std::span(factors).subspan(i, 1),
                                         std::span(&out, 1)),
                      1u)
                << "proven in a vector: q=" << hexfloat(rods.q[i]) << " s=" << hexfloat(factors[i]);
        });
    }
    EXPECT_GE(unproven, 50u);
}

}  // namespace
}  // namespace rodtemp
