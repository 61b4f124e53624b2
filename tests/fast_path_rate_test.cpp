// How often the fast path proves its own answer, a rod's centre's and a
// chain's. exactPathCount() counts each
// decision left to the exact path (a nearest double, or a comparison with a
// decimal boundary); over the random rods of the other suites and a sweep of
// realistic ones it stays at a stated handful, so that a loosened error
// bound, which leaves the exact path more, fails here rather than passing
// slowly.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/question/chain.hpp"

namespace rodtemp {
namespace {

// The answers and their 15 digits for a rod point, as a front end asks.
void answer(const RodPoint& p) {
    const std::optional<double> T = exactTemperature(p);
    if (T) exactTemperatureDigits(p, *T, 15);
}

// Decisions of the exact path since it was made, against what a sweep
// allows: `over` stops the sweep once they pass it, so that a loosened bound
// fails at once rather than after a million exact answers.
class ExactPaths {
public:
    explicit ExactPaths(std::uint64_t allowed) : allowed_(allowed) {}
    std::uint64_t count() const { return exactPathCount() - start_; }
    bool over() const { return count() > allowed_; }
    ::testing::AssertionResult withinAllowance(const char* sweep) const {
        std::printf("  %-58s %llu decisions of the exact path\n", sweep, static_cast<unsigned long long>(count()));
        if (!over()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << sweep << ": the exact path decided more than " << allowed_ << " (the sweep stopped there)";
    }

private:
    std::uint64_t start_ = exactPathCount();
    std::uint64_t allowed_;
};

TEST(FastPathRate, RandomRodsOfTheOtherSuites) {
    // The rods of ExactTemperature.RandomRodsAgreeWithTheReference and
    // LinearPower.RandomRodsAgreeWithTheReference with their digits, and the
    // million of ExactTemperature.BothRoadsGiveTheSameBits (sources and
    // sinks, surfaces up to T*), drawn as they draw them. None today; the
    // million may leave two to the exact path.
    std::uniform_real_distribution<double> logSource(5, std::log10(6e9)), radius(0.001, 0.012), surface(-200, 3000);
    const ExactPaths suites(0);
    std::mt19937_64 random(20261214);
    for (int i = 0; i < 10000 && !suites.over(); ++i) {
        const double q = std::pow(10.0, logSource(random));
        const double R = radius(random);
        answer({q, R, surface(random)});
    }
    std::mt19937_64 linear(31415);
    std::uniform_real_distribution<double> logPower(2, 5), share(0, 1);
    for (int i = 0; i < 4000 && !suites.over(); ++i) {
        const double ql = (i % 5 == 0 ? -1 : 1) * std::pow(10.0, logPower(linear));
        const double R = radius(linear);
        const double Ts = surface(linear);
        answer({ql, R, Ts, i % 4 == 0 ? R * share(linear) : 0, true});
    }
    EXPECT_TRUE(suites.withinAllowance("14,000 random rods with their digits"));

    const ExactPaths million(2);
    std::mt19937_64 both(7);
    std::uniform_real_distribution<double> anySurface(-273.15, 5004.5);
    for (int i = 0; i < 1'000'000 && !million.over(); ++i) {
        const double q = (i % 4 == 0 ? -1 : 1) * std::pow(10.0, logSource(both));
        const double R = radius(both);
        centerTemperature(q, R, anySurface(both));
    }
    EXPECT_TRUE(million.withinAllowance("1,000,000 random rods, sources and sinks"));
}

TEST(FastPathRate, RealisticSweep) {
    const double mm = 1e-3;
    // Power densities from 1e6 to 1e10 W/m³ in rods of 2 to 8 mm, surfaces
    // from −50 to 1500 °C, at the centre and at seven radii of each profile.
    const ExactPaths volumetric(0);
    for (int k = 0; k <= 24 && !volumetric.over(); ++k) {
        for (double R = 2 * mm; R <= 8.01 * mm; R += 0.5 * mm) {
            for (double Ts = -50; Ts <= 1500; Ts += 50) {
                for (int j = 0; j < 8; ++j) answer({std::pow(10.0, 6 + k / 6.0), R, Ts, R * j / 8});
            }
        }
    }
    EXPECT_TRUE(volumetric.withinAllowance("10,400 rods at 8 radii, with their digits"));
    // Linear heat rates from 1 to 100 kW/m, across the profile.
    const ExactPaths linear(0);
    for (int k = 0; k <= 20 && !linear.over(); ++k) {
        for (double Ts = -50; Ts <= 1500; Ts += 50) {
            for (const double share : {0.0, 0.25, 0.5, 0.75, 0.999}) {
                answer({std::pow(10.0, 3 + k / 10.0), 4.1 * mm, Ts, 4.1 * mm * share, true});
            }
        }
    }
    EXPECT_TRUE(linear.withinAllowance("3,360 points of linear rods, with their digits"));
    // Centres from 1e-8 to 100 units of F inside either end of the domain,
    // and roots from 1e-4 to 1 °C either side of 0 °C: the fast path's
    // bound is absolute there, and may leave two of these 248.
    const double Fstar = conductorLimitIntegral(), Fzero = conductivityIntegral(kAbsoluteZeroCelsius);
    const double R = 5 * mm;
    const ExactPaths edges(2);
    for (int k = 0; k <= 30 && !edges.over(); ++k) {
        const double w = std::pow(10.0, -8 + k / 3.0);
        for (const double Ts : {300.0, 1000.0, 3000.0}) {
            answer({(Fstar - conductivityIntegral(Ts) - w) / (R * R), R, Ts});
            answer({(Fzero - conductivityIntegral(Ts) + w) / (R * R), R, Ts});
        }
        for (const double sign : {1.0, -1.0}) answer({sign * 34.824 * std::pow(10.0, -4 + k / 7.5) / (R * R), R, 0.0});
    }
    EXPECT_TRUE(edges.withinAllowance("248 rods near the domain's ends and 0 °C"));
}

TEST(FastPathRate, Chains) {
    // Chains from each entry, linear heat rates from 5 to 60 kW/m (and the
    // same as power densities in a 4.1 mm pellet), water from 250 to 350 °C,
    // gaps from 2 to 50 kW/(m²·K), factors 0.9, 1 and 1.1: the nodes, the
    // surface's side and the centre all proven, none left to the exact path.
    const ExactPaths chains(0);
    int answered = 0;
    for (int entry = 0; entry < 3 && !chains.over(); ++entry) {
        for (double ql = 5000; ql <= 60000; ql += 5000) {
            for (double T = 250; T <= 350; T += 25) {
                for (const double hgap : {2000.0, 5000.0, 15000.0, 50000.0}) {
                    for (const double s : {0.9, 1.0, 1.1}) {
                        const ChainLayers layers{static_cast<ChainEntry>(entry), T, 30000, 0.00475, 0.00418, 16, hgap};
                        const double q = ql / (3.141592653589793 * 0.0041 * 0.0041);
                        answered += chainCentre({ql, 0.0041, true, s, layers}).Tc.has_value();
                        answered += chainCentre({q, 0.0041, false, s, layers}).Tc.has_value();
                    }
                }
            }
        }
    }
    EXPECT_EQ(answered, 3 * 12 * 5 * 4 * 3 * 2) << "every chain of the sweep has a centre";
    EXPECT_TRUE(chains.withinAllowance("4,320 chains with their centres"));
}

}  // namespace
}  // namespace rodtemp
