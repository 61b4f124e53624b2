// centerTemperatures with a conductivity factor per rod against the MPFR
// reference, on every instruction set the vector path runs here, so that a
// vector version of it must keep these bits: realistic rods each with a
// factor of its own (1 among them), factors out of range, and `out` over an
// input.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "bits.hpp"
#include "mpfr_reference.hpp"
#include "numeric/vectors/center_temperatures.hpp"
#include "numeric/vectors/center_temperatures_targets.hpp"

namespace rodtemp {
namespace {

using testing::reference;
using testing::sameBits;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Rods {
    std::vector<double> q, R, Ts, s;
};

// Rods of the ranges of the batch benchmark's cases with a factor from 0.5
// to 2, every eighth exactly 1, and a few that leave the domain (a source
// past the conductor limit, a surface below absolute zero).
Rods realisticRods(std::size_t count) {
    std::mt19937_64 random(20270101);
    std::uniform_real_distribution<double> q(1e7, 2e9), R(0.002, 0.008), Ts(250, 700), s(0.5, 2);
    Rods rods;
    for (std::size_t i = 0; i < count; ++i) {
        rods.q.push_back(i % 97 == 0 ? 5e9 : q(random));
        rods.R.push_back(R(random));
        rods.Ts.push_back(i % 89 == 0 ? -300 : Ts(random));
        rods.s.push_back(i % 8 == 0 ? 1 : s(random));
    }
    return rods;
}

void onEveryTarget(const std::function<void()>& check) {
    for (const char* name : detail::centerTemperaturesTargets()) {
        ASSERT_TRUE(detail::forceCenterTemperaturesTarget(name));
        SCOPED_TRACE(name);
        check();
    }
    detail::forceCenterTemperaturesTarget(nullptr);
}

TEST(CenterTemperaturesByFactor, EachRodGetsTheReferenceRootForItsOwnFactor) {
    const Rods rods = realisticRods(4000);
    std::vector<double> expected;
    std::size_t undecided = 0;
    for (std::size_t i = 0; i < rods.q.size(); ++i) {
        const auto root = reference().solve(rods.q[i], rods.R[i], rods.Ts[i], 0, rods.s[i]);
        if (root.physical && !root.nearestDecided) ++undecided;
        expected.push_back(root.physical ? root.nearest : kNaN);
    }
    // 320 bits decide every one of these rods' roundings.
    ASSERT_EQ(undecided, 0u);
    onEveryTarget([&] {
        std::vector<double> out(rods.q.size());
        centerTemperatures(rods.q, rods.R, rods.Ts, rods.s, out);
        for (std::size_t i = 0; i < out.size(); ++i) {
            ASSERT_TRUE(sameBits(out[i], expected[i])) << "rod " << i << " with factor " << rods.s[i];
        }
    });
}

TEST(CenterTemperaturesByFactor, FactorsOutOfRangeGiveNaNAndOutMayBeAnInput) {
    const std::vector<double> q{4e8, 4e8, 4e8, 4e8, 4e8}, R(5, 0.0041);
    const std::vector<double> s{0.9, 0, -1, kNaN, std::numeric_limits<double>::infinity()};
    onEveryTarget([&] {
        std::vector<double> Ts(5, 400);
        centerTemperatures(q, R, Ts, s, Ts);  // each rod's answer over its own surface
        EXPECT_TRUE(sameBits(Ts[0], reference().solve(4e8, 0.0041, 400, 0, 0.9).nearest));
        for (std::size_t i = 1; i < Ts.size(); ++i) EXPECT_TRUE(std::isnan(Ts[i])) << "factor " << s[i];
    });
}

}  // namespace
}  // namespace rodtemp
