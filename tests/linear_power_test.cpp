// A rod given by its linear heat rate q′: the double nearest the exact root
// of F(T) = F(T_s) + q′/π·(1 − r²/R²), π exact, against an independent MPFR
// reference; the centre for every radius alike; and rods whose roots lie so
// close to a rounding boundary that only the exact path, with π bracketed
// ever more tightly, can place them.

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "bits.hpp"
#include "mpfr_reference.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/exact/rational_path.hpp"

namespace rodtemp {
namespace {

using testing::MpfrReference;
using testing::sameBits;
using testing::scientific15;

using testing::reference;

// One rod point against the reference: the same verdict, the same double,
// the same 15 digits.
void expectLinearReference(double ql, double R, double Ts, double r = 0) {
    SCOPED_TRACE(::testing::Message() << "q'=" << ql << " R=" << R << " Ts=" << Ts << " r=" << r);
    const MpfrReference::Root expected = reference().solveLinear(ql, R, Ts, r);
    const RodPoint point{ql, R, Ts, r, true};
    const std::optional<double> T = r == 0 ? centerTemperatureFromLinearPower(ql, R, Ts) : exactTemperature(point);
    ASSERT_EQ(T.has_value(), expected.physical);
    if (!T) return;
    if (expected.exactlySurface) {
        EXPECT_TRUE(sameBits(*T, Ts));
        return;
    }
    ASSERT_TRUE(expected.nearestDecided) << "the reference's bracket straddles a midpoint";
    EXPECT_TRUE(sameBits(*T, expected.nearest));
    if (expected.lowText == expected.highText) {
        EXPECT_EQ(scientific15(exactTemperatureDigits(point, *T, 15)), expected.lowText);
    }
}

// High-precision arithmetic for building rods with chosen roots.
class Big {
public:
    Big() { mpfr_init2(v_, 1024); }
    explicit Big(double x) : Big() { mpfr_set_d(v_, x, MPFR_RNDN); }
    ~Big() { mpfr_clear(v_); }
    Big(const Big& other) : Big() { mpfr_set(v_, other.v_, MPFR_RNDN); }
    Big& operator=(const Big& other) {
        mpfr_set(v_, other.v_, MPFR_RNDN);
        return *this;
    }
    static Big pi() {
        Big p;
        mpfr_const_pi(p.v_, MPFR_RNDN);
        return p;
    }
    friend Big operator+(const Big& a, const Big& b) { return apply(mpfr_add, a, b); }
    friend Big operator-(const Big& a, const Big& b) { return apply(mpfr_sub, a, b); }
    friend Big operator*(const Big& a, const Big& b) { return apply(mpfr_mul, a, b); }
    friend Big operator/(const Big& a, const Big& b) { return apply(mpfr_div, a, b); }
    Big sqrt() const {
        Big s;
        mpfr_sqrt(s.v_, v_, MPFR_RNDN);
        return s;
    }
    Big floor() const {
        Big f;
        mpfr_floor(f.v_, v_);
        return f;
    }
    double toDouble() const { return mpfr_get_d(v_, MPFR_RNDN); }

private:
    template <class Op>
    static Big apply(Op op, const Big& a, const Big& b) {
        Big c;
        op(c.v_, a.v_, b.v_, MPFR_RNDN);
        return c;
    }
    mpfr_t v_;
};

// F(b) − F(a) with the decimal coefficients, exactly at 1024 bits.
Big integralBetween(const Big& a, const Big& b) {
    auto F = [](const Big& x) {
        return (((Big(-5) * x + Big(53000)) * x + Big(-182200000)) * x + Big(348240000000)) * x / Big(1e10);
    };
    return F(b) - F(a);
}

// The midpoint between t and the double above it.
Big midpointAbove(double t) {
    return (Big(t) + Big(std::nextafter(t, std::numeric_limits<double>::infinity()))) / Big(2);
}

TEST(LinearPower, AgreesWithTheReferenceOnChosenRods) {
    const double Fstar = conductorLimitIntegral();
    const double pi = 3.141592653589793;
    const struct {
        const char* name;
        double ql, R, Ts;
    } cases[] = {
        {"typical rod", 25000, 0.0041, 400},
        {"q' for 1e8 W/m³ in 5 mm", 7853.981633974483, 0.005, 300},
        {"a root the rounded q put a few ulps off", 55064.95604572998, 0.006671065152059905, 461.4942742061499},
        {"heat sink", -20000, 0.005, 1000},
        {"tiny radius", 25000, 1e-300, 400},
        {"subnormal radius", 25000, 5e-324, 400},
        {"radius whose square overflows", 25000, 1e300, 400},
        {"no radius", 25000, 0, 400},
        {"negative radius", 25000, -0.005, 400},
        {"infinite radius", 25000, std::numeric_limits<double>::infinity(), 400},
        {"no source", 0, 0.005, 300},
        {"tiny source", 1e-300, 0.005, 400},
        {"huge source", 1e300, 0.005, 400},
        {"beyond the conductor limit", 1e6, 0.005, 300},
        {"below absolute zero", -1e6, 0.005, 300},
        {"1e-9 below F*", (Fstar - conductivityIntegral(700) - 1e-9) * pi, 0.005, 700},
        {"at F* as nearly as q' can", (Fstar - conductivityIntegral(700)) * pi, 0.005, 700},
        {"just above absolute zero", (conductivityIntegral(-273.15) - conductivityIntegral(-100) + 1e-9) * pi, 0.01,
         -100},
        {"surface at absolute zero", 1e-3, 0.005, -273.15},
        {"small root, small digits", 1e-4, 0.005, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectLinearReference(c.ql, c.R, c.Ts);
    }
}

TEST(LinearPower, TinyRootsAroundZero) {
    // With T_s = 0 and q′ tiny the root is q′/(π·F′(0)) to far better than a
    // double's precision; one too small for any double is −0.
    for (const double ql : {1e-300, 3e-200, 3e-20, -5e-324}) {
        SCOPED_TRACE(ql);
        const std::optional<double> T = centerTemperatureFromLinearPower(ql, 0.005, 0.0);
        EXPECT_TRUE(T.has_value() && sameBits(*T, reference().tinyLinearRootAtZero(ql)));
    }
}

TEST(LinearPower, RandomRodsAgreeWithTheReference) {
    std::mt19937_64 random(31415);
    std::uniform_real_distribution<double> logPower(2, 5), radius(0.001, 0.012), surface(-200, 3000), share(0, 1);
    for (int i = 0; i < 4000; ++i) {
        const double ql = (i % 5 == 0 ? -1 : 1) * std::pow(10.0, logPower(random));
        const double R = radius(random);
        const double Ts = surface(random);
        expectLinearReference(ql, R, Ts, i % 4 == 0 ? R * share(random) : 0);
    }
}

TEST(LinearPower, TheCentreDoesNotDependOnTheRadius) {
    const double ql = 55064.95604572998;
    const double Ts = 461.4942742061499;
    const MpfrReference::Root expected = reference().solveLinear(ql, 1, Ts);
    ASSERT_TRUE(expected.physical && expected.nearestDecided);
    for (int i = 0; i < 1000; ++i) {
        const double R = std::pow(10.0, -6 + 6 * i / 999.0);
        const std::optional<double> T = centerTemperatureFromLinearPower(ql, R, Ts);
        ASSERT_TRUE(T.has_value() && sameBits(*T, expected.nearest)) << "R=" << R;
    }
}

TEST(LinearPower, ProfileEndsAtTheCentreAndTheSurface) {
    const std::vector<ProfilePoint> profile = temperatureProfileFromLinearPower(25000, 0.0041, 400, 7);
    ASSERT_EQ(profile.size(), 8u);
    EXPECT_TRUE(sameBits(profile.front().T, *centerTemperatureFromLinearPower(25000, 0.0041, 400)));
    EXPECT_TRUE(sameBits(profile.back().T, 400));
    for (const ProfilePoint& p : profile) {
        SCOPED_TRACE(p.r);
        const MpfrReference::Root expected = reference().solveLinear(25000, 0.0041, 400, p.r);
        EXPECT_TRUE(sameBits(p.T, expected.exactlySurface ? 400 : expected.nearest));
    }
    EXPECT_TRUE(temperatureProfileFromLinearPower(25000, 0, 400, 7).empty());
}

TEST(LinearPower, RootsAtAHairFromAMidpointTakeTheExactPath) {
    // A tiny source from a surface a few thousand ulps below a midpoint m:
    // q′ = π·(F(m) − F(T_s)) rounded puts the root within 2^-53 of the
    // source from m, below what the double-double bound can tell apart.
    const std::uint64_t before = exactPathCount();
    int rods = 0;
    for (const double Ts : {-200.0, 0.75, 400.0, 2500.0, 4900.0}) {
        double t = Ts;
        for (int k = 0; k < 3000; ++k) t = std::nextafter(t, 1e9);
        const Big m = midpointAbove(t);
        const double ql = (Big::pi() * integralBetween(Big(Ts), m)).toDouble();
        for (const double nudged : {ql, std::nextafter(ql, 0.0), std::nextafter(ql, 1.0)}) {
            expectLinearReference(nudged, 0.005, Ts);
            ++rods;
        }
    }
    EXPECT_GE(exactPathCount() - before, static_cast<std::uint64_t>(rods));
}

TEST(LinearPower, RootsCloserToAMidpointThanPiIsKnownNarrowTheBracket) {
    // Off the centre r/R is a free rational: the convergents of the continued
    // fraction of the ρ that puts the root on the midpoint m approximate it
    // within about 2^-106, so the root lies that close to m, closer than the
    // first bracket of π (2^-63) can tell.
    const std::uint64_t narrowings = detail::piNarrowingCount();
    int rods = 0;
    for (const auto& [ql, Ts] : {std::pair{30000.0, 400.0}, std::pair{45000.0, 300.0}, std::pair{-20000.0, 1500.0},
                                 std::pair{60000.0, 500.0}, std::pair{1e-3, 20.0}}) {
        const double centre = *centerTemperatureFromLinearPower(ql, 1, Ts);
        for (int shift = 0; shift < 5; ++shift) {
            // Midpoints between the surface and the centre.
            const double t = Ts + (0.2 + 0.15 * shift) * (centre - Ts);
            // ρ² = 1 − π·(F(m) − F(T_s))/q′.
            const Big rho = (Big(1) - Big::pi() * integralBetween(Big(Ts), midpointAbove(t)) / Big(ql)).sqrt();
            // The last convergent p/q of ρ with q below 2^53.
            Big x = rho;
            double p0 = 1, q0 = 0, p1 = 0, q1 = 1;  // convergents k − 1 and k − 2
            for (;;) {
                const Big a = x.floor();
                const double pn = a.toDouble() * p0 + p1, qn = a.toDouble() * q0 + q1;
                if (!(qn < 0x1p53)) break;
                p1 = p0, q1 = q0, p0 = pn, q0 = qn;
                x = Big(1) / (x - a);
            }
            // Scaled to a radius of a few millimetres; both stay exact.
            const int e = std::ilogb(q0) + 8;
            const double R = std::ldexp(q0, -e), r = std::ldexp(p0, -e);
            expectLinearReference(ql, R, Ts, r);
            ++rods;
        }
    }
    EXPECT_GE(detail::piNarrowingCount() - narrowings, static_cast<std::uint64_t>(rods));
}

}  // namespace
}  // namespace rodtemp
