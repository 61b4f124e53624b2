// The exact centre temperature against an independent MPFR reference, bit for
// bit: the double nearest the root, and its 15-digit decimal rounding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "bits.hpp"
#include "mpfr_reference.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/exact_temperature.hpp"

namespace rodtemp {
namespace {

using testing::MpfrReference;
using testing::sameBits;
using testing::scientific15;

using testing::reference;

// Checks one rod against the reference: the same verdict, the same double,
// the same 15 digits. False when the reference itself cannot decide.
void expectReference(double q, double R, double Ts, double r = 0) {
    const MpfrReference::Root expected = reference().solve(q, R, Ts, r);
    const std::optional<double> T = exactTemperature({q, R, Ts, r});
    ASSERT_EQ(T.has_value(), expected.physical) << "q=" << q << " R=" << R << " Ts=" << Ts;
    if (!T) return;
    if (expected.exactlySurface) {
        EXPECT_TRUE(sameBits(*T, Ts));
        return;
    }
    ASSERT_TRUE(expected.nearestDecided) << "the reference's bracket straddles a midpoint";
    EXPECT_TRUE(sameBits(*T, expected.nearest)) << "q=" << q << " R=" << R << " Ts=" << Ts;
    if (expected.lowText == expected.highText) {
        EXPECT_EQ(scientific15(exactTemperatureDigits({q, R, Ts, r}, *T, 15)), expected.lowText);
    }
}

TEST(ExactTemperature, AgreesWithTheReferenceOnChosenRods) {
    const double Fstar = conductorLimitIntegral();
    const struct {
        const char* name;
        double q, R, Ts;
    } cases[] = {
        {"typical rod", 1e8, 0.005, 300},
        {"hot rod", 1e9, 0.005, 300},
        {"root at Ferrari's index 0", 5e8, 0.006, 350},
        {"heat sink", -1e8, 0.005, 300},
        {"cold surface", 1e8, 0.005, -200},
        {"near the conductor limit", 3.06e9, 0.0041, 700},
        // F(T_s) + q·R² within 1e-9 of F* (q·R² ≈ F* − F(700) ≈ 51,375.9).
        {"1e-9 below F*", (Fstar - conductivityIntegral(700) - 1e-9) / (0.005 * 0.005), 0.005, 700},
        {"2e-11 below F*", (Fstar - conductivityIntegral(700) - 2e-11) / (0.005 * 0.005), 0.005, 700},
        {"just above absolute zero", -(conductivityIntegral(-100) - conductivityIntegral(-273.15) - 1e-9) / 1e-4, 0.01,
         -100},
        {"sink to nearly absolute zero", -3.9e7, 0.01, -250},
        {"negative radius", 1e8, -0.005, 300},
        {"negative source", -5e8, 0.004, 1000},
        {"beyond the limit", 1e10, 0.005, 300},
        {"below absolute zero", -1e10, 0.01, 300},
        {"tiny source", 1e-300, 1e-3, 300},
        {"radius whose square overflows, tiny source", 1e-310, 1e155, 300},
        // A root of 7.2e-7: its 15-digit boundaries are multiples of 1e-21.
        {"small root, small digits", 1, 0.005, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectReference(c.q, c.R, c.Ts);
    }
}

TEST(ExactTemperature, AnyStartGivesTheSameAnswer) {
    // Starts far from the root, where the exact search must cross most of
    // the doubles, and one where R² overflows at a radius inside the rod.
    const RodPoint point{-0x1.266e08c8b8502p-40, 1, -273.15};
    const std::optional<double> own = exactTemperature(point);
    ASSERT_TRUE(own.has_value());
    for (double start : {5004.6, -273.2, 0.0, 1e-300}) {
        SCOPED_TRACE(start);
        const std::optional<double> T = exactTemperature(point, start);
        EXPECT_TRUE(T.has_value() && sameBits(*T, *own));
    }
    expectReference(1e-308, 2e154, 300, 1e154);
}

TEST(ExactTemperature, TinyRootsAroundZero) {
    // With T_s = 0 and q·R² tiny the root is q·R²/F′(0) to far better than
    // a double's precision (the next term of F is 5e-4·T relative), a
    // quotient MPFR rounds correctly; the bisection reference cannot reach it.
    // A negative one too small for any double is −0.
    for (const auto& [q, R] :
         {std::pair{1e-3, 1e-150}, std::pair{3.0, 1e-160}, std::pair{7e-5, 3e-10}, std::pair{-5e-324, 1e-30}}) {
        SCOPED_TRACE(::testing::Message() << "q=" << q << " R=" << R);
        const double expected = reference().tinyRootAtZero(q, R);
        const std::optional<double> T = centerTemperature(q, R, 0.0);
        EXPECT_TRUE(T.has_value() && sameBits(*T, expected));
    }
}

TEST(ExactTemperature, RootsAroundPowersOfTwo) {
    // At a power of two the gap to the double below is half the gap above,
    // the start and the answer may lie in different binades, and near 0 °C
    // the error bounds are tightest: roots a few ulps either side of each,
    // under a source and under a sink.
    const double R = 0.005;
    for (const double root : {0x1p-20, 0x1p-10, 1.0, 256.0, 512.0, 1024.0, 2048.0, 4096.0, -0x1p-10, -1.0, -256.0}) {
        const double below = std::max(root - std::fabs(root) / 2, -273.15);
        const double above = std::min(root + std::fabs(root) / 2, 4500.0);
        for (const double Ts : {below, above}) {
            const double q = (conductivityIntegral(root) - conductivityIntegral(Ts)) / (R * R);
            for (int step = -3; step <= 3; ++step) {
                const double shifted = q * (1 + step * 0x1p-50);
                SCOPED_TRACE(::testing::Message() << "root≈" << root << " Ts=" << Ts << " q=" << shifted);
                expectReference(shifted, R, Ts);
                const std::optional<double> own = exactTemperature({shifted, R, Ts});
                const std::optional<double> centre = centerTemperature(shifted, R, Ts);
                EXPECT_TRUE(own && centre && sameBits(*own, *centre));
            }
        }
    }
}

TEST(ExactTemperature, NoSourceGivesTheSurfaceToTheBit) {
    for (double Ts : {-273.15, 300.0, 1.000030517578125, -0.0, 0.0, 5004.0}) {
        SCOPED_TRACE(Ts);
        for (const auto& [q, R] : {std::pair{0.0, 0.005}, std::pair{1e8, 0.0}}) {
            const std::optional<double> T = centerTemperature(q, R, Ts);
            EXPECT_TRUE(T.has_value() && sameBits(*T, Ts));
        }
    }
    // 1.000030517578125 is a tie at 15 digits: it rounds to the even ...812.
    EXPECT_EQ(scientific15(exactTemperatureDigits({0, 0.005, 1.000030517578125}, 1.000030517578125, 15)),
              "1.00003051757812e+00");
}

TEST(ExactTemperature, PinnedCentreTemperature) {
    // The root is 404.67344954377841759…, whose nearest double is …842.
    EXPECT_TRUE(sameBits(*centerTemperature(1e8, 0.005, 300), 404.67344954377842));
}

TEST(ExactTemperature, FifteenDigitsNearTheirBoundaries) {
    // Rods whose root lies within half a unit in the last place of a double
    // from a 15-digit boundary: the digits of the nearest double are not
    // always those of the root. Found by a search over q, kept here as rows.
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> source(1e7, 2e9);
    int found = 0;
    int doubleRoundingWrong = 0;
    for (int i = 0; i < 200000 && found < 40; ++i) {
        const double q = source(random);
        const std::optional<double> T = centerTemperature(q, 0.005, 300);
        if (!T) continue;
        const double ulp = std::nextafter(*T, std::numeric_limits<double>::infinity()) - *T;
        char buffer[64];
        const double grid = std::pow(10.0, std::floor(std::log10(*T)) - 14);
        const double boundary = (std::floor(*T / grid - 0.5) + 0.5) * grid;
        if (std::fabs(*T - boundary) > ulp) continue;
        ++found;
        SCOPED_TRACE(q);
        expectReference(q, 0.005, 300);
        std::snprintf(buffer, sizeof buffer, "%.14e", *T);
        if (buffer != reference().solve(q, 0.005, 300).lowText) ++doubleRoundingWrong;
    }
    EXPECT_GE(found, 20);
    EXPECT_GE(doubleRoundingWrong, 1) << "no row shows the digits of the double going wrong";
}

TEST(ExactTemperature, RandomRodsAgreeWithTheReference) {
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> logSource(5, std::log10(6e9));
    std::uniform_real_distribution<double> radius(0.001, 0.012);
    std::uniform_real_distribution<double> surface(-200, 3000);
    for (int i = 0; i < 10000; ++i) {
        const double q = std::pow(10.0, logSource(random));
        const double R = radius(random);
        const double Ts = surface(random);
        SCOPED_TRACE(::testing::Message() << "q=" << q << " R=" << R << " Ts=" << Ts);
        expectReference(q, R, Ts);
    }
}

TEST(ExactTemperature, BothRoadsGiveTheSameBits) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> logSource(5, std::log10(6e9));
    std::uniform_real_distribution<double> radius(0.001, 0.012);
    std::uniform_real_distribution<double> surface(-273.15, 5004.5);
    for (int i = 0; i < 1'000'000; ++i) {
        const double q = (i % 4 == 0 ? -1 : 1) * std::pow(10.0, logSource(random));
        const double R = radius(random);
        const double Ts = surface(random);
        const std::optional<double> direct = centerTemperature(q, R, Ts);
        const std::optional<double> window = centerTemperatureFromRoots(q, R, Ts);
        if (direct.has_value() != window.has_value() ||
            (direct && std::bit_cast<std::uint64_t>(*direct) != std::bit_cast<std::uint64_t>(*window))) {
            ADD_FAILURE() << "q=" << q << " R=" << R << " Ts=" << Ts;
        }
    }
}

TEST(ExactTemperature, ProfileEndsAtTheCentreAndTheSurface) {
    const std::vector<ProfilePoint> profile = temperatureProfile(4e8, 0.0041, 400, 7);
    ASSERT_EQ(profile.size(), 8u);
    EXPECT_TRUE(sameBits(profile.front().T, *centerTemperature(4e8, 0.0041, 400)));
    EXPECT_TRUE(sameBits(profile.back().T, 400));
    for (const ProfilePoint& p : profile) {
        SCOPED_TRACE(p.r);
        const MpfrReference::Root expected = reference().solve(4e8, 0.0041, 400, p.r);
        EXPECT_TRUE(sameBits(p.T, expected.exactlySurface ? 400 : expected.nearest));
    }
}

}  // namespace
}  // namespace rodtemp
