#pragma once
// Exact arithmetic for checking the proof constants of error_bounds.hpp: the
// scaled polynomial and its derivatives from the decimal coefficients written
// out here on purpose (as in mpfr_reference.hpp, so that a slip in the
// program's copy cannot hide), u and γₙ as rationals, and the one check every
// constant passes: at least the bound it stands for, and within a stated
// factor of it.

#include <gmpxx.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "proof_probes.hpp"

namespace rodtemp::testing::proofs {

// 2^e exactly.
inline mpq_class pow2(int e) {
    mpz_class p = 1;
    mpz_mul_2exp(p.get_mpz_t(), p.get_mpz_t(), static_cast<unsigned long>(std::abs(e)));
    return e >= 0 ? mpq_class(p) : mpq_class(1, 1) / mpq_class(p);
}

// A double as the rational it is; ±∞ as ±2^2000, beyond every double, so
// that an infinite bound compares as what it is (a NaN fails the test).
inline mpq_class exact(double x) {
    if (std::isnan(x)) {
        ADD_FAILURE() << "a NaN where a number was due";
        return 0;
    }
    if (std::isinf(x)) return x > 0 ? pow2(2000) : mpq_class(-pow2(2000));
    return mpq_class(x);
}
// n/d in lowest terms, as GMP's arithmetic requires.
inline mpq_class fraction(long n, long d) {
    mpq_class q(n, d);
    q.canonicalize();
    return q;
}
inline mpq_class absoluteZero() { return fraction(-27315, 100); }
inline mpq_class max(const mpq_class& a, const mpq_class& b) { return a < b ? b : a; }
inline mpq_class min(const mpq_class& a, const mpq_class& b) { return b < a ? b : a; }

// The unit roundoff of a double, its square, and γₙ = n·u/(1 − n·u).
inline const mpq_class& unit() {
    static const mpq_class u = pow2(-53);
    return u;
}
inline mpq_class unitSquared() { return unit() * unit(); }
inline mpq_class gammaOf(int n) { return n * unit() / (1 - n * unit()); }
// (1 + u)^k: what k roundings of a sum of non-negative terms may add; and
// (1 − u)^k, what they may take away.
inline mpq_class grown(int k) {
    mpq_class g = 1;
    for (int i = 0; i < k; ++i) g *= 1 + unit();
    return g;
}
inline mpq_class shrunk(int k) {
    mpq_class g = 1;
    for (int i = 0; i < k; ++i) g *= 1 - unit();
    return g;
}

// 10¹⁰·F(x) = d·x + c·x² + b·x³ + a·x⁴, from F's decimal coefficients.
inline const mpq_class kA(-5), kB(53000), kC(-182200000), kD(mpz_class("348240000000"));

inline mpq_class integral(const mpq_class& x) { return (((kA * x + kB) * x + kC) * x + kD) * x; }
inline mpq_class slope(const mpq_class& x) { return ((4 * kA * x + 3 * kB) * x + 2 * kC) * x + kD; }
inline mpq_class curvature(const mpq_class& x) { return (12 * kA * x + 6 * kB) * x + 2 * kC; }
// Σ|terms| of 10¹⁰·F and of 10¹⁰·F′ at x: what Horner's rule errs in proportion to.
inline mpq_class integralTerms(const mpq_class& x) {
    const mpq_class ax = abs(x);
    return (((abs(kA) * ax + abs(kB)) * ax + abs(kC)) * ax + abs(kD)) * ax;
}
inline mpq_class slopeTerms(const mpq_class& x) {
    const mpq_class ax = abs(x);
    return ((4 * abs(kA) * ax + 3 * abs(kB)) * ax + 2 * abs(kC)) * ax + abs(kD);
}

// T* (where 10¹⁰·F′ vanishes, near 5004.5) between two rationals a hair
// apart, and F* = 10¹⁰·F(T*) between P(low) and P(low) + P′(low)·(high −
// low): F rises up to T* and is concave there.
struct Limit {
    mpq_class low, high, integralLow, integralHigh;
};
inline const Limit& conductorLimit() {
    static const Limit limit = [] {
        Limit l{5004, 5005, 0, 0};
        for (int i = 0; i < 96; ++i) {
            mpq_class middle = (l.low + l.high) / 2;
            (sgn(slope(middle)) > 0 ? l.low : l.high) = middle;
        }
        l.integralLow = integral(l.low);
        l.integralHigh = l.integralLow + slope(l.low) * (l.high - l.low);
        return l;
    }();
    return limit;
}

// The main term of every error bound of the fast path: kRelativeBound times
// Σ|terms| at the reach, which each residual carries twice. Side terms are
// held below 1/32 of it, so that none of them can move the share of answers
// the fast path proves by more than that.
inline mpq_class mainTerm() { return exact(constants::kRelativeBound) * exact(constants::kMaxIntegralMagnitude); }
inline mpq_class sideCeiling() { return mainTerm() / 32; }

// The largest |x| the fast path evaluates F at: the ends of its domain.
inline mpq_class reachOfArguments() {
    return max(abs(exact(constants::kFastSumDomainLow)), abs(exact(constants::kFastSumDomainHigh)));
}

// Losses to underflow, in units of 2^-1075: every product that may
// underflow loses at most that, and sums of doubles never round there.
// 10¹⁰·F by compensated Horner at T_s and at t: 8 products each (only for
// |x| < 1, so later steps carry the loss by factors below 1).
inline mpq_class integralLosses() { return 16; }
// The most a source carries. A volumetric one: 4 products, two carried by
// 10¹⁰. A linear one at the centre: likewise. Off the centre: 10¹⁰·q′/π by
// two products of a double-double and a double (2 losses each, the first
// two carried by 10¹⁰), all then carried by 1 − ρ², up to 1 +
// kLinearRatioHigh²; and 3 more in the last product. Divided by a
// conductivity factor s, all of them are carried by 1/s as well.
inline mpq_class sourceLosses() {
    const mpq_class ratioHigh = exact(constants::kLinearRatioHigh);
    return (2 * mpq_class(mpz_class("10000000000")) + 2) * (1 + ratioHigh * ratioHigh) + 3;
}
// The division by a conductivity factor adds its own: the quotient's high
// part, the remainder's rounding where that quotient underflows (below u
// of 2^-1075·s, then divided by s), and the quotient of the low part.
inline mpq_class divisionLosses() { return 3; }

// log₂ of a positive rational, for messages.
inline double log2Of(const mpq_class& x) {
    long exponent = 0;
    const double mantissa = mpf_get_d_2exp(&exponent, mpf_class(x, 128).get_mpf_t());
    return std::log2(mantissa) + static_cast<double>(exponent);
}

// A constant of the proofs against the bound it stands for: sound when at
// least `needed`, and tight enough when at most `ceiling`. Each is printed,
// as a ledger of how much room each constant leaves on either side.
inline ::testing::AssertionResult soundAndTight(const char* name, const mpq_class& constant, const mpq_class& needed,
                                                const mpq_class& ceiling) {
    std::printf("  %-26s 2^%9.3f  needs >= 2^%9.3f (room x%-8.3g)  <= 2^%9.3f\n", name, log2Of(constant),
                log2Of(needed), mpq_class(constant / needed).get_d(), log2Of(ceiling));
    if (constant < needed) {
        return ::testing::AssertionFailure() << name << " is unsound: 2^" << log2Of(constant) << " is below the 2^"
                                             << log2Of(needed) << " it must cover";
    }
    if (constant > ceiling) {
        return ::testing::AssertionFailure()
               << name << " is too loose: 2^" << log2Of(constant) << " is above the ceiling 2^" << log2Of(ceiling);
    }
    return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult soundAndTight(const char* name, double constant, const mpq_class& needed,
                                                const mpq_class& ceiling) {
    return soundAndTight(name, exact(constant), needed, ceiling);
}

// π at `bits` bits, rounded to nearest, down or up.
inline mpq_class piAt(long bits, mpfr_rnd_t rounding) {
    mpfr_t pi;
    mpfr_init2(pi, bits);
    mpfr_const_pi(pi, rounding);
    mpq_class q;
    mpfr_get_q(q.get_mpq_t(), pi);
    mpfr_clear(pi);
    return q;
}

// The largest error/bound an evaluation test sees, printed when it goes out
// of scope.
struct BoundShare {
    const char* what;
    double worst = 0;
    ~BoundShare() { std::printf("  %-34s reaches %.3g of its bound\n", what, worst); }
    void see(const mpq_class& error, const mpq_class& bound) {
        if (sgn(bound) > 0) worst = std::max(worst, mpq_class(error / bound).get_d());
    }
};

}  // namespace rodtemp::testing::proofs
