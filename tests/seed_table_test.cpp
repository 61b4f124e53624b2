// The seed table (seed_table.hpp): its entries cover every w the fast path
// looks up, and the start each gives lies within the error its comments
// claim of the exact root, at nine points of every entry, the root by
// Newton's method in MPFR. Only where Newton's method starts depends on the
// table, never an answer; the reach cap counts on these errors.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "proof_arithmetic.hpp"

namespace rodtemp {
namespace {

using namespace testing::proofs;
using namespace testing::proofs::constants;

// The root of 10¹⁰·F(T) = target near `start`, to 200 bits.
class RootFinder {
public:
    RootFinder() {
        for (mpfr_t* v : {&t_, &f_, &s_, &target_}) mpfr_init2(*v, 200);
    }
    ~RootFinder() {
        for (mpfr_t* v : {&t_, &f_, &s_, &target_}) mpfr_clear(*v);
    }
    RootFinder(const RootFinder&) = delete;
    RootFinder& operator=(const RootFinder&) = delete;

    // Within 1e-30 °C of the root for the starts the table gives.
    double distance(const mpq_class& target, double start) {
        mpfr_set_q(target_, target.get_mpq_t(), MPFR_RNDN);
        mpfr_set_d(t_, start, MPFR_RNDN);
        for (int i = 0; i < 12; ++i) {
            horner(f_, {-5, 53000, -182200000, 348240000000}, 0);  // 10¹⁰·F(t) − target
            horner(s_, {-20, 159000, -364400000, 348240000000}, 1);
            mpfr_div(f_, f_, s_, MPFR_RNDN);
            mpfr_sub(t_, t_, f_, MPFR_RNDN);
        }
        mpfr_sub_d(f_, t_, start, MPFR_RNDN);
        return std::fabs(mpfr_get_d(f_, MPFR_RNDN));
    }

private:
    // Horner's rule for c₀·t^n + … at t_; `slope` drops the final product
    // and the target.
    void horner(mpfr_t out, std::initializer_list<double> c, int slope) {
        mpfr_set_d(out, *c.begin(), MPFR_RNDN);
        for (auto k = c.begin() + 1; k != c.end(); ++k) {
            mpfr_mul(out, out, t_, MPFR_RNDN);
            mpfr_add_d(out, out, *k, MPFR_RNDN);
        }
        if (slope) return;
        mpfr_mul(out, out, t_, MPFR_RNDN);
        mpfr_sub(out, out, target_, MPFR_RNDN);
    }
    mpfr_t t_, f_, s_, target_;
};

TEST(SeedTable, EntriesCoverTheDomain) {
    const ModelView& m = modelView();
    // The quintics' construction (Chebyshev nodes, buildModel) is written
    // for degree 5.
    EXPECT_EQ(kSeedDegree, 5);
    // Near entries in s = √w, one per h: the split lies in the last.
    const double splitEntry = std::sqrt(kSeedSplit) * m.seedNearScale;
    EXPECT_GE(splitEntry, kSeedNearEntries - 1.5);
    EXPECT_LE(splitEntry, kSeedNearEntries - 0.5);
    // Far entries in v = w·scale + 1 take over there, and the last reaches
    // past F* − F(−273.15), the largest w of a root in the domain.
    EXPECT_EQ(kSeedSplit * kSeedFarScale + 1, kSeedNearEntries);
    const mpq_class widest = conductorLimit().integralHigh - integral(absoluteZero());
    EXPECT_GE(mpq_class(kSeedEntries - 1.5) / exact(kSeedFarScale), widest);
}

TEST(SeedTable, StartsLieWithinTheirStatedErrors) {
    const ModelView& m = modelView();
    const mpq_class top = exact(m.limitIntegral.hi);
    // The errors seed_table.hpp states, by how hot the root is; closer to T*
    // than 5004.4 °C the rounding of w itself dominates, and none is stated.
    const struct { double upTo, error; } claims[] = {{4000, 2e-11}, {4470, 4e-10}, {5000, 4e-10}, {5004.4, 2e-8}};
    double worst[std::size(claims)] = {};
    RootFinder roots;
    const double nearStep = 1 / m.seedNearScale;
    for (int j = 0; j < kSeedEntries; ++j) {
        for (int k = 0; k <= 8; ++k) {
            const double u = k / 8.0 - 0.5;
            double w;
            if (j < kSeedNearEntries) {
                const double s = std::max(j + u, 0.05) * nearStep;
                w = s * s;
                if (w >= kSeedSplit) continue;
            } else {
                w = (j - 1 + u) / kSeedFarScale;
                if (w < kSeedSplit || exact(w) > mpq_class(top - integral(absoluteZero()))) continue;
            }
            const double start = seedStart(w);
            const double root = start;  // the claims are by the root's temperature, equal to this within them
            const double error = roots.distance(top - exact(w), start);
            for (std::size_t c = 0; c < std::size(claims); ++c) {
                if (root > claims[c].upTo) continue;
                worst[c] = std::max(worst[c], error);
                EXPECT_LE(error, claims[c].error) << "entry " << j << ", w = " << w << ", start " << start;
                break;
            }
        }
    }
    for (std::size_t c = 0; c < std::size(claims); ++c) {
        std::printf("  seed up to %g °C: within %.3g °C (stated %g)\n", claims[c].upTo, worst[c], claims[c].error);
    }
}

}  // namespace
}  // namespace rodtemp
