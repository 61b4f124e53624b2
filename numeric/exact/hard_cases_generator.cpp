// Writes the hard cases (tests/data/hard_cases.csv) to standard output: rods
// whose exact root lies within 1e-12 of a gap from a rounding boundary, the
// midpoint between two doubles or a 15-digit decimal boundary. Built with
// the tests, run by hand:
//     build/tests/hard_cases_generator > tests/data/hard_cases.csv
// It shares nothing with the program: GMP and MPFR, and the coefficients
// written out here. Each rod is built to put its root on a boundary x:
//   surface  T_s a few thousand ulps from x (below it for a source, above
//            for a sink) and q, or a linear q′, the double nearest the
//            source that reaches x; its rounding moves the root by about
//            2^-53 of the distance from T_s, so within 2^-42 of a gap.
//   axis     a realistic q and T_s, R² − r² = (F(x) − F(T_s))/q to about
//            2^-100: R² gives the top 53 bits, r² (r ≈ 2^-24·R) the rest.
//   cf       a linear heat rate off the centre: r/R the last convergent
//            below 2^53 of the continued fraction of the ρ that puts the
//            root on x, within about 2^-106.
// Every root is then found to 1100 bits, and kept when within the distance
// and clear of every other boundary at that precision.

#include <gmpxx.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr long kBits = 1100;
const mpq_class kA(-5), kB(53000), kC(-182200000), kD(mpz_class("348240000000"));

mpq_class integral(const mpq_class& x) { return (((kA * x + kB) * x + kC) * x + kD) * x; }

// An MPFR number at kBits, freed with its scope.
struct Big {
    mpfr_t v;
    Big() { mpfr_init2(v, kBits); }
    explicit Big(const mpq_class& q) : Big() { mpfr_set_q(v, q.get_mpq_t(), MPFR_RNDN); }
    ~Big() { mpfr_clear(v); }
    Big(const Big&) = delete;
    Big& operator=(const Big&) = delete;
    mpq_class exact() const {
        mpq_class q;
        mpfr_get_q(q.get_mpq_t(), v);
        return q;
    }
};

// Reproducible on any platform: 53 random bits per draw.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {  // splitmix64
        std::uint64_t z = (state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    double uniform(double a, double b) { return a + (b - a) * static_cast<double>(next() >> 11) * 0x1p-53; }
};

double down(double x) { return std::nextafter(x, -INFINITY); }
double up(double x) { return std::nextafter(x, INFINITY); }
double nearest(const mpq_class& q) {
    Big b(q);
    return mpfr_get_d(b.v, MPFR_RNDN);
}

struct Rod {
    double q, R, Ts, r;
    bool linear;
};

// 10¹⁰·(F(T_s) + source), to kBits.
void rightHandSide(const Rod& rod, mpfr_t h) {
    const mpq_class R = rod.R, r = rod.r;
    const mpq_class source = mpq_class(10000000000) * mpq_class(rod.q) * (R * R - r * r);
    if (!rod.linear) {
        Big s(integral(mpq_class(rod.Ts)) + source);
        mpfr_set(h, s.v, MPFR_RNDN);
        return;
    }
    Big s(source / (R * R)), pi, f(integral(mpq_class(rod.Ts)));
    mpfr_const_pi(pi.v, MPFR_RNDN);
    mpfr_div(s.v, s.v, pi.v, MPFR_RNDN);
    mpfr_add(h, f.v, s.v, MPFR_RNDN);
}

// The root near x, by Newton's method at kBits.
void rootNear(const Rod& rod, const mpq_class& x, mpfr_t t) {
    Big h, step;
    rightHandSide(rod, h.v);
    mpfr_set_q(t, x.get_mpq_t(), MPFR_RNDN);
    for (int i = 0; i < 6; ++i) {
        mpq_class tq;
        mpfr_get_q(tq.get_mpq_t(), t);
        Big value(integral(tq)), slope(((4 * kA * tq + 3 * kB) * tq + 2 * kC) * tq + kD);
        mpfr_sub(step.v, value.v, h.v, MPFR_RNDN);
        mpfr_div(step.v, step.v, slope.v, MPFR_RNDN);
        mpfr_sub(t, t, step.v, MPFR_RNDN);
    }
}

// A boundary x and the gap of its grid.
struct Target {
    mpq_class x, gap;
    const char* grid;
};
Target midpointAbove(double t) { return {(mpq_class(t) + mpq_class(up(t))) / 2, mpq_class(up(t)) - t, "midpoint"}; }
Target decimalNear(double t) {
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(t));
    std::string digits(text, 1);
    digits += std::string(text + 2, 14);
    const int exponent = std::atoi(text + 17) - 14;
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(std::abs(exponent)));
    const mpq_class unit = exponent >= 0 ? mpq_class(power) : mpq_class(1) / mpq_class(power);
    const mpq_class x = (mpq_class(mpz_class(digits)) + mpq_class(1, 2)) * unit;
    return {t < 0 ? mpq_class(-x) : x, unit, "decimal"};
}

const mpq_class& absoluteZero() {
    static const mpq_class z = [] {
        mpq_class q(-27315, 100);
        q.canonicalize();
        return q;
    }();
    return z;
}
bool inside(const mpq_class& x) { return x > absoluteZero() && x < 5004.5; }

// A surface T_s for a root at x: within `span` of it, on the side a source
// (or a sink) pushes from.
std::optional<double> surfaceFor(const mpq_class& x, bool sink, double span, Random& random) {
    const double Ts = nearest(x) + (sink ? 1 : -1) * random.uniform(1, span);
    if (mpq_class(Ts) < absoluteZero() || Ts >= 5004.5) return std::nullopt;
    return Ts;
}

std::optional<Rod> surfaceRod(const Target& target, bool sink, bool linear, Random& random) {
    double Ts = nearest(target.x);
    if (sink ? mpq_class(Ts) <= target.x : mpq_class(Ts) >= target.x) Ts = sink ? up(Ts) : down(Ts);
    for (auto k = random.next() % 4096; k > 0; --k) Ts = sink ? up(Ts) : down(Ts);
    if (mpq_class(Ts) < absoluteZero() || Ts >= 5004.5) return std::nullopt;
    const double R = random.uniform(1e-3, 12e-3);
    const mpq_class rise = integral(target.x) - integral(mpq_class(Ts));
    double q;
    if (linear) {
        Big s(rise / 10000000000), pi;
        mpfr_const_pi(pi.v, MPFR_RNDN);
        mpfr_mul(s.v, s.v, pi.v, MPFR_RNDN);
        q = mpfr_get_d(s.v, MPFR_RNDN);
    } else {
        q = nearest(rise / (mpq_class(10000000000) * mpq_class(R) * mpq_class(R)));
    }
    return Rod{q, R, Ts, 0, linear};
}

std::optional<Rod> axisRod(const Target& target, bool sink, Random& random) {
    const std::optional<double> Ts = surfaceFor(target.x, sink, 1500, random);
    if (!Ts) return std::nullopt;
    const mpq_class rise = integral(target.x) - integral(mpq_class(*Ts));
    const double R0 = random.uniform(2e-3, 8e-3);
    const double q = nearest(rise / (mpq_class(10000000000) * mpq_class(R0) * mpq_class(R0)));
    const mpq_class squares = rise / (mpq_class(10000000000) * mpq_class(q));  // R² − r²
    Big root(squares);
    mpfr_sqrt(root.v, root.v, MPFR_RNDN);
    double R = mpfr_get_d(root.v, MPFR_RNDU);
    for (auto k = 1 + random.next() % 64; k > 0; --k) R = up(R);
    Big rest(mpq_class(R) * mpq_class(R) - squares);
    mpfr_sqrt(rest.v, rest.v, MPFR_RNDN);
    return Rod{q, R, *Ts, mpfr_get_d(rest.v, MPFR_RNDN), false};
}

std::optional<Rod> continuedFractionRod(const Target& target, bool sink, Random& random) {
    const std::optional<double> Ts = surfaceFor(target.x, sink, 1500, random);
    if (!Ts) return std::nullopt;
    // q′ = π·ΔF/(1 − ρ₀²) for a random ρ₀, rounded; then ρ² = 1 − π·ΔF/q′.
    Big rise((integral(target.x) - integral(mpq_class(*Ts))) / 10000000000), pi, rho;
    mpfr_const_pi(pi.v, MPFR_RNDN);
    mpfr_mul(rise.v, rise.v, pi.v, MPFR_RNDN);
    const double rho0 = random.uniform(0.2, 0.9);
    const double q = mpfr_get_d(rise.v, MPFR_RNDN) / (1 - rho0 * rho0);
    mpfr_div_d(rho.v, rise.v, q, MPFR_RNDN);
    mpfr_ui_sub(rho.v, 1, rho.v, MPFR_RNDN);
    mpfr_sqrt(rho.v, rho.v, MPFR_RNDN);
    // The last convergent p/d of ρ with d below 2^53.
    mpz_class p0 = 1, d0 = 0, p1 = 0, d1 = 1;
    Big a;
    for (int i = 0; i < 200; ++i) {
        mpfr_floor(a.v, rho.v);
        mpz_class ai;
        mpfr_get_z(ai.get_mpz_t(), a.v, MPFR_RNDN);
        const mpz_class pn = ai * p0 + p1, dn = ai * d0 + d1;
        if (dn >= (mpz_class(1) << 53)) break;
        p1 = p0, d1 = d0, p0 = pn, d0 = dn;
        mpfr_sub(rho.v, rho.v, a.v, MPFR_RNDN);
        if (mpfr_zero_p(rho.v)) break;
        mpfr_ui_div(rho.v, 1, rho.v, MPFR_RNDN);
    }
    const int e = static_cast<int>(mpz_sizeinbase(d0.get_mpz_t(), 2)) + 7;  // R of 4 to 8 mm
    return Rod{q, std::ldexp(d0.get_d(), -e), *Ts, std::ldexp(p0.get_d(), -e), true};
}

// The root, its nearest double and 15 digits, and its distance from the
// target in gaps, when it is in the domain and decided at this precision.
bool emit(const char* construction, const Target& target, const Rod& rod) {
    Big t, lower, upper;
    rootNear(rod, target.x, t.v);
    const mpq_class root = t.exact();
    if (!inside(root)) return false;
    const mpq_class distance = (root - target.x) / target.gap;
    if (abs(distance) > mpq_class(1, 1000000000000)) return false;
    // Clear of any boundary but the target's, by far more than the root's error.
    mpfr_mul_2si(lower.v, t.v, -1000, MPFR_RNDN);
    mpfr_sub(upper.v, t.v, lower.v, MPFR_RNDN);
    mpfr_add(lower.v, t.v, lower.v, MPFR_RNDN);
    char digits[3][64];
    const mpfr_ptr ends[3] = {t.v, lower.v, upper.v};
    double doubles[3];
    for (int i = 0; i < 3; ++i) {
        doubles[i] = mpfr_get_d(ends[i], MPFR_RNDN);
        mpfr_snprintf(digits[i], sizeof digits[i], "%.14RNe", ends[i]);
    }
    if (doubles[1] != doubles[0] || doubles[2] != doubles[0] || std::string(digits[1]) != digits[0] ||
        std::string(digits[2]) != digits[0]) {
        return false;
    }
    std::printf("%s/%s,%a,%a,%a,%a,%d,%a,%s,%.3e\n", target.grid, construction, rod.q, rod.R, rod.Ts, rod.r,
                rod.linear ? 1 : 0, doubles[0], digits[0], distance.get_d());
    return true;
}

// Where the boundaries lie: anywhere in the domain, at small magnitudes of
// either sign, near its ends, and at binades' edges.
double spot(Random& random, int i) {
    switch (i % 5) {
        case 0:
            return random.uniform(-273.15, 5004.4);
        case 1:
            return (i % 2 ? 1 : -1) * std::pow(10.0, random.uniform(-6, 2.4));
        case 2:
            return random.uniform(0, 1) < 0.5 ? random.uniform(-273.15, -273.1) : random.uniform(5004.3, 5004.5);
        case 3:
            return down(std::ldexp(1.0, static_cast<int>(random.next() % 33) - 20));
        default:
            return std::pow(10.0, random.uniform(0, 3.6));
    }
}

}  // namespace

int main() {
    std::printf(
        "# Rods whose exact root lies within 1e-12 of a gap from a rounding boundary: the midpoint between\n"
        "# two doubles, or a 15-digit decimal boundary. Written by numeric/exact/hard_cases_generator.cpp, which\n"
        "# says how each is built; regenerate with\n"
        "#     build/tests/hard_cases_generator > tests/data/hard_cases.csv\n"
        "# q in W/m^3 (W/m when linear), R, r in m, Ts in C, as hexadecimal doubles; nearest is the double\n"
        "# nearest the root, digits its 15-digit rounding; distance is (root - boundary)/gap.\n"
        "kind,q,R,Ts,r,linear,nearest,digits,distance\n");
    Random random{20260101};
    const int perFamily = 100;
    for (const bool decimal : {false, true}) {
        for (int family = 0; family < 4; ++family) {
            int kept = 0;
            for (int i = 0; kept < perFamily && i < 100 * perFamily; ++i) {
                const double t = spot(random, i);
                const Target target = decimal ? decimalNear(t) : midpointAbove(t);
                if (!inside(target.x)) continue;
                const bool sink = i % 3 == 0;
                std::optional<Rod> rod;
                const char* name = "";
                switch (family) {
                    case 0:
                        rod = surfaceRod(target, sink, false, random), name = "surface";
                        break;
                    case 1:
                        rod = surfaceRod(target, sink, true, random), name = "linear-surface";
                        break;
                    case 2:
                        rod = axisRod(target, sink, random), name = "axis";
                        break;
                    default:
                        rod = continuedFractionRod(target, sink, random), name = "cf";
                }
                if (rod && emit(name, target, *rod)) ++kept;
            }
        }
    }
}
