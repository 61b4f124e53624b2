#include "exact_temperature.hpp"

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>

#include "center_temperature.hpp"
#include "double_double.hpp"
#include "temperature_polynomial.hpp"

// Everything below works with the scaled equation
//     G(T) = 10¹⁰·F(T) − H,   H = 10¹⁰·(F(T_s) + q·(R² − r²)),
// whose polynomial has integer coefficients. On (−∞, T*] G rises strictly, so
// for any x ≤ T* the sign of G(x) is the sign of x − T̂; beyond T*, x > T̂.
// Rounding T̂ is then a matter of signs at rounding boundaries: the nearest
// double is t when G < 0 at the midpoint below t and G > 0 at the one above.
//
// The fast path evaluates G in double-double and proves each sign it uses
// with a rigorous error bound; the slow path evaluates G exactly in rational
// arithmetic. GMP's rationals are the slow path because every quantity here
// is rational (dyadic inputs, decimal coefficients, decimal boundaries), so
// exact signs, exact ties included, need no precision argument at all.

namespace rodtemp {

namespace {
using detail::add;
using detail::DoubleDouble;
using detail::mul;
using detail::negate;
using detail::twoProd;
namespace poly = polynomial;

std::atomic<std::uint64_t> exactPaths{0};

// ---- Error bounds --------------------------------------------------------------
// 10¹⁰·F in double-double errs by less than 2^-100 times the sum of the
// absolute values of its terms (see scaledIntegral); H and G = 10¹⁰·F − H add
// a few double-double operations, each below 2^-103 of what it combines.
// 2^-96 leaves a factor of 8 for those and for the rounding of the bounds.
constexpr double kRelativeBound = 0x1p-96;
// Underflow in a product's low part loses at most 2^-1074 absolutely; such
// losses are carried forward by factors below 1 in F and by at most 10¹⁰·|q|
// in the source term (see equationOf).
constexpr double kUnderflowSlack = 0x1p-1000;
// max |10¹⁰·F″|/2 on [−300, 5100]: |10¹⁰·F″| is largest at −300, 4.652e8,
// and stays below 5e8 down to −396, where the lowest decimal boundaries lie.
constexpr double kHalfCurvatureBound = 2.5e8;
// The fast path keeps away from the subnormal range, where half the gap
// between neighbouring doubles is no double.
constexpr double kTiny = 0x1p-900;

// ---- Doubles as an ordered grid ------------------------------------------------
std::int64_t keyOf(double x) {
    const auto bits = std::bit_cast<std::int64_t>(x);
    return bits < 0 ? -(bits & std::numeric_limits<std::int64_t>::max()) : bits;
}
double doubleOf(std::int64_t key) { return key < 0 ? -std::bit_cast<double>(-key) : std::bit_cast<double>(key); }
bool isEven(double x) { return (std::bit_cast<std::uint64_t>(x) & 1) == 0; }
double nextUp(double x) { return doubleOf(keyOf(x) + 1); }
double nextDown(double x) { return doubleOf(keyOf(x) - 1); }

// ---- The polynomial in double and double-double -----------------------------
// Compensated Horner's rule: each step's rounding error is caught exactly
// (twoProd, and `sum`, which must return a + b's error exactly) and carried
// in lo by a second Horner pass in double. The pair hi + lo is within
// γ₈² ≈ 2^-100 times Σ|terms| of 10¹⁰·F(x).
template <DoubleDouble (*sum)(double, double)>
DoubleDouble compensatedScaledIntegral(double x) {
    DoubleDouble p = twoProd(poly::a10, x);
    DoubleDouble s = sum(poly::b10, p.hi);
    double lo = p.lo + s.lo;
    p = twoProd(s.hi, x);
    s = sum(poly::c10, p.hi);
    lo = lo * x + (p.lo + s.lo);
    p = twoProd(s.hi, x);
    s = sum(poly::d10, p.hi);
    lo = lo * x + (p.lo + s.lo);
    p = twoProd(s.hi, x);
    return {p.hi, lo * x + p.lo};
}
DoubleDouble scaledIntegral(double x) { return compensatedScaledIntegral<detail::twoSum>(x); }
// The same bits for x in [−274, 5005], where every x of the fast path lies,
// with three operations fewer per sum: there each coefficient outweighs the
// product added to it (|5x| ≤ 25025 < 53000; |(53000 − 5x)·x| ≤ 1.41e8 <
// 1.822e8; |((53000 − 5x)·x − 1.822e8)·x| ≤ 2.12e11 < 3.4824e11, with room
// for any rounding), so Fast2Sum with the coefficient first is exact, as
// TwoSum is.
DoubleDouble scaledIntegralInDomain(double x) { return compensatedScaledIntegral<detail::fastTwoSum>(x); }
// Σ|terms| of 10¹⁰·F(x): what its rounding error is proportional to.
double scaledIntegralMagnitude(double x) {
    const double ax = std::fabs(x);
    return (((-poly::a10 * ax + poly::b10) * ax - poly::c10) * ax + poly::d10) * ax;
}
double scaledSlope(double x) { return ((4 * poly::a10 * x + 3 * poly::b10) * x + 2 * poly::c10) * x + poly::d10; }
// Horner's rule of degree three in double errs by less than 6·2^-53 of the
// sum of the absolute values of its terms.
double scaledSlopeError(double x) {
    const double ax = std::fabs(x);
    return (((-4 * poly::a10 * ax + 3 * poly::b10) * ax - 2 * poly::c10) * ax + poly::d10) * 0x1p-50;
}
// Every x the fast path evaluates at lies in [−274, 5005]: T_s in
// [−273.15, T*), roots clamped to the doubles around [−273.15, T*]. The
// bounds for |x| = 5100 hold for all of them, and cost nothing per answer.
const double kMaxIntegralMagnitude = scaledIntegralMagnitude(5100);
const double kMaxSlopeError = scaledSlopeError(5100);

double curvature(double T) { return (12 * poly::a * T + 6 * poly::b) * T + 2 * poly::c; }

// ---- The polynomial in exact rationals -----------------------------------------
mpq_class exactly(double v) { return mpq_class(v); }  // mpq_set_d is exact
mpq_class scaledIntegral(const mpq_class& x) {
    return (((poly::a10 * x + poly::b10) * x + poly::c10) * x + poly::d10) * x;
}
mpq_class scaledSlope(const mpq_class& x) {
    return ((4 * poly::a10 * x + 3 * poly::b10) * x + 2 * poly::c10) * x + poly::d10;
}
mpq_class scaledRightHandSide(const RodPoint& p) {
    const mpq_class R = exactly(p.R);
    const mpq_class r = exactly(p.r);
    return scaledIntegral(exactly(p.Ts)) + poly::scale * exactly(p.q) * (R * R - r * r);
}
// The nearest double-double to x, within 2^-104·|x|.
DoubleDouble toDoubleDouble(const mpq_class& x) {
    const double hi = x.get_d();
    const mpq_class rest = x - exactly(hi);
    return {hi, rest.get_d()};
}
// The discriminant of the quartic 10¹⁰·F(T) − H. F has one critical point, its
// maximum at T*, so F(T) = H has two real roots and a complex pair (Δ < 0)
// exactly when H < F*, and none (Δ > 0) when H > F*. Δ never vanishes for a
// rational H: T* is irrational and F* is not rational either.
mpq_class discriminant(const mpq_class& H) {
    const mpq_class a(poly::a10), b(poly::b10), c(poly::c10), d(poly::d10);
    const mpq_class e = -H;
    return 256 * a * a * a * e * e * e - 192 * a * a * b * d * e * e - 128 * a * a * c * c * e * e +
           144 * a * a * c * d * d * e - 27 * a * a * d * d * d * d + 144 * a * b * b * c * e * e -
           6 * a * b * b * d * d * e - 80 * a * b * c * c * d * e + 18 * a * b * c * d * d * d +
           16 * a * c * c * c * c * e - 4 * a * c * c * c * d * d - 27 * b * b * b * b * e * e +
           18 * b * b * b * c * d * e - 4 * b * b * b * d * d * d - 4 * b * b * c * c * c * e + b * b * c * c * d * d;
}

// ---- Constants of the model, computed once -----------------------------------------
// The seed: T as a function of w = 10¹⁰·F* − H, from a table of quintics in
// a variable whose integer part picks the entry. Far from F* (w ≥ 2^45, T
// below about 4470 °C) the variable is w/2^41 itself: no square root, no
// division, and entry and offset come from the bits of one addition. There
// T(w) is smooth, but the complex zeros of F′ (1473 ± 1145i °C) would make
// a cubic need thousands of entries; quintics on steps of 2^41 (about 220
// in °C units of F) give starts within 2e-11 °C below 4000 °C and 4e-10 °C
// up to 4470 °C. Near F*, where T(w) has a square-root singularity, the
// variable is s = √w, in which T is smooth, s = 0 included: within 4e-10 °C
// up to 5000 °C, 2e-8 °C up to 5004.4 °C; closer to T* the rounding of w
// itself dominates. From starts this close one Newton step lands on the
// answer, and the proof of its rounding, which loses δ²·max|F″|/2 to the
// step δ, almost never fails.
constexpr int kSeedDegree = 5;
constexpr double kSeedFarScale = 0x1p-41;  // far entry j holds w in [j − 1.5, j − 0.5]·2^41
constexpr double kSeedSplit = 0x1p45;      // from here on the far entries
constexpr int kSeedNearEntries = 17;       // s/h in [−0.5, 16.5], h = √(2^45)/16
constexpr int kSeedEntries = 368;          // to w = 366.5·2^41, past F* − F(−274) = 7.97e14

struct Model {
    double belowLimit = 0;                 // the largest double below T*
    double aboveLimit = 0;                 // the smallest double above T*
    bool limitMidpointBelowLimit = false;  // whether their midpoint lies below T*
    DoubleDouble limitIntegral;            // 10¹⁰·F*, within limitIntegralError
    double limitIntegralError = 0;
    mpq_class absoluteZero;       // −273.15
    mpq_class zeroIntegral;       // 10¹⁰·F(−273.15)
    DoubleDouble zeroIntegralDD;  // the same within zeroIntegralError
    double zeroIntegralError = 0;
    double lowestKeyBelow = 0;  // a double whose upper midpoint lies below −273.15
    double seedNearScale = 0;   // near entries per unit of s
    // Entry j's quintic in u = v − j, u in [−1/2, 1/2], for v as above; one
    // cache line each.
    struct alignas(64) SeedQuintic {
        double c[kSeedDegree + 1];
    };
    std::array<SeedQuintic, kSeedEntries> seed{};
};

double newtonRoot(double T, double target) {
    for (int i = 0; i < 60; ++i) {
        const double step = (temperatureIntegral(T) - target) / temperatureIntegralSlope(T);
        T -= step;
        if (std::fabs(step) <= 1e-13 * std::fabs(T)) break;
    }
    return T;
}

// The quintic through T at the six Chebyshev nodes of u in [−1/2, 1/2], for
// T(u) = rootAt(u) in order of u, as coefficients of powers of u.
template <class Root>
Model::SeedQuintic chebyshevQuintic(Root rootAt) {
    constexpr int n = kSeedDegree + 1;
    constexpr double pi = std::numbers::pi;
    double f[n];
    for (int i = n - 1; i >= 0; --i) f[i] = rootAt(std::cos(pi * (2 * i + 1) / (2 * n)) / 2);
    double a[n];  // Chebyshev coefficients in x = 2u
    for (int k = 0; k < n; ++k) {
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += f[i] * std::cos(k * pi * (2 * i + 1) / (2 * n));
        a[k] = (k == 0 ? 1.0 : 2.0) * sum / n;
    }
    // T₀…T₅ in powers of x, then x = 2u.
    const double x[n] = {
        a[0] - a[2] + a[4], a[1] - 3 * a[3] + 5 * a[5], 2 * a[2] - 8 * a[4], 4 * a[3] - 20 * a[5], 8 * a[4], 16 * a[5]};
    Model::SeedQuintic q{};
    for (int i = 0; i < n; ++i) q.c[i] = std::ldexp(x[i], i);
    return q;
}

[[gnu::noinline]] Model buildModel() {
    Model m;
    // T* to the double: the sign of F′ at doubles is exact in rationals.
    double x = 5004.5;
    for (int i = 0; i < 100; ++i) x -= temperatureIntegralSlope(x) / curvature(x);
    while (sgn(scaledSlope(exactly(x))) <= 0) x = nextDown(x);
    while (sgn(scaledSlope(exactly(nextUp(x)))) > 0) x = nextUp(x);
    m.belowLimit = x;
    m.aboveLimit = nextUp(x);
    m.limitMidpointBelowLimit = sgn(scaledSlope((exactly(m.belowLimit) + exactly(m.aboveLimit)) / 2)) > 0;
    // F* − F(belowLimit) ≤ max|F″|/2·ulp² < 1e-15 in scaled units.
    m.limitIntegral = scaledIntegral(m.belowLimit);
    m.limitIntegralError = kRelativeBound * scaledIntegralMagnitude(m.belowLimit) + 1e-15;

    m.absoluteZero = mpq_class(-27315, 100);
    m.absoluteZero.canonicalize();
    m.zeroIntegral = scaledIntegral(m.absoluteZero);
    m.zeroIntegralDD = toDoubleDouble(m.zeroIntegral);
    m.zeroIntegralError = std::fabs(m.zeroIntegralDD.hi) * 0x1p-100;
    m.lowestKeyBelow = nextDown(kAbsoluteZeroCelsius);

    // The nodes in °C units; each root starts from the one before, and the
    // first from T ≈ T* + s·dT/ds, on either side of T* (s < 0 continues T(s)
    // through s = 0, to the root above T*).
    const double Fstar = m.limitIntegral.hi * 1e-10;
    const double nearStep = std::sqrt(kSeedSplit) / (kSeedNearEntries - 1);
    m.seedNearScale = 1 / nearStep;
    const double startSlope = -std::sqrt(2 / std::fabs(curvature(m.belowLimit))) * 1e-5;  // dT/ds
    double T = m.belowLimit + startSlope * (-nearStep / 2);
    for (int j = 0; j < kSeedNearEntries; ++j) {
        m.seed[j] = chebyshevQuintic([&](double u) {
            const double s = (j + u) * nearStep;
            if (j == 0) T = m.belowLimit + startSlope * s;
            return T = newtonRoot(T, Fstar - s * s * 1e-10);
        });
    }
    for (int j = kSeedNearEntries; j < kSeedEntries; ++j) {
        m.seed[j] = chebyshevQuintic([&](double u) { return T = newtonRoot(T, Fstar - (j - 1 + u) * 0x1p41 * 1e-10); });
    }
    return m;
}

const Model& model() {
    static const Model m = buildModel();
    return m;
}

// A starting point for the root of 10¹⁰·F(T) = 10¹⁰·F* − w, for any double
// w. Only where Newton's method starts depends on it, never the answer.
double seedFor(const Model& m, double w) {
    double v;
    if (w >= kSeedSplit) {
        // The clamp also takes w = ∞.
        v = std::min(w * kSeedFarScale + 1, double{kSeedEntries - 1});
    } else {
        // std::max turns a NaN into 0, the entry of T*.
        v = std::sqrt(std::max(0.0, w)) * m.seedNearScale;
    }
    // v + 1.5·2^52 is v rounded to an integer, held in the low bits; both
    // subtractions are exact.
    constexpr double kRound = 0x1.8p52;
    const double rounded = v + kRound;
    const double u = v - (rounded - kRound);
    const auto j = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(rounded));
    const double* c = m.seed[j].c;
    const double u2 = u * u;
    return ((c[0] + c[1] * u) + u2 * (c[2] + c[3] * u)) + (u2 * u2) * (c[4] + c[5] * u);
}

// ---- One equation --------------------------------------------------------------------
struct Equation {
    DoubleDouble rhs;  // H
    double rhsError = 0;
};

// `integral` is scaledIntegral, or scaledIntegralInDomain where T_s is known
// to lie in its domain.
template <DoubleDouble (*integral)(double) = scaledIntegral>
Equation equationOf(const RodPoint& p) {
    // 10¹⁰·q·(R² − r²); at the centre (r = 0) each product's error is caught
    // by twoProd and carried in lo, as in compensated Horner.
    DoubleDouble source;
    if (p.r == 0) {
        const DoubleDouble R2 = twoProd(p.R, p.R);
        const DoubleDouble qR2 = twoProd(R2.hi, p.q);
        const DoubleDouble scaled = twoProd(qR2.hi, poly::scale);
        source = {scaled.hi, scaled.lo + (qR2.lo + R2.lo * p.q) * poly::scale};
    } else {
        const DoubleDouble radii = add(twoProd(p.R, p.R), negate(twoProd(p.r, p.r)));
        source = mul(mul(radii, p.q), poly::scale);
    }
    const double sourceMagnitude = std::fabs(p.q) * (p.R * p.R + p.r * p.r) * poly::scale;
    // Underflow in R² and r² is multiplied by 10¹⁰·|q|: 10¹⁰·|q|·2^-1068,
    // which leaves a factor of 64 for it. A subnormal operand costs dozens of
    // cycles, so the factors are 2^-46 and 10¹⁰·2^-1022 (exact, and normal),
    // and only |q| below 7000 makes the product subnormal; it is then short
    // by at most 2^-1075, which kUnderflowSlack covers many times over.
    const double sourceSlack = std::fabs(p.q) * 0x1p-46 * (poly::scale * 0x1p-1022);
    const DoubleDouble F = integral(p.Ts);
    const DoubleDouble sum = detail::twoSum(F.hi, source.hi);
    return {{sum.hi, sum.lo + (F.lo + source.lo)},
            kRelativeBound * (kMaxIntegralMagnitude + sourceMagnitude) + sourceSlack + kUnderflowSlack};
}

// Sign of x − T̂ for a rational x, exactly.
int exactCompare(const mpq_class& x, const mpq_class& H) {
    const Model& m = model();
    if (x > m.belowLimit && (x >= m.aboveLimit || sgn(scaledSlope(x)) <= 0)) return 1;
    return sgn(scaledIntegral(x) - H);
}

enum class Verdict { inside, outside, unknown };

// Whether F(−273.15) ≤ H ≤ F*, when double-double can tell.
Verdict fastVerdict(const Model& m, const RodPoint& p, const Equation& eq) {
    // An infinite H from finite squares means |q·(R² − r²)| beyond 1e298:
    // far outside either end. (R² itself may overflow while q·R² is small.)
    if (std::isinf(eq.rhs.hi) && std::isfinite(p.R * p.R) && std::isfinite(p.r * p.r)) return Verdict::outside;
    if (!std::isfinite(eq.rhs.hi) || !std::isfinite(eq.rhsError)) return Verdict::unknown;
    // Far from both ends plain doubles decide (their error is below 1).
    constexpr double kMargin = 1e6;
    if (eq.rhs.hi - m.zeroIntegralDD.hi > kMargin && m.limitIntegral.hi - eq.rhs.hi > kMargin &&
        eq.rhsError < kMargin) {
        return Verdict::inside;
    }
    const DoubleDouble aboveZero = add(eq.rhs, negate(m.zeroIntegralDD));
    const DoubleDouble belowLimit = add(m.limitIntegral, negate(eq.rhs));
    const double magnitude = std::fabs(eq.rhs.hi) + std::fabs(m.limitIntegral.hi);
    const double zeroError = eq.rhsError + m.zeroIntegralError + magnitude * 0x1p-100;
    const double limitError = eq.rhsError + m.limitIntegralError + magnitude * 0x1p-100;
    if (aboveZero.hi < -zeroError || belowLimit.hi < -limitError) return Verdict::outside;
    if (aboveZero.hi <= zeroError || belowLimit.hi <= limitError) return Verdict::unknown;
    return Verdict::inside;
}

bool exactlyInside(const mpq_class& H) { return H >= model().zeroIntegral && sgn(discriminant(H)) < 0; }

// G at t in double-double, within `error`, with the slope there.
struct Residual {
    DoubleDouble value;
    double error;
    double slope;
    double slopeError;
};

template <DoubleDouble (*integral)(double) = scaledIntegral>
Residual residualAt(const Equation& eq, double t) {
    // hi + lo need not be normalised here: the signs read them as a sum.
    const DoubleDouble F = integral(t);
    const DoubleDouble s = detail::twoSum(F.hi, -eq.rhs.hi);
    return {{s.hi, s.lo + (F.lo - eq.rhs.lo)},
            eq.rhsError + kRelativeBound * kMaxIntegralMagnitude,
            scaledSlope(t),
            kMaxSlopeError};
}

// The signs of G(t + δ) for two nearby δ (as δhi + δlo within δError), each
// 0 when the bound cannot prove it. G(t + δ) = G(t) + δ·P(t + δ, t) exactly,
// P the divided difference of 10¹⁰·F, and |P(t + δ, t) − F′(t)| ≤ |δ|·max|F″|/2;
// one bound, for the larger |δ|, serves both.
struct DeltaPair {
    double hi[2];
    double lo[2];
    double error;
};
double largerStep(const DeltaPair& d) { return std::max(std::fabs(d.hi[0]), std::fabs(d.hi[1])); }
// The bound for steps with |δhi| ≤ reach, each within `error`. It grows with
// both, in doubles too (every operation rounds monotonically), so the bound
// for larger ones serves any smaller.
double signBound(const Residual& g, double reach, double error) {
    const double delta = reach * (1 + 0x1p-50) + error;
    return g.error + delta * (g.slopeError + delta * kHalfCurvatureBound) + error * std::fabs(g.slope) +
           (std::fabs(g.value.hi) + delta * std::fabs(g.slope) + std::fabs(g.value.lo)) * 0x1p-50;
}
std::array<int, 2> provenSigns(const Residual& g, const DeltaPair& d, double bound) {
    std::array<int, 2> signs{};
    for (int i = 0; i < 2; ++i) {
        const double v = (g.value.hi + d.hi[i] * g.slope) + (g.value.lo + d.lo[i] * g.slope);
        signs[i] = v > bound ? 1 : v < -bound ? -1 : 0;
    }
    return signs;
}
std::array<int, 2> provenSigns(const Residual& g, const DeltaPair& d) {
    return provenSigns(g, d, signBound(g, largerStep(d), d.error));
}
int provenSign(const Residual& g, double deltaHi, double deltaLo, double deltaError) {
    return provenSigns(g, {{deltaHi, deltaHi}, {deltaLo, deltaLo}, deltaError})[0];
}

// 2^⌊log₂|x|⌋ for a normal x.
double binadeOf(double x) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & 0x7ff0000000000000); }

// The steps from t to the midpoints between next and its neighbours, for t
// and next normal.
DeltaPair stepsToMidpoints(double t, double next) {
    // Commonly next lies in t's binade [b, 2b) (in magnitude), not at its
    // start. Then next − t is exact (Sterbenz) and a multiple of the ulp
    // b·2^-52 below b, both neighbours of next lie one ulp away, and the
    // step plus or minus half an ulp, an odd multiple of b·2^-53 below 2^53
    // of them, is a double too. |next − t| < b also rules out opposite signs,
    // which would put them 2b apart.
    const double binade = binadeOf(t);
    const double step = next - t;
    const double magnitude = std::fabs(next);
    if (magnitude > binade && magnitude < 2 * binade && std::fabs(step) < binade) {
        const double half = binade * 0x1p-53;
        const double toLower = step - half;
        const double toUpper = step + half;
        return {{toLower, toUpper}, {0, 0}, std::max(std::fabs(toLower), std::fabs(toUpper)) * 0x1p-100};
    }
    const DoubleDouble exactStep = detail::twoSum(next, -t);
    const DoubleDouble toLower = detail::twoSum(exactStep.hi, (nextDown(next) - next) / 2);  // exact
    const DoubleDouble toUpper = detail::twoSum(exactStep.hi, (nextUp(next) - next) / 2);    // exact
    return {{toLower.hi, toUpper.hi},
            {toLower.lo + exactStep.lo, toUpper.lo + exactStep.lo},
            std::max(std::fabs(toLower.hi), std::fabs(toUpper.hi)) * 0x1p-100};
}

// The nearest double to T̂ by exact signs at midpoints: a search for the
// smallest double t whose upper midpoint lies above T̂ (or on it, t even).
double exactRoot(const mpq_class& H, double guess) {
    exactPaths.fetch_add(1, std::memory_order_relaxed);
    const Model& m = model();
    const std::int64_t lowest = keyOf(m.lowestKeyBelow);
    const std::int64_t highest = keyOf(m.aboveLimit);
    auto roundsToAtMost = [&](std::int64_t k) {
        if (k >= highest) return true;
        const double x = doubleOf(k);
        const mpq_class mid = (exactly(x) + exactly(doubleOf(k + 1))) / 2;
        const int c = exactCompare(mid, H);
        return c > 0 || (c == 0 && isEven(x));
    };
    // A Newton step or two in exact arithmetic, rounded back to a double,
    // brings any start next to the root, so that the search below needs only
    // a few signs, however far the start was (in doubles, not in degrees).
    for (int i = 0; i < 2 && std::isfinite(guess); ++i) {
        const mpq_class x = exactly(guess);
        const mpq_class slope = scaledSlope(x);
        if (sgn(slope) <= 0) break;
        guess = mpq_class(x - (scaledIntegral(x) - H) / slope).get_d();
    }
    // Positions as unsigned offsets from `lowest`: the grid spans more than
    // 2^63 doubles, so signed differences could overflow.
    const auto base = static_cast<std::uint64_t>(lowest);
    const std::uint64_t span = static_cast<std::uint64_t>(highest) - base;
    auto atMost = [&](std::uint64_t offset) { return roundsToAtMost(static_cast<std::int64_t>(base + offset)); };
    const std::int64_t startKey = std::isnan(guess) ? keyOf(m.belowLimit) : std::clamp(keyOf(guess), lowest, highest);
    const std::uint64_t start = static_cast<std::uint64_t>(startKey) - base;
    std::uint64_t below = 0;     // atMost is false here
    std::uint64_t above = span;  // and true here
    std::uint64_t step = 1;
    auto widen = [&] { step = step <= span / 2 ? 2 * step : span; };
    if (atMost(start)) {
        above = start;
        while (step < above && atMost(above - step)) {
            above -= step;
            widen();
        }
        below = step < above ? above - step : 0;
    } else {
        below = start;
        while (step < span - below && !atMost(below + step)) {
            below += step;
            widen();
        }
        above = step < span - below ? below + step : span;
    }
    while (above - below > 1) {
        const std::uint64_t middle = below + (above - below) / 2;
        (atMost(middle) ? above : below) = middle;
    }
    const double nearest = doubleOf(static_cast<std::int64_t>(base + above));
    // A negative root too small for any double rounds to −0.
    return nearest == 0 && sgn(H) < 0 ? -0.0 : nearest;
}

bool isFinitePoint(const RodPoint& p) {
    return std::isfinite(p.q) && std::isfinite(p.R) && std::isfinite(p.Ts) && std::isfinite(p.r);
}
}  // namespace

namespace {
// The fast path runs on every answer; fma is a single instruction where the
// processor has it and a library call where it has not.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define RODTEMP_FAST_PATH __attribute__((flatten, target_clones("fma", "default")))
#else
#define RODTEMP_FAST_PATH __attribute__((flatten))
#endif

// What the double-double path could prove about one point.
struct FastAnswer {
    Verdict verdict;  // unknown: the domain is to be decided exactly
    bool proven;      // inside, and t is the double nearest T̂
    double t;         // the answer, or the start for the exact path
};

// x within [lowestKeyBelow, aboveLimit]. By value: std::clamp's reference
// made GCC send the seed through memory.
double clampedToGrid(const Model& m, double x) { return std::min(std::max(x, m.lowestKeyBelow), m.aboveLimit); }

FastAnswer fastTemperature(const Model& m, const RodPoint& p, std::optional<double> start) {
    const Equation eq = equationOf<scaledIntegralInDomain>(p);
    const Verdict verdict = fastVerdict(m, p, eq);
    if (verdict == Verdict::outside) return {verdict, false, 0};

    // The exact path takes its own start when the domain is in doubt.
    if (verdict == Verdict::unknown) return {verdict, false, 0};

    double t = start && std::isfinite(*start) ? *start : seedFor(m, m.limitIntegral.hi - eq.rhs.hi);
    t = std::isfinite(t) ? clampedToGrid(m, t) : m.belowLimit;

    for (int iteration = 0; iteration < 8 && std::fabs(t) >= kTiny; ++iteration) {
        // One Newton step from t in double-double, and the rounding of its
        // result proven from the same residual at t.
        const Residual g = residualAt<scaledIntegralInDomain>(eq, t);
        // Any next will do for the proof below. The slope's reciprocal can
        // be ready when the residual is, where a division would only start
        // then.
        const double inverseSlope = 1 / g.slope;
        // Likewise the bound for steps up to a reach that a step from a good
        // start stays within: 2^-30, less near 0 °C. Its terms in the reach
        // then stay below 3 % of the largest |G| at a midpoint (the slope
        // times half an ulp) anywhere up to 4000 °C, and far below it at
        // the usual temperatures: a root that close to a midpoint is rare,
        // and it then gets the step's own bound below.
        const double binade = binadeOf(t);
        const double reachCap = std::min(0x1p-30, binade * 0x1p-20);
        const double capBound = signBound(g, reachCap, reachCap * 0x1p-100);
        double next = t - (g.value.hi + g.value.lo) * inverseSlope;
        next = std::isfinite(next) ? clampedToGrid(m, next) : t;
        if (std::fabs(next) < kTiny) {
            t = next;  // a good start for the exact path, which takes tiny roots
            break;
        }
        // The midpoints to next's neighbours; a midpoint beyond T* lies above T̂.
        const bool upperBeyondLimit = next >= m.aboveLimit || (next == m.belowLimit && !m.limitMidpointBelowLimit);
        const bool lowerBeyondLimit = next >= m.aboveLimit && !m.limitMidpointBelowLimit;
        const DeltaPair toMidpoints = stepsToMidpoints(t, next);
        if (!lowerBeyondLimit && !upperBeyondLimit && largerStep(toMidpoints) <= reachCap) {
            const auto [lowerSign, upperSign] = provenSigns(g, toMidpoints, capBound);
            if (lowerSign < 0 && upperSign > 0) return {verdict, true, next};
        }
        // Otherwise the signs by the step's own bound, which proves at least
        // as much.
        const auto [lowerSign, upperSign] = provenSigns(g, toMidpoints);
        const int lower = lowerBeyondLimit ? 1 : lowerSign;
        const int upper = upperBeyondLimit ? 1 : upperSign;
        if (lower < 0 && upper > 0) return {verdict, true, next};
        if (next != t) {
            t = next;
        } else if (lower > 0) {
            t = std::max(nextDown(t), m.lowestKeyBelow);
        } else if (upper < 0) {
            t = std::min(nextUp(t), m.aboveLimit);
        } else {
            break;
        }
    }
    return {verdict, false, t};
}

// The rare rest: the domain or the rounding decided in rationals.
// The point comes in registers, so that the fast path need not keep a copy
// in memory for it.
[[gnu::noinline]] std::optional<double> exactTemperatureSlowly(double q, double R, double Ts, double r,
                                                               FastAnswer fast) {
    const mpq_class H = scaledRightHandSide({q, R, Ts, r});
    if (fast.verdict == Verdict::unknown) {
        // The double-double H was not finite, nor is a start made from it.
        if (!exactlyInside(H)) return std::nullopt;
        const Model& m = model();
        return exactRoot(H, seedFor(m, m.limitIntegral.hi - H.get_d()));
    }
    return exactRoot(H, fast.t);
}

// The answer for any point: the fast path, the rest when it cannot prove it.
std::optional<double> temperatureAt(const RodPoint& p, std::optional<double> start) {
    const Model& m = model();
    // The double −273.15 lies above −273.15 (by 2.3e-14), so comparing with it
    // is comparing with −273.15 itself; and no double equals T*.
    if (!isFinitePoint(p) || p.R < 0 || p.Ts < kAbsoluteZeroCelsius || p.Ts > m.belowLimit) {
        return std::nullopt;
    }
    // No source term: the root is T_s itself, to the bit.
    if (p.q == 0 || p.R == std::fabs(p.r)) return p.Ts;

    const FastAnswer fast = fastTemperature(m, p, start);
    if (fast.verdict == Verdict::outside) return std::nullopt;
    if (fast.proven) return fast.t;
    return exactTemperatureSlowly(p.q, p.R, p.Ts, p.r, fast);
}
}  // namespace

RODTEMP_FAST_PATH std::optional<double> exactTemperature(const RodPoint& p, std::optional<double> start) {
    return temperatureAt(p, start);
}

// Here rather than with the rest of center_temperature.hpp: the most common
// call goes straight into the fast path, with no point or start in memory.
RODTEMP_FAST_PATH std::optional<double> centerTemperature(double q, double R, double Ts) {
    return temperatureAt({q, R, Ts}, std::nullopt);
}

namespace {
std::uint64_t powerOfTen(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

mpq_class exactPowerOfTen(int e) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(e)));
    return e >= 0 ? mpq_class(p) : mpq_class(1) / mpq_class(p);
}

// 10^e as a double-double within 2^-105·10^e, for |e| ≤ 22 (10^22 is the
// largest power of ten that is a double).
DoubleDouble powerOfTenDD(int e) {
    double p = 1;  // exact: 10^k is a double up to k = 22
    for (int k = std::abs(e); k > 0; --k) p *= 10;
    if (e >= 0) return {p, 0.0};
    const double hi = 1 / p;
    return {hi, std::fma(-hi, p, 1.0) / p};
}

// A decimal n-digit grid: value = digits·10^exponent with digits in
// [10^(n−1), 10^n). Boundaries are midpoints between neighbours, written as
// odd·10^exponent/2.
struct GridPoint {
    std::uint64_t digits;
    int exponent;
};

GridPoint nextUp(GridPoint g, int n) {
    if (++g.digits == powerOfTen(n)) return {powerOfTen(n - 1), g.exponent + 1};
    return g;
}
GridPoint nextDown(GridPoint g, int n) {
    if (g.digits == powerOfTen(n - 1)) return {powerOfTen(n) - 1, g.exponent - 1};
    return {g.digits - 1, g.exponent};
}
// The boundary above g: (2·digits + 1)·10^exponent / 2.
struct Boundary {
    std::uint64_t twiceDigits;  // odd
    int exponent;
};
Boundary boundaryAbove(GridPoint g) { return {2 * g.digits + 1, g.exponent}; }

// The first n significant digits of |x| as printed by to_chars (correctly
// rounded from the double).
GridPoint digitsOf(double x, int n) {
    char buffer[48];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific, n - 1).ptr;
    std::uint64_t digits = 0;
    const char* c = buffer;
    for (; c != end && *c != 'e'; ++c) {
        if (*c != '.') digits = digits * 10 + static_cast<std::uint64_t>(*c - '0');
    }
    int exponent = 0;
    ++c;
    if (*c == '+') ++c;
    std::from_chars(c, end, exponent);
    return {digits, exponent - (n - 1)};
}

// An approximation of T̂ to far more digits than a double holds, for roots in
// or near the subnormal range: Newton's method in rationals converges in a
// step or two there, where F is almost linear.
GridPoint digitsOfTinyRoot(const mpq_class& H, double t, int n) {
    mpq_class x = exactly(t);
    for (int i = 0; i < 3; ++i) {
        x -= (scaledIntegral(x) - H) / scaledSlope(x);
        x.canonicalize();
    }
    mp_exp_t exponent = 0;
    const std::string text = mpf_class(x, 512).get_str(exponent, 10, static_cast<std::size_t>(n));
    std::uint64_t digits = 0;
    for (const char c : text) {
        if (c != '-') digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    }
    std::size_t count = text.size() - (text.front() == '-');
    for (; count < static_cast<std::size_t>(n); ++count) digits *= 10;
    return {digits, static_cast<int>(exponent) - n};
}
}  // namespace

Decimal exactTemperatureDigits(const RodPoint& p, double t, int significant) {
    const int n = std::clamp(significant, 1, 17);
    const Equation eq = equationOf(p);
    std::optional<mpq_class> exactRhs;
    auto rhs = [&]() -> const mpq_class& {
        if (!exactRhs) exactRhs = scaledRightHandSide(p);
        return *exactRhs;
    };
    const bool exactSource = p.q == 0 || p.R == std::fabs(p.r);
    bool negative = std::signbit(t);
    GridPoint g{};
    if (std::fabs(t) >= std::numeric_limits<double>::min() || exactSource) {
        if (t == 0) return {};
        g = digitsOf(t, n);
    } else {
        const int side = t == 0 ? exactCompare(0, rhs()) : 0;
        if (t == 0 && side == 0) return {};
        if (t == 0) negative = side > 0;
        exactPaths.fetch_add(1, std::memory_order_relaxed);
        g = digitsOfTinyRoot(rhs(), t, n);
    }

    const Residual residual = residualAt(eq, t);
    const bool fast = std::fabs(t) >= kTiny && std::isfinite(eq.rhs.hi) && !exactSource;
    // sign(|T̂| − |b|) for a boundary b.
    auto rootVersus = [&](Boundary b) {
        const int towardsRoot = negative ? 1 : -1;  // sign(|T̂| − |b|) = this · sign(G(±|b|))
        if (exactSource) {
            // T̂ = T_s: compare decimals with the double exactly.
            const mpq_class value =
                mpq_class(mpz_class(static_cast<unsigned long>(b.twiceDigits))) * exactPowerOfTen(b.exponent) / 2;
            return sgn(abs(exactly(t)) - value);
        }
        if (fast && std::abs(b.exponent) <= 22 && b.twiceDigits < (std::uint64_t{1} << 53)) {
            DoubleDouble value = mul(powerOfTenDD(b.exponent), static_cast<double>(b.twiceDigits));
            value = {value.hi / 2, value.lo / 2};
            if (negative) value = negate(value);
            if (value.hi < model().belowLimit) {
                const DoubleDouble delta = add(value, -t);
                const int sign = provenSign(residual, delta.hi, delta.lo, std::fabs(value.hi) * 0x1p-100);
                if (sign != 0) return towardsRoot * sign;
            }
        }
        exactPaths.fetch_add(1, std::memory_order_relaxed);
        mpq_class value =
            mpq_class(mpz_class(static_cast<unsigned long>(b.twiceDigits))) * exactPowerOfTen(b.exponent) / 2;
        if (negative) value = -value;
        return towardsRoot * exactCompare(value, rhs());
    };
    // Move to the grid point whose rounding interval holds T̂; ties go to the
    // even neighbour. From the digits of the nearest double this is at most
    // one step for 15 digits (a few for 17).
    for (int steps = 0; steps < 64; ++steps) {
        const GridPoint down = nextDown(g, n);
        const int lower = rootVersus(boundaryAbove(down));
        // On a tie with 10^(n−1) the neighbour below, 10^n − 1, is odd too:
        // the grid point stays, as to_chars chose it.
        if (lower < 0 || (lower == 0 && g.digits % 2 == 1 && g.digits != powerOfTen(n - 1))) {
            g = down;
            continue;
        }
        const int upper = rootVersus(boundaryAbove(g));
        if (upper > 0 || (upper == 0 && g.digits % 2 == 1)) {
            g = nextUp(g, n);
            continue;
        }
        break;
    }
    return {negative, g.digits, g.exponent};
}

double conductorLimitTemperature() {
    const Model& m = model();
    return m.limitMidpointBelowLimit ? m.aboveLimit : m.belowLimit;
}

std::uint64_t exactPathCount() { return exactPaths.load(std::memory_order_relaxed); }

}  // namespace rodtemp
