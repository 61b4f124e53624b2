// The conductivity k(T) = s·F′(T)/4 and its integral s·F(T) at one
// temperature against exact values: the double-double enclosures
// (answer_enclosure.hpp) hold the exact value wherever they give a bound,
// and what they prove is its nearest double; rounding midpoints, exact or
// within 2^-101 of one, go the exact path; and conductivity and
// conductivityIntegralAt give MPFR's rounding of the exact rational, to the
// bit, at the ends of the temperatures, of the factors and of the doubles.

#include <gmpxx.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "numeric/question/unknowns.hpp"
#include "proof_arithmetic.hpp"

namespace rodtemp {
namespace {

using namespace testing::proofs;

std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }

// The double nearest q, ties to even, subnormals and overflow as IEEE
// rounds them: MPFR with the exponent range of a double.
double nearestByMpfr(const mpq_class& q) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t x;
    mpfr_init2(x, 53);
    const int ternary = mpfr_set_q(x, q.get_mpq_t(), MPFR_RNDN);
    mpfr_subnormalize(x, ternary, MPFR_RNDN);
    const double nearest = mpfr_get_d(x, MPFR_RNDN);
    mpfr_clear(x);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return nearest;
}

// The two answers: their exact values from proof_arithmetic.hpp's own
// polynomial, the enclosure the fast path builds, and the public function.
struct Answer {
    const char* name;
    mpq_class (*exactAt)(double T, double s);
    Enclosed (*chain)(double T, double s);
    double (*function)(double T, double s);
};
const mpq_class kScale(mpz_class("10000000000"));
const Answer kAnswers[] = {
    {"k", [](double T, double s) { return mpq_class(slope(exact(T)) * exact(s) / (4 * kScale)); }, conductivityChain,
     conductivity},
    {"F", [](double T, double s) { return mpq_class(integral(exact(T)) * exact(s) / kScale); },
     conductivityIntegralChain, conductivityIntegralAt},
};

// The public function against MPFR's rounding of the exact value; one past
// the largest double is no answer (NaN).
::testing::AssertionResult answersExactly(const Answer& a, double T, double s) {
    const double expected = nearestByMpfr(a.exactAt(T, s)), got = a.function(T, s);
    if (std::isinf(expected) ? std::isnan(got) : bitsOf(got) == bitsOf(expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << a.name << "(" << T << ", " << s << ") = " << got << ", not " << expected;
}

// The distance from q to the nearest rounding midpoint, per |q|.
mpq_class distanceToMidpoint(const mpq_class& q) {
    const double n = std::fabs(nearestByMpfr(q));
    const mpq_class magnitude = abs(q), nearest = exact(n);
    const mpq_class up = (exact(std::nextafter(n, HUGE_VAL)) + nearest) / 2;
    const mpq_class down = (exact(std::nextafter(n, 0.0)) + nearest) / 2;
    return min(abs(magnitude - up), abs(magnitude - down)) / magnitude;
}

std::vector<double> temperatures() {
    const double belowLimit = modelView().belowLimit;
    std::vector<double> Ts = {-273.15,    std::nextafter(-273.15, 0.0),
                              -184.43,    -1,
                              0x1p-960,   0x1p-1000,
                              -0x1p-1000, 5e-324,
                              -5e-324,    1e-300,
                              1e-20,      1,
                              400,        1000,
                              1675,       2840,
                              3624,       5000};
    double t = belowLimit;
    for (int k = 0; k < 8; ++k, t = std::nextafter(t, 0.0)) Ts.push_back(t);
    for (int e = -30; e <= 12; e += 3) Ts.push_back(std::ldexp(1.0, e));
    std::mt19937_64 random(31);
    std::uniform_real_distribution<double> anywhere(-273.15, belowLimit);
    for (int i = 0; i < 300; ++i) Ts.push_back(anywhere(random));
    return Ts;
}

std::vector<double> factors() {
    std::vector<double> ss = {5e-324,  0x1p-1060, 0x1p-1000, 0x1p-960, 0x1p-600,
                              1e-10,   0.9,       1.0,       1 / 3.0,  3.0,
                              0x1p300, 0x1p900,   0x1p960,   1e300,    std::numeric_limits<double>::max()};
    std::mt19937_64 random(32);
    std::uniform_real_distribution<double> logFactor(-60, 60);
    for (int i = 0; i < 4; ++i) ss.push_back(std::exp2(logFactor(random)));
    return ss;
}

TEST(ConductivityAtOneTemperature, EnclosuresHoldTheExactValueAndProveItsRounding) {
    int proven[2] = {0, 0}, ordinary[2] = {0, 0};
    const std::vector<double> Ts = temperatures(), ss = factors();
    for (int which = 0; which < 2; ++which) {
        const Answer& a = kAnswers[which];
        for (const double T : Ts) {
            for (const double s : ss) {
                SCOPED_TRACE(::testing::Message() << a.name << " T = " << T << " s = " << s);
                const mpq_class value = a.exactAt(T, s);
                const Enclosed x = a.chain(T, s);
                const std::optional<double> nearest = provenNearest(x);
                if (x.error < std::numeric_limits<double>::infinity()) {
                    ASSERT_LE(abs(exact(x.value.lo)), unit() * abs(exact(x.value.hi))) << "not normalised";
                    const mpq_class off = abs(exact(x.value.hi) + exact(x.value.lo) - value);
                    EXPECT_LE(off, exact(x.error))
                        << "off by 2^" << log2Of(off) << ", beyond 2^" << log2Of(exact(x.error));
                }
                if (nearest) {
                    ++proven[which];
                    EXPECT_EQ(bitsOf(*nearest), bitsOf(nearestByMpfr(value)));
                }
                // Where nothing is near an end of the steps' range, F′ far
                // from 0 and F not tiny, the fast path must answer.
                const double magnitude = std::fabs(mpq_class(value).get_d());
                if (std::fabs(T) >= 1e-20 && T < 5000 && magnitude > 0x1p-900 && magnitude < 0x1p900 && s > 0x1p-900 &&
                    s < 0x1p900 && distanceToMidpoint(value) > pow2(-80)) {
                    ++ordinary[which];
                    EXPECT_TRUE(nearest.has_value());
                }
                EXPECT_TRUE(answersExactly(a, T, s));
            }
        }
        std::printf("  %s: %d proven, %d of them where the fast path must answer\n", a.name, proven[which],
                    ordinary[which]);
        EXPECT_GT(ordinary[which], 3000);
    }
}

// A value W = num/den (den = 2^a·5^b, num and den coprime) and a factor s
// that makes s·W a rounding midpoint exactly: s = 5^b·m·2^j, the odd part
// of num·m of 54 bits.
std::optional<double> midpointFactor(const mpq_class& W, int j) {
    const mpz_class& num = W.get_num();
    mpz_class five = W.get_den();
    while (mpz_even_p(five.get_mpz_t())) five /= 2;
    mpz_class odd = abs(num);
    while (mpz_even_p(odd.get_mpz_t())) odd /= 2;
    if (mpz_sizeinbase(odd.get_mpz_t(), 2) > 53) return std::nullopt;
    // The least odd m with odd·m ≥ 2^53.
    mpz_class m = ((mpz_class(1) << 53) + odd - 1) / odd;
    if (mpz_even_p(m.get_mpz_t())) m += 1;
    const mpz_class s = five * m;
    if (mpz_sizeinbase(mpz_class(odd * m).get_mpz_t(), 2) != 54 || mpz_sizeinbase(s.get_mpz_t(), 2) > 53) {
        return std::nullopt;
    }
    return std::ldexp(s.get_d(), j);
}

// A factor s = m < 2^53 that brings s·W within a hair of a midpoint. With
// num = g·Q (g the power of 5 it shares with den), 5^b = g·F and
// Q = 2^z·Qo: m·Q = F·2^J·N + 2^z, N odd of 54 bits, makes
// s·W = N·2^(J−a) + 2^z/(2^a·F), the midpoint N·2^(J−a) and an offset of
// 2^z/(F·2^J·N) of it. m from its residues modulo F and 2^(J−z+1), by the
// Chinese remainder theorem.
std::optional<double> nearMidpointFactor(const mpq_class& W, long J) {
    mpz_class Q = abs(W.get_num()), five = W.get_den();
    while (mpz_even_p(five.get_mpz_t())) five /= 2;
    mpz_class g;
    mpz_gcd(g.get_mpz_t(), Q.get_mpz_t(), five.get_mpz_t());
    Q /= g;
    const mpz_class F = five / g;
    const long z = static_cast<long>(mpz_scan1(Q.get_mpz_t(), 0));
    if (J <= z) return std::nullopt;
    const mpz_class Qo = Q >> z, E = mpz_class(1) << z, twoPower = mpz_class(1) << (J - z + 1);
    mpz_class inverse, byFive, byTwo;
    // m ≡ E/Q (mod F): F is odd, and Q holds no 5 that F does.
    if (F > 1) {
        mpz_invert(inverse.get_mpz_t(), mpz_class(Q % F).get_mpz_t(), F.get_mpz_t());
        byFive = E * inverse % F;
    }
    // m·Qo ≡ 2^(J−z) + 1 (mod 2^(J−z+1)).
    mpz_invert(inverse.get_mpz_t(), Qo.get_mpz_t(), twoPower.get_mpz_t());
    byTwo = ((mpz_class(1) << (J - z)) + 1) * inverse % twoPower;
    mpz_class step;
    mpz_invert(step.get_mpz_t(), mpz_class(F % twoPower).get_mpz_t(), twoPower.get_mpz_t());
    mpz_class k = (byTwo - byFive) * step % twoPower;
    if (k < 0) k += twoPower;
    const mpz_class m = byFive + F * k;
    if (m <= 0 || mpz_sizeinbase(m.get_mpz_t(), 2) > 53) return std::nullopt;
    const mpz_class rest = m * Q - E;
    const mpz_class N = rest / (F << J);
    if (rest != N * (F << J) || mpz_sizeinbase(N.get_mpz_t(), 2) != 54) return std::nullopt;
    return m.get_d();
}

TEST(ConductivityAtOneTemperature, MidpointsGoTheExactWay) {
    for (int which = 0; which < 2; ++which) {
        const Answer& a = kAnswers[which];
        int exactMidpoints = 0, nearMidpoints = 0;
        for (const double T : {1.0, 7.0, 100.0, 999.0, 1000.0, 2501.0, 4999.0, -3.0, -100.0, -273.0, 0.5, 312.25}) {
            // W = s·(answer)/s: the answer for s = 1.
            const mpq_class W = a.exactAt(T, 1.0);
            for (const int j : {0, -40, 600, -600}) {
                const std::optional<double> s = midpointFactor(W, j);
                if (!s) continue;
                SCOPED_TRACE(::testing::Message() << a.name << " T = " << T << " s = " << *s);
                ASSERT_EQ(distanceToMidpoint(a.exactAt(T, *s)), 0);
                ++exactMidpoints;
                EXPECT_FALSE(provenNearest(a.chain(T, *s)).has_value());
                EXPECT_TRUE(answersExactly(a, T, *s));
            }
        }
        // Temperatures of a few more bits than F′(T)·s or F(T)·s keeps, so
        // that an odd m·Q lies a part in 2^100 or so off a midpoint: F′ of
        // degree 3 wants 64ths, F of degree 4 quarters.
        const double parts = which == 0 ? 64 : 4;
        std::mt19937_64 random(33 + which);
        std::uniform_int_distribution<int> numerators(static_cast<int>(-273 * parts), static_cast<int>(5000 * parts));
        for (int tries = 0; tries < 4000 && nearMidpoints < 12; ++tries) {
            const double T = numerators(random) / parts;
            const mpq_class W = a.exactAt(T, 1.0);
            for (long J = 1; J < 140; ++J) {
                const std::optional<double> s = nearMidpointFactor(W, J);
                if (!s) continue;
                SCOPED_TRACE(::testing::Message() << a.name << " T = " << T << " s = " << *s);
                const mpq_class distance = distanceToMidpoint(a.exactAt(T, *s));
                ASSERT_GT(distance, 0);
                if (distance > pow2(-101)) continue;
                ++nearMidpoints;
                // Every step's bound holds at least 2^-100 of its result.
                EXPECT_FALSE(provenNearest(a.chain(T, *s)).has_value()) << "2^" << log2Of(distance) << " off";
                EXPECT_TRUE(answersExactly(a, T, *s));
            }
        }
        std::printf("  %s: %d exact midpoints, %d within 2^-101 of one\n", a.name, exactMidpoints, nearMidpoints);
        EXPECT_GE(exactMidpoints, 8);
        EXPECT_GE(nearMidpoints, 8);
    }
}

}  // namespace
}  // namespace rodtemp
