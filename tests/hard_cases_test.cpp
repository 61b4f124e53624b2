// The hard cases: rods whose root lies within 1e-12 of a gap from the
// midpoint between two doubles or from a 15-digit decimal boundary
// (data/hard_cases.csv, written by hard_cases_generator.cpp), each against
// the independent MPFR reference, the values the generator found, and the
// solver, bit for bit and digit for digit. And starts at every distance from
// the root, where the curvature term of the sign bounds carries the proof.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bits.hpp"
#include "mpfr_reference.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/vectors/center_temperatures.hpp"

namespace rodtemp {
namespace {

using testing::MpfrReference;
using testing::sameBits;
using testing::scientific15;

using testing::reference;

struct HardCase {
    std::string kind;
    RodPoint point;
    double nearest;
    std::string digits;
    double distance;  // (root − boundary)/gap
};

std::vector<HardCase> hardCases() {
    std::ifstream file(RODTEMP_HARD_CASES);
    std::vector<HardCase> cases;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("kind,", 0) == 0) continue;
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        if (fields.size() != 9) {
            ADD_FAILURE() << "malformed row: " << line;
            continue;
        }
        auto number = [](const std::string& s) { return std::strtod(s.c_str(), nullptr); };
        cases.push_back({fields[0],
                         {number(fields[1]), number(fields[2]), number(fields[3]), number(fields[4]), fields[5] == "1"},
                         number(fields[6]),
                         fields[7],
                         number(fields[8])});
    }
    return cases;
}

TEST(HardCases, AgreeWithTheReferenceTheGeneratorAndTheSolver) {
    const std::vector<HardCase> cases = hardCases();
    ASSERT_GE(cases.size(), 500u) << "read from " << RODTEMP_HARD_CASES;
    const std::uint64_t before = exactPathCount();
    for (const HardCase& c : cases) {
        const RodPoint& p = c.point;
        SCOPED_TRACE(::testing::Message() << c.kind << " q=" << p.q << " R=" << p.R << " Ts=" << p.Ts << " r=" << p.r);
        EXPECT_LE(std::fabs(c.distance), 1e-12);
        const MpfrReference::Root expected =
            p.linearPower ? reference().solveLinear(p.q, p.R, p.Ts, p.r) : reference().solve(p.q, p.R, p.Ts, p.r);
        ASSERT_TRUE(expected.physical && expected.nearestDecided);
        EXPECT_TRUE(sameBits(expected.nearest, c.nearest));
        EXPECT_EQ(expected.lowText, c.digits);
        EXPECT_EQ(expected.highText, c.digits);
        const std::optional<double> T = exactTemperature(p);
        ASSERT_TRUE(T.has_value());
        EXPECT_TRUE(sameBits(*T, c.nearest));
        if (p.r == 0) {
            const std::optional<double> centre =
                p.linearPower ? centerTemperatureFromLinearPower(p.q, p.R, p.Ts) : centerTemperature(p.q, p.R, p.Ts);
            EXPECT_TRUE(centre && sameBits(*centre, c.nearest));
        }
        EXPECT_EQ(scientific15(exactTemperatureDigits(p, *T, 15)), c.digits);
    }
    std::printf("  %zu hard cases, %llu decisions of the exact path\n", cases.size(),
                static_cast<unsigned long long>(exactPathCount() - before));
}

TEST(HardCases, TheVectorPathGivesTheSameBits) {
    // centerTemperatures runs the fast path in vectors with these constants
    // too: on the centre rows with a volumetric source, it must give the
    // generator's bits, whatever it proves itself or hands back.
    std::vector<double> q, R, Ts, nearest;
    for (const HardCase& c : hardCases()) {
        if (c.point.linearPower || c.point.r != 0) continue;
        q.push_back(c.point.q);
        R.push_back(c.point.R);
        Ts.push_back(c.point.Ts);
        nearest.push_back(c.nearest);
    }
    ASSERT_GE(q.size(), 100u);
    std::vector<double> out(q.size());
    const std::size_t handedBack = centerTemperatures(q, R, Ts, out);
    for (std::size_t i = 0; i < q.size(); ++i) {
        EXPECT_TRUE(sameBits(out[i], nearest[i])) << "q=" << q[i] << " R=" << R[i] << " Ts=" << Ts[i];
    }
    std::printf("  %zu centre hard cases on %s, %zu handed to the scalar path\n", q.size(), centerTemperaturesTarget(),
                handedBack);
}

TEST(HardCases, StartsAtEveryDistanceFromTheRoot) {
    // A Newton step from t proves the signs at its result's midpoints from
    // the residual at t: G(t + δ) differs from G(t) + δ·F′(t) by up to
    // δ²·max|F″|/2. Steps from 1e-13 °C to 30 °C, on either side of the
    // root, give the reference's bits.
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> logSource(7, 9.7), radius(0.002, 0.008), surface(-200, 2500);
    for (int i = 0; i < 150; ++i) {
        const double q = (i % 4 == 0 ? -0.1 : 1) * std::pow(10.0, logSource(random));
        const double R = radius(random), Ts = surface(random);
        const MpfrReference::Root expected = reference().solve(q, R, Ts);
        if (!expected.physical) continue;
        ASSERT_TRUE(expected.nearestDecided);
        for (int k = 0; k <= 29; ++k) {
            for (const double side : {-1.0, 1.0}) {
                const double start = expected.nearest + side * std::pow(10.0, -13 + 0.5 * k);
                const std::optional<double> T = exactTemperature({q, R, Ts}, start);
                ASSERT_TRUE(T && sameBits(*T, expected.nearest))
                    << "q=" << q << " R=" << R << " Ts=" << Ts << " start=" << start;
            }
        }
    }
}

}  // namespace
}  // namespace rodtemp
