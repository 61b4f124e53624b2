// A rod behind its chain of layers against the MPFR reference (its own π,
// logarithm and bisection): each temperature of the chain and the centre
// the double nearest the exact value, from each entry, for volumetric and
// linear sources, on the fast path and where it must leave the answer to
// the exact path; the fast path against the exact path on random chains;
// the profile through the layers; and the faults of a chain that is no rod.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "mpfr_reference.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/rational_path.hpp"
#include "numeric/question/chain.hpp"
#include "numeric/question/chain_profile.hpp"

namespace rodtemp {
namespace {

std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }

struct Case {
    double q;
    bool linear;
    double R;
    double s;
    ChainLayers layers;
};

// The MPFR reference's chain and root for a case, at radius r in the pellet.
testing::MpfrReference::ChainRoot expectedFor(const Case& c, double r = 0) {
    const ChainLayers& l = c.layers;
    return testing::reference().solveChain(c.q, c.linear, c.R, c.s, static_cast<int>(l.entry), l.T, l.hfilm, l.Rco,
                                           l.Rci, l.kclad, l.hgap, r);
}

TEST(Chain, EachTemperatureIsTheDoubleNearestTheExactOne) {
    using enum ChainEntry;
    const Case cases[] = {
        // The docs' rod: 20 kW/m, water at 300 °C, Zircaloy 4.18–4.75 mm, a 5 kW/(m²·K) gap.
        {20000, true, 0.0041, 1, {coolant, 300, 30000, 0.00475, 0.00418, 16, 5000}},
        {4e8, false, 0.0041, 1, {coolant, 300, 30000, 0.00475, 0.00418, 16, 5000}},
        {4e8, false, 0.0041, 0.9, {claddingOutside, 330, 0, 0.00475, 0.00418, 16, 5000}},
        {35000, true, 0.0041, 1.1, {claddingInside, 350.5, 0, 0, 0, 0, 4000}},
        {-5e7, false, 0.005, 1, {coolant, 20, 1e4, 0.0065, 0.0052, 12.5, 3000}},
        {1e3, true, 1e-3, 1, {coolant, -200, 1e5, 1.2e-3, 1.1e-3, 20, 1e6}},
        {60000, true, 0.0045, 1, {coolant, 290, 35000, 0.0054, 0.00465, 17, 2500}},
        // The cladding's logarithm at both ends of its table: a foil (R_co/R_ci
        // below 1 + 1/256) and R_co/R_ci = 2 exactly.
        {30000, true, 0.0041, 1, {coolant, 300, 30000, 0.0042, 0.00419, 16, 5000}},
        {3e8, false, 0.002, 1.5, {claddingOutside, 300, 0, 0.008, 0.004, 16, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.q << (c.linear ? " W/m" : " W/m³") << " entry "
                                          << static_cast<int>(c.layers.entry) << " T " << c.layers.T);
        const ChainRod rod{c.q, c.R, c.linear, c.s, c.layers};
        ASSERT_EQ(chainFault(rod), ChainFault::none);
        const ChainAnswer got = chainCentre(rod);
        const auto expected = expectedFor(c);
        for (int node = std::max(0, static_cast<int>(c.layers.entry) - 1); node < 3; ++node) {
            ASSERT_TRUE(got.nodes[node]) << node;
            EXPECT_EQ(bitsOf(*got.nodes[node]), bitsOf(expected.nodes[node])) << node << " " << *got.nodes[node];
        }
        ASSERT_TRUE(expected.root.physical && expected.root.nearestDecided);
        ASSERT_TRUE(got.Tc) << static_cast<int>(got.reason);
        EXPECT_EQ(bitsOf(*got.Tc), bitsOf(expected.root.nearest)) << *got.Tc;
    }
}

// The profile behind a chain: each pellet point the double nearest the
// exact root at its radius behind the exact surface (not the double nearest
// it), on the fast path, then the faces outwards, from each entry.
TEST(Chain, AProfileRunsFromTheAxisThroughEachLayer) {
    using enum ChainEntry;
    const Case cases[] = {
        {45000, true, 0.0041, 1, {coolant, 300, 30000, 0.00475, 0.00418, 16, 2500}},
        {4e8, false, 0.0041, 0.9, {claddingOutside, 330, 0, 0.00475, 0.00418, 16, 5000}},
        {35000, true, 0.0041, 1, {claddingInside, 350.5, 0, 0, 0, 0, 4000}},
    };
    constexpr int n = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "entry " << static_cast<int>(c.layers.entry));
        const ChainRod rod{c.q, c.R, c.linear, c.s, c.layers};
        const ChainAnswer centre = chainCentre(rod);
        ChainProfileWalk walk(rod, centre, n);
        const std::uint64_t exactBefore = exactPathCount();
        const auto expected = [&](double r) { return expectedFor(c, r); };
        for (int i = 0; i <= n; ++i) {
            const std::optional<ProfilePoint> point = walk.at(i);
            ASSERT_TRUE(point) << i;
            const auto root = expected(point->r).root;
            ASSERT_TRUE(root.nearestDecided) << i;
            EXPECT_EQ(bitsOf(point->T), bitsOf(root.nearest)) << i << " at r = " << point->r;
        }
        // Each point proven from T_s's enclosure, none left to rationals.
        EXPECT_EQ(exactPathCount(), exactBefore);
        const auto nodes = expected(0).nodes;
        const std::vector<ChainProfilePoint> faces = walk.faces();
        using enum ProfileLayer;
        const std::vector<std::pair<ProfileLayer, double>> outwards =
            c.layers.entry == coolant ? std::vector{std::pair{gap, nodes[1]}, {cladding, nodes[0]}, {film, 300.0}}
            : c.layers.entry == claddingOutside ? std::vector{std::pair{gap, nodes[1]}, {cladding, 330.0}}
                                                : std::vector{std::pair{gap, 350.5}};
        ASSERT_EQ(faces.size(), outwards.size());
        for (std::size_t f = 0; f < faces.size(); ++f) {
            EXPECT_EQ(faces[f].layer, outwards[f].first) << f;
            EXPECT_EQ(bitsOf(faces[f].T), bitsOf(outwards[f].second)) << f;
        }
        // The faces stand at R_ci and R_co; from T_ci inwards R_ci is not given.
        EXPECT_EQ(faces.front().r, c.layers.entry == claddingInside ? c.R : c.layers.Rci);
    }
}

// Chains the fast path cannot prove, each answered by the exact path (which
// the count of its decisions shows) as the reference answers it: nodes and
// centre, or the reason there is no centre.
TEST(Chain, WhereTheFastPathCannotProveTheExactPathAnswers) {
    using enum ChainEntry;
    const double limit = conductorLimitTemperature();
    const struct {
        const char* what;
        Case c;
    } cases[] = {
        // q·R/(2·h_gap) = 2^-45: T_s = 300 + 2^-45, the midpoint between 300
        // and the double above, a tie.
        {"T_s on a midpoint", {0.25, false, 0.25, 1, {claddingInside, 300, 0, 0, 0, 0, 0x1p40}}},
        // A sink 1e-14 K across the gap from the double −273.15, which lies
        // 2.3e-14 K above −273.15.
        {"T_s by -273.15", {-2.5e-8, false, 0.004, 1, {claddingInside, kAbsoluteZeroCelsius, 0, 0, 0, 0, 5000}}},
        {"T_s by T*", {1e-9, false, 0.004, 1, {claddingInside, limit, 0, 0, 0, 0, 5000}}},
        // A factor beyond [2^-20, 2^20]; a cladding thicker than its bore
        // (ln beyond the table); no source at all.
        {"s = 1e-7", {1e-4, true, 0.0041, 1e-7, {coolant, 300, 30000, 0.00475, 0.00418, 16, 5000}}},
        {"R_co/R_ci = 2.5", {20000, true, 0.004, 1, {coolant, 300, 30000, 0.0105, 0.0042, 16, 5000}}},
        {"q' = 0", {0, true, 0.0041, 1, {coolant, 300, 30000, 0.00475, 0.00418, 16, 5000}}},
    };
    for (const auto& [what, c] : cases) {
        SCOPED_TRACE(what);
        const ChainRod rod{c.q, c.R, c.linear, c.s, c.layers};
        ASSERT_EQ(chainFault(rod), ChainFault::none);
        const std::uint64_t before = exactPathCount();
        const ChainAnswer got = chainCentre(rod);
        EXPECT_GT(exactPathCount(), before) << "the fast path answered";
        // T_s and T_c alone from the exact path too.
        const ChainAnswer surface = chainSurfaceAndCentre(rod);
        EXPECT_FALSE(surface.nodes[0] || surface.nodes[1]);
        ASSERT_TRUE(surface.nodes[2]);
        EXPECT_EQ(bitsOf(*surface.nodes[2]), bitsOf(*got.nodes[2]));
        EXPECT_EQ(surface.Tc.has_value(), got.Tc.has_value());
        if (surface.Tc && got.Tc) {
            EXPECT_EQ(bitsOf(*surface.Tc), bitsOf(*got.Tc));
        }
        const auto expected = expectedFor(c);
        for (int node = std::max(0, static_cast<int>(c.layers.entry) - 1); node < 3; ++node) {
            ASSERT_TRUE(got.nodes[node]) << node;
            EXPECT_EQ(bitsOf(*got.nodes[node]), bitsOf(expected.nodes[node])) << node << " " << *got.nodes[node];
        }
        ASSERT_EQ(got.Tc.has_value(), expected.root.physical) << static_cast<int>(got.reason);
        if (got.Tc) {
            ASSERT_TRUE(expected.root.nearestDecided);
            EXPECT_EQ(bitsOf(*got.Tc), bitsOf(expected.root.nearest)) << *got.Tc;
        }
    }
}

// Random chains as front ends ask for them, from each entry, sources and
// sinks, volumetric and linear, factors either side of 1: the fast path's
// answer is the exact path's, bit for bit, and it proves nearly all; and so
// are chainSurfaceAndCentre's T_s and T_c and the points of a profile
// behind it.
TEST(Chain, TheFastPathAnswersAsTheExactPath) {
    std::mt19937_64 random(2029);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto between = [&](double low, double high) { return low + (high - low) * unit(random); };
    const auto logBetween = [&](double low, double high) { return std::exp(between(std::log(low), std::log(high))); };
    const int chains = 3000;
    std::uint64_t exactPaths = 0;
    int centres = 0;
    for (int i = 0; i < chains; ++i) {
        ChainRod rod;
        rod.linearPower = i % 2 == 0;
        const double sign = i % 7 == 0 ? -1 : 1;
        rod.q = sign * (rod.linearPower ? logBetween(1e3, 7e4) : logBetween(1e6, 2e9));
        rod.R = between(0.002, 0.006);
        rod.conductivityFactor = i % 3 == 0 ? 1 : between(0.5, 2);
        ChainLayers& c = rod.layers;
        c.entry = static_cast<ChainEntry>(i % 3);
        c.T = between(-50, 600);
        c.Rci = rod.R + between(2e-5, 3e-4);
        c.Rco = c.Rci + between(3e-4, 1.2e-3);
        c.hfilm = logBetween(1e3, 1e5);
        c.kclad = between(10, 25);
        c.hgap = logBetween(1e3, 1e5);
        SCOPED_TRACE(::testing::Message() << "chain " << i);
        const std::uint64_t before = exactPathCount();
        const ChainAnswer fast = chainCentre(rod);
        exactPaths += exactPathCount() - before;
        const ChainAnswer exact = chainCentreExactly(rod);
        // chainCentre, and its T_s and T_c alone: T_co and T_ci none there.
        const ChainAnswer surface = chainSurfaceAndCentre(rod);
        for (const ChainAnswer* got : {&fast, &surface}) {
            SCOPED_TRACE(got == &fast ? "chainCentre" : "chainSurfaceAndCentre");
            for (int node = 0; node < 3; ++node) {
                const bool expected = exact.nodes[node].has_value() && (got == &fast || node == 2);
                ASSERT_EQ(got->nodes[node].has_value(), expected) << node;
                if (expected) {
                    EXPECT_EQ(bitsOf(*got->nodes[node]), bitsOf(*exact.nodes[node])) << node;
                }
            }
            ASSERT_EQ(got->Tc.has_value(), exact.Tc.has_value());
            if (got->Tc) {
                EXPECT_EQ(bitsOf(*got->Tc), bitsOf(*exact.Tc)) << *got->Tc;
            }
            EXPECT_EQ(got->reason, exact.reason);
        }
        centres += fast.Tc.has_value();
        // A profile's points inside the pellet, from T_s's enclosure, against
        // the exact path at their radii.
        if (fast.Tc && i % 5 == 0) {
            ChainProfileWalk walk(rod, fast, 3);
            for (int k = 0; k <= 3; ++k) {
                const std::optional<ProfilePoint> point = walk.at(k);
                ASSERT_TRUE(point) << k;
                if (k == 0 || k == 3) continue;
                ChainRod at = rod;
                at.r = point->r;
                detail::ExactRightHandSide H(at);
                const std::optional<double> expected = detail::exactTemperatureFor(H, true, point->T);
                ASSERT_TRUE(expected) << k;
                EXPECT_EQ(bitsOf(point->T), bitsOf(*expected)) << "point " << k;
            }
        }
    }
    std::printf("  %d chains, %d with a centre; the exact path decided %llu\n", chains, centres,
                static_cast<unsigned long long>(exactPaths));
    EXPECT_GT(centres, chains / 2);
    EXPECT_LT(exactPaths, static_cast<std::uint64_t>(chains / 100)) << "the fast path is not what was compared";
}

// Each number of the chain that brings the centre behind it to a given T_c
// (the power to melt from the coolant, h_gap from a measured centre, …), the
// double nearest the exact one.
TEST(Chain, ANumberThatBringsTheCentreToAGivenTemperature) {
    using enum ChainEntry;
    using enum ChainUnknown;
    const struct {
        ChainUnknown unknown;
        double Tc, ql, R, s;
        ChainLayers layers;
    } cases[] = {
        {linearPower, 2840, 0, 0.0041, 1, {coolant, 300, 30000, 0.00475, 0.00418, 16, 5000}},
        {linearPower, 2840, 0, 0.0041, 0.9, {claddingOutside, 320, 0, 0.00475, 0.00418, 16, 5000}},
        {linearPower, 1500, 0, 0.0045, 1.1, {claddingInside, 350, 0, 0, 0, 0, 2500}},
        {linearPower, -100, 0, 0.005, 1, {coolant, 20, 1e4, 0.0065, 0.0052, 12.5, 3000}},
        {hgap, 1200, 30000, 0.0041, 1, {coolant, 300, 30000, 0.00475, 0.00418, 16, 0}},
        {hgap, 1800.25, 40000, 0.0041, 1, {claddingInside, 360, 0, 0, 0, 0, 0}},
        {hfilm, 1100, 25000, 0.0041, 1, {coolant, 300, 0, 0.00475, 0.00418, 16, 5000}},
        {kclad, 1100, 25000, 0.0041, 1, {coolant, 300, 30000, 0.00475, 0.00418, 0, 5000}},
        {entryTemperature, 1000, 25000, 0.0041, 1, {coolant, 0, 30000, 0.00475, 0.00418, 16, 5000}},
        {entryTemperature, 1000, 25000, 0.0041, 1, {claddingInside, 0, 0, 0, 0, 0, 5000}},
    };
    auto& reference = testing::reference();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "unknown " << static_cast<int>(c.unknown) << " Tc " << c.Tc << " entry "
                                          << static_cast<int>(c.layers.entry));
        const ChainFound got = chainUnknownFor(c.unknown, {c.ql, c.R, true, c.s, c.layers}, c.Tc);
        const auto expected =
            reference.chainValue(static_cast<int>(c.unknown), c.Tc, c.ql, c.R, c.s, static_cast<int>(c.layers.entry),
                                 c.layers.T, c.layers.hfilm, c.layers.Rco, c.layers.Rci, c.layers.kclad, c.layers.hgap);
        ASSERT_TRUE(expected.decided);
        ASSERT_TRUE(got.value) << static_cast<int>(got.reason);
        EXPECT_EQ(bitsOf(*got.value), bitsOf(expected.nearest)) << *got.value << " " << expected.nearest;
    }
    // A centre no coolant reaches above absolute zero.
    EXPECT_EQ(
        chainUnknownFor(entryTemperature, {30000, 0.0041, true, 1, {coolant, 0, 3e4, 0.00475, 0.00418, 16, 5000}}, 300)
            .reason,
        NoSolutionReason::noValueFits);
    // A centre no gap reaches: colder than the gap's far side.
    EXPECT_EQ(chainUnknownFor(hgap, {20000, 0.0041, true, 1, {claddingInside, 350, 0, 0, 0, 0, 0}}, 300).reason,
              NoSolutionReason::noValueFits);
    // A centre or a factor that is no number is no value, not a trap in
    // GMP (a masked rod's NaN, a factor of zero in an array of them).
    const struct {
        double Tc, s;
        NoSolutionReason reason;
    } notNumbers[] = {
        {NAN, 1, NoSolutionReason::notFinite},          {INFINITY, 1, NoSolutionReason::notFinite},
        {-INFINITY, 1, NoSolutionReason::notFinite},    {1200, NAN, NoSolutionReason::nonPositiveFactor},
        {1200, 0, NoSolutionReason::nonPositiveFactor}, {1200, INFINITY, NoSolutionReason::nonPositiveFactor},
    };
    for (const auto& c : notNumbers) {
        for (const ChainUnknown unknown : {linearPower, hgap, hfilm, kclad, entryTemperature}) {
            const ChainFound got = chainUnknownFor(
                unknown, {20000, 0.0041, true, c.s, {coolant, 300, 3e4, 0.00475, 0.00418, 16, 5000}}, c.Tc);
            EXPECT_FALSE(got.value) << c.Tc << " " << c.s;
            EXPECT_EQ(got.reason, c.reason) << c.Tc << " " << c.s;
        }
    }
}

TEST(Chain, AChainThatIsNoRodIsNamed) {
    using enum ChainEntry;
    const ChainLayers good{coolant, 300, 30000, 0.00475, 0.00418, 16, 5000};
    auto with = [&](auto change) {
        ChainRod rod{20000, 0.0041, true, 1, good};
        change(rod);
        return chainFault(rod);
    };
    EXPECT_EQ(with([](ChainRod&) {}), ChainFault::none);
    EXPECT_EQ(with([](ChainRod& r) { r.R = 0.00418; }), ChainFault::pelletWiderThanBore);
    EXPECT_EQ(with([](ChainRod& r) { r.layers.Rco = 0.00418; }), ChainFault::claddingInsideOut);
    EXPECT_EQ(with([](ChainRod& r) { r.layers.hfilm = 0; }), ChainFault::filmNotPositive);
    EXPECT_EQ(with([](ChainRod& r) { r.layers.kclad = -16; }), ChainFault::claddingNotPositive);
    EXPECT_EQ(with([](ChainRod& r) { r.layers.hgap = 0; }), ChainFault::gapNotPositive);
    EXPECT_EQ(with([](ChainRod& r) { r.R = 0; }), ChainFault::radiusNotPositive);
    EXPECT_EQ(with([](ChainRod& r) { r.layers.T = NAN; }), ChainFault::notFinite);
    // A coolant below absolute zero is no coolant, though the surface behind
    // it may come out above; −273.15 itself (the double just above) is one.
    EXPECT_EQ(with([](ChainRod& r) { r.layers.T = -300; }), ChainFault::entryBelowAbsoluteZero);
    EXPECT_EQ(with([](ChainRod& r) { r.layers.T = -273.15; }), ChainFault::none);
    // From T_ci inwards the cladding's radii are not needed, nor checked.
    EXPECT_EQ(with([](ChainRod& r) { r.layers = {claddingInside, 350, 0, 0, 0, 0, 5000}; }), ChainFault::none);
}

TEST(Chain, ASurfaceOrCentreOutsideTheModelHasNoCentre) {
    using enum ChainEntry;
    // 2 MW/m through a thin film: the surface past T*; a sink to below −273.15.
    const ChainAnswer hot = chainCentre({2e6, 0.0041, true, 1, {coolant, 300, 3000, 0.00475, 0.00418, 16, 5000}});
    EXPECT_FALSE(hot.Tc);
    EXPECT_EQ(hot.reason, NoSolutionReason::surfaceBeyondConductor);
    const ChainAnswer cold = chainCentre({-2e5, 0.0041, true, 1, {claddingInside, -250, 0, 0, 0, 0, 5000}});
    EXPECT_FALSE(cold.Tc);
    EXPECT_EQ(cold.reason, NoSolutionReason::surfaceBelowAbsoluteZero);
    // The surface inside, the centre past T*.
    const ChainAnswer centre = chainCentre({3e5, 0.0041, true, 1, {claddingInside, 350, 0, 0, 0, 0, 1e9}});
    EXPECT_FALSE(centre.Tc);
    EXPECT_EQ(centre.reason, NoSolutionReason::centreBeyondConductor);
}

}  // namespace
}  // namespace rodtemp
