#pragma once
// An independent reference for the exact centre temperature: bisection in
// MPFR on the model with its decimal coefficients, written out here on
// purpose (scaled by 10¹⁰ they are the integers below) so that a slip in the
// program's own copy cannot hide in the reference. A linear heat rate q′
// enters as q′·(1 − r²/R²)/π with π from MPFR to the working precision,
// 320 bits, far beyond any bracket the program needs.

#include <mpfr.h>

#include <array>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "numeric/exact/exact_temperature.hpp"

namespace rodtemp::testing {

class MpfrReference {
public:
    // The root, bracketed to 2^-(bits − 20) relative.
    struct Root {
        bool physical = false;
        bool exactlySurface = false;    // the right-hand side is F(T_s) itself
        double nearest = 0;             // the double nearest the root
        bool nearestDecided = true;     // false when the bracket straddles a midpoint
        std::string lowText, highText;  // the bracket's ends, 15 significant digits
    };

    MpfrReference() {
        for (mpfr_t* v : {&a_, &b_, &c_, &d_, &scale_, &zero_, &limit_, &pi_, &x_, &y_, &z_, &rhs_, &lo_, &hi_}) {
            mpfr_init2(*v, kBits);
        }
        mpfr_const_pi(pi_, MPFR_RNDN);
        mpfr_set_si(a_, -5, MPFR_RNDN);
        mpfr_set_si(b_, 53000, MPFR_RNDN);
        mpfr_set_si(c_, -182200000, MPFR_RNDN);
        mpfr_set_str(d_, "348240000000", 10, MPFR_RNDN);
        mpfr_set_str(scale_, "1e10", 10, MPFR_RNDN);
        mpfr_set_str(zero_, "-273.15", 10, MPFR_RNDN);
        // T*: the zero of F′ in [5000, 5010], by bisection.
        mpfr_set_si(lo_, 5000, MPFR_RNDN);
        mpfr_set_si(hi_, 5010, MPFR_RNDN);
        for (int i = 0; i < kBits; ++i) {
            mpfr_add(limit_, lo_, hi_, MPFR_RNDN);
            mpfr_div_2ui(limit_, limit_, 1, MPFR_RNDN);
            slope(limit_, x_);
            mpfr_set(mpfr_sgn(x_) > 0 ? lo_ : hi_, limit_, MPFR_RNDN);
        }
    }
    ~MpfrReference() {
        for (mpfr_t* v : {&a_, &b_, &c_, &d_, &scale_, &zero_, &limit_, &pi_, &x_, &y_, &z_, &rhs_, &lo_, &hi_}) {
            mpfr_clear(*v);
        }
    }
    MpfrReference(const MpfrReference&) = delete;
    MpfrReference& operator=(const MpfrReference&) = delete;

    double limit() { return mpfr_get_d(limit_, MPFR_RNDN); }

    // q·R²/F′(0) rounded to the nearest double: the root at T_s = 0 when
    // q·R² is so small that F is linear to far below a double's precision.
    double tinyRootAtZero(double q, double R) {
        mpfr_set_d(x_, R, MPFR_RNDN);
        mpfr_sqr(x_, x_, MPFR_RNDN);
        mpfr_mul_d(x_, x_, q, MPFR_RNDN);
        mpfr_mul(x_, x_, scale_, MPFR_RNDN);
        mpfr_div(x_, x_, d_, MPFR_RNDN);
        return mpfr_get_d(x_, MPFR_RNDN);
    }

    // q′/(π·F′(0)) rounded to the nearest double: the same for a linear heat
    // rate q′, whatever R.
    double tinyLinearRootAtZero(double linearPower) {
        mpfr_set_d(x_, linearPower, MPFR_RNDN);
        mpfr_div(x_, x_, pi_, MPFR_RNDN);
        mpfr_mul(x_, x_, scale_, MPFR_RNDN);
        mpfr_div(x_, x_, d_, MPFR_RNDN);
        return mpfr_get_d(x_, MPFR_RNDN);
    }

    // With a conductivity factor s the source term is divided by s.
    Root solve(double q, double R, double Ts, double r = 0, double s = 1) {
        // 10¹⁰·q·(R² − r²), exact at this precision for ordinary inputs.
        mpfr_set_d(x_, R, MPFR_RNDN);
        mpfr_sqr(x_, x_, MPFR_RNDN);
        mpfr_set_d(y_, r, MPFR_RNDN);
        mpfr_sqr(y_, y_, MPFR_RNDN);
        mpfr_sub(x_, x_, y_, MPFR_RNDN);
        mpfr_mul_d(x_, x_, q, MPFR_RNDN);
        mpfr_mul(x_, x_, scale_, MPFR_RNDN);
        mpfr_div_d(x_, x_, s, MPFR_RNDN);
        return rootWithSource(Ts, R < 0);
    }

    // The root for a linear heat rate q′ (W/m): F(T) = F(T_s) + q′/π·(1 − r²/R²).
    Root solveLinear(double linearPower, double R, double Ts, double r = 0, double s = 1) {
        if (!(R > 0) || !std::isfinite(R)) return {};
        // 10¹⁰·q′·(R² − r²)/(π·R²).
        mpfr_set_d(x_, R, MPFR_RNDN);
        mpfr_sqr(x_, x_, MPFR_RNDN);
        mpfr_set_d(y_, r, MPFR_RNDN);
        mpfr_sqr(y_, y_, MPFR_RNDN);
        mpfr_sub(y_, x_, y_, MPFR_RNDN);
        mpfr_div(x_, y_, x_, MPFR_RNDN);
        mpfr_mul_d(x_, x_, linearPower, MPFR_RNDN);
        mpfr_div(x_, x_, pi_, MPFR_RNDN);
        mpfr_mul(x_, x_, scale_, MPFR_RNDN);
        mpfr_div_d(x_, x_, s, MPFR_RNDN);
        return rootWithSource(Ts, false);
    }

    // A rod behind its chain, from the coolant (entry 0), T_co (1) or T_ci
    // (2) inwards: T_co, T_ci and T_s at the working precision with MPFR's
    // π and logarithm, each rounded to the nearest double, then the root (at
    // radius r in the pellet).
    struct ChainRoot {
        Root root;
        std::array<double, 3> nodes{};  // T_co, T_ci, T_s; those outside the entry: the entry's
    };
    ChainRoot solveChain(double q, bool linear, double R, double s, int entry, double T, double hfilm, double Rco,
                         double Rci, double kclad, double hgap, double r = 0) {
        mpfr_t a, sum, layer, t;
        for (mpfr_t* v : {&a, &sum, &layer, &t}) mpfr_init2(*v, kBits);
        // q′/(2π), with q′ = π·R²·q for a volumetric source.
        mpfr_set_d(a, q, MPFR_RNDN);
        if (linear) {
            mpfr_div(a, a, pi_, MPFR_RNDN);
        } else {
            mpfr_mul_d(a, a, R, MPFR_RNDN);
            mpfr_mul_d(a, a, R, MPFR_RNDN);
        }
        mpfr_div_ui(a, a, 2, MPFR_RNDN);
        mpfr_set_zero(sum, 1);
        ChainRoot out;
        for (int node = 0; node < 3; ++node) {
            if (node >= entry) {
                resistance(layer, node, R, hfilm, Rco, Rci, kclad, hgap);
                mpfr_add(sum, sum, layer, MPFR_RNDN);
            }
            mpfr_mul(t, a, sum, MPFR_RNDN);
            mpfr_add_d(t, t, T, MPFR_RNDN);
            out.nodes[node] = mpfr_get_d(t, MPFR_RNDN);
        }
        // The source term, 10¹⁰·q·R²/s or 10¹⁰·q′/(π·s), into x_; T_s is in t.
        sourceIntoX(q, R, linear);
        mpfr_mul(x_, x_, scale_, MPFR_RNDN);
        mpfr_div_d(x_, x_, s, MPFR_RNDN);
        // At radius r the source inside it: times 1 − (r/R)².
        mpfr_set_d(layer, r, MPFR_RNDN);
        mpfr_div_d(layer, layer, R, MPFR_RNDN);
        mpfr_sqr(layer, layer, MPFR_RNDN);
        mpfr_ui_sub(layer, 1, layer, MPFR_RNDN);
        mpfr_mul(x_, x_, layer, MPFR_RNDN);
        out.root = rootWithSourceAt(t);
        for (mpfr_t* v : {&a, &sum, &layer, &t}) mpfr_clear(*v);
        return out;
    }

    // q·R² (or q′/π) into x_: the source before its scale and factor.
    void sourceIntoX(double q, double R, bool linear) {
        mpfr_set_d(x_, q, MPFR_RNDN);
        if (linear) {
            mpfr_div(x_, x_, pi_, MPFR_RNDN);
        } else {
            mpfr_mul_d(x_, x_, R, MPFR_RNDN);
            mpfr_mul_d(x_, x_, R, MPFR_RNDN);
        }
    }

    // A layer's resistance times 2π: the film 1/(R_co·h_film) (node 0), the
    // cladding ln(R_co/R_ci)/k_clad (1), the gap 1/(R·h_gap) (2); with
    // `which` naming its coefficient (2, 3, 4), the candidate in its place.
    static void resistance(mpfr_t out, int node, double R, double hfilm, double Rco, double Rci, double kclad,
                           double hgap, int which = -1, mpfr_srcptr candidate = nullptr) {
        if (node == 1) {
            mpfr_set_d(out, Rco, MPFR_RNDN);
            mpfr_div_d(out, out, Rci, MPFR_RNDN);
            mpfr_log(out, out, MPFR_RNDN);
            which == 3 ? mpfr_div(out, out, candidate, MPFR_RNDN) : mpfr_div_d(out, out, kclad, MPFR_RNDN);
            return;
        }
        mpfr_set_d(out, node == 0 ? Rco : R, MPFR_RNDN);
        if (which == 2 + 2 * (node == 2)) {
            mpfr_mul(out, out, candidate, MPFR_RNDN);
        } else {
            mpfr_mul_d(out, out, node == 0 ? hfilm : hgap, MPFR_RNDN);
        }
        mpfr_ui_div(out, 1, out, MPFR_RNDN);
    }

    // A value rounded to the nearest double, and whether 320 bits decide it.
    struct Value {
        double nearest = 0;
        bool decided = true;
    };

    // A number of the chain that brings the centre behind it to Tc: which
    // 0 the linear heat rate, 1 the entry's temperature, 2 h_film, 3 k_clad,
    // 4 h_gap (the argument for it ignored). Bisection of
    // g = F(T_s) + q′/(π·s) − F(T_c), T_s through the layers' resistances
    // (MPFR's π and logarithm): over ±2^40 for the first two, over
    // [2^-30, 2^40] for a coefficient, where g falls as it rises (q′ > 0).
    Value chainValue(int which, double Tc, double ql, double R, double s, int entry, double T, double hfilm, double Rco,
                     double Rci, double kclad, double hgap) {
        mpfr_t S, layer, lo, hi, mid, g, target, t;
        for (mpfr_t* v : {&S, &layer, &lo, &hi, &mid, &g, &target, &t}) mpfr_init2(*v, kBits);
        mpfr_set_d(t, Tc, MPFR_RNDN);
        integral(t, target);
        const bool coefficient = which >= 2;
        mpfr_set_d(lo, coefficient ? 0x1p-30 : -0x1p40, MPFR_RNDN);
        mpfr_set_d(hi, 0x1p40, MPFR_RNDN);
        for (int i = 0; i < kBits - 20; ++i) {
            mpfr_add(mid, lo, hi, MPFR_RNDN);
            mpfr_div_2ui(mid, mid, 1, MPFR_RNDN);
            // S: the layers' resistances times 2π, with the candidate in place.
            mpfr_set_zero(S, 1);
            for (int node = entry; node < 3; ++node) {
                resistance(layer, node, R, hfilm, Rco, Rci, kclad, hgap, which, mid);
                mpfr_add(S, S, layer, MPFR_RNDN);
            }
            // T_s = T + q′·S/(2π).
            which == 0 ? mpfr_mul(t, mid, S, MPFR_RNDN) : mpfr_mul_d(t, S, ql, MPFR_RNDN);
            mpfr_div(t, t, pi_, MPFR_RNDN);
            mpfr_div_2ui(t, t, 1, MPFR_RNDN);
            which == 1 ? mpfr_add(t, t, mid, MPFR_RNDN) : mpfr_add_d(t, t, T, MPFR_RNDN);
            // A surface past T* is too hot, one below −273.15 too cold.
            int sign = 0;
            if (mpfr_cmp(t, limit_) >= 0) {
                sign = 1;
            } else if (mpfr_cmp(t, zero_) < 0) {
                sign = -1;
            } else {
                integral(t, g);
                which == 0 ? mpfr_div(t, mid, pi_, MPFR_RNDN) : mpfr_set_d(t, ql, MPFR_RNDN);
                if (which != 0) mpfr_div(t, t, pi_, MPFR_RNDN);
                mpfr_mul(t, t, scale_, MPFR_RNDN);
                mpfr_div_d(t, t, s, MPFR_RNDN);
                mpfr_add(g, g, t, MPFR_RNDN);
                mpfr_sub(g, g, target, MPFR_RNDN);
                sign = mpfr_sgn(g);
            }
            if (coefficient) sign = -sign;
            mpfr_set(sign < 0 ? lo : hi, mid, MPFR_RNDN);
        }
        const Value value{mpfr_get_d(lo, MPFR_RNDN), mpfr_get_d(lo, MPFR_RNDN) == mpfr_get_d(hi, MPFR_RNDN)};
        for (mpfr_t* v : {&S, &layer, &lo, &hi, &mid, &g, &target, &t}) mpfr_clear(*v);
        return value;
    }

    // The other unknowns, from D = F(T_c) − F(T_s): q = s·D/R²,
    // q′ = π·s·D, R = √(s·D/q).
    Value powerDensity(double Tc, double R, double Ts, double s) {
        difference(Tc, Ts, s);
        mpfr_set_d(y_, R, MPFR_RNDN);
        mpfr_sqr(y_, y_, MPFR_RNDN);
        mpfr_div(x_, x_, y_, MPFR_RNDN);
        return rounded(x_);
    }
    Value linearPower(double Tc, double Ts, double s) {
        difference(Tc, Ts, s);
        mpfr_mul(x_, x_, pi_, MPFR_RNDN);
        return rounded(x_);
    }
    Value radius(double q, double Tc, double Ts, double s) {
        difference(Tc, Ts, s);
        mpfr_div_d(x_, x_, q, MPFR_RNDN);
        mpfr_sqrt(x_, x_, MPFR_RNDN);
        return rounded(x_);
    }
    // The last of those values to 15 significant digits, as the bracket's ends.
    std::string lastText15() { return digits15(x_); }

    // k(T) = F′(T)/4 and F(T).
    Value conductivity(double T) {
        mpfr_set_d(z_, T, MPFR_RNDN);
        slope(z_, x_);
        mpfr_div(x_, x_, scale_, MPFR_RNDN);
        mpfr_div_ui(x_, x_, 4, MPFR_RNDN);
        return rounded(x_);
    }
    Value integralAt(double T) {
        mpfr_set_d(z_, T, MPFR_RNDN);
        integral(z_, x_);
        mpfr_div(x_, x_, scale_, MPFR_RNDN);
        return rounded(x_);
    }
    // Tm − T̂ for the root the last solve or solveLinear found.
    Value marginOf(const Root& root, double Tm) {
        if (!root.physical) return {0, false};
        // Both ends of the root's bracket, so that a margin far smaller than
        // the root still has its own precision.
        mpfr_set_d(z_, Tm, MPFR_RNDN);
        mpfr_sub(x_, z_, lo_, MPFR_RNDN);
        mpfr_sub(z_, z_, hi_, MPFR_RNDN);
        const double nearest = mpfr_get_d(x_, MPFR_RNDN);
        return {nearest, nearest == mpfr_get_d(z_, MPFR_RNDN)};
    }

    // q′/q′_melt: the source q·R²/s (or q′/(π·s)) over F(Tm) − F(T_s).
    Value shareOf(double q, double R, double Ts, double s, bool linear, double Tm) {
        difference(Tm, Ts, s);
        mpfr_set(rhs_, x_, MPFR_RNDN);
        sourceIntoX(q, R, linear);
        mpfr_div(x_, x_, rhs_, MPFR_RNDN);
        return rounded(x_);
    }

private:
    // s·(F(T_c) − F(T_s)) into x_.
    void difference(double Tc, double Ts, double s) {
        mpfr_set_d(z_, Tc, MPFR_RNDN);
        integral(z_, x_);
        mpfr_set_d(z_, Ts, MPFR_RNDN);
        integral(z_, rhs_);
        mpfr_sub(x_, x_, rhs_, MPFR_RNDN);
        mpfr_div(x_, x_, scale_, MPFR_RNDN);
        mpfr_mul_d(x_, x_, s, MPFR_RNDN);
    }
    // The nearest double, decided when the value moved by 2^-280 of itself
    // either way rounds alike (the working error is far below that).
    Value rounded(mpfr_t v) {
        Value value{mpfr_get_d(v, MPFR_RNDN), true};
        mpfr_mul_2si(y_, v, -280, MPFR_RNDN);
        mpfr_abs(y_, y_, MPFR_RNDN);
        mpfr_add(z_, v, y_, MPFR_RNDN);
        mpfr_sub(y_, v, y_, MPFR_RNDN);
        value.decided = mpfr_get_d(z_, MPFR_RNDN) == value.nearest && mpfr_get_d(y_, MPFR_RNDN) == value.nearest;
        return value;
    }

public:
private:
    static constexpr int kBits = 320;

    // The root of 10¹⁰·F(T) = 10¹⁰·F(T_s) + x_, x_ the scaled source term.
    Root rootWithSource(double Ts, bool noRod) {
        if (noRod) {
            Root none;
            none.exactlySurface = mpfr_zero_p(x_);
            return none;
        }
        mpfr_t surface;
        mpfr_init2(surface, kBits);
        mpfr_set_d(surface, Ts, MPFR_RNDN);
        Root root = rootWithSourceAt(surface);
        mpfr_clear(surface);
        return root;
    }
    Root rootWithSourceAt(mpfr_t Ts) {
        Root root;
        root.exactlySurface = mpfr_zero_p(x_);
        mpfr_set(y_, Ts, MPFR_RNDN);
        integral(y_, rhs_);
        mpfr_add(rhs_, rhs_, x_, MPFR_RNDN);

        // Physical when the root is bracketed by −273.15 and T*.
        mpfr_set(lo_, zero_, MPFR_RNDN);
        mpfr_set(hi_, limit_, MPFR_RNDN);
        if (mpfr_cmp(zero_, Ts) > 0 || mpfr_cmp(limit_, Ts) <= 0) return root;
        if (residual(lo_) > 0 || residual(hi_) < 0) return root;
        root.physical = true;
        for (int i = 0; i < kBits - 20; ++i) {
            mpfr_add(z_, lo_, hi_, MPFR_RNDN);
            mpfr_div_2ui(z_, z_, 1, MPFR_RNDN);
            mpfr_set(residual(z_) < 0 ? lo_ : hi_, z_, MPFR_RNDN);
        }
        root.nearest = mpfr_get_d(lo_, MPFR_RNDN);
        root.nearestDecided = root.nearest == mpfr_get_d(hi_, MPFR_RNDN);
        root.lowText = digits15(lo_);
        root.highText = digits15(hi_);
        return root;
    }

    void integral(mpfr_t T, mpfr_t out) {  // 10¹⁰·F(T), Horner
        mpfr_mul(out, a_, T, MPFR_RNDN);
        mpfr_add(out, out, b_, MPFR_RNDN);
        mpfr_mul(out, out, T, MPFR_RNDN);
        mpfr_add(out, out, c_, MPFR_RNDN);
        mpfr_mul(out, out, T, MPFR_RNDN);
        mpfr_add(out, out, d_, MPFR_RNDN);
        mpfr_mul(out, out, T, MPFR_RNDN);
    }
    void slope(mpfr_t T, mpfr_t out) {  // 10¹⁰·F′(T)
        mpfr_mul_si(out, a_, 4, MPFR_RNDN);
        mpfr_mul(out, out, T, MPFR_RNDN);
        mpfr_mul_si(y_, b_, 3, MPFR_RNDN);
        mpfr_add(out, out, y_, MPFR_RNDN);
        mpfr_mul(out, out, T, MPFR_RNDN);
        mpfr_mul_si(y_, c_, 2, MPFR_RNDN);
        mpfr_add(out, out, y_, MPFR_RNDN);
        mpfr_mul(out, out, T, MPFR_RNDN);
        mpfr_add(out, out, d_, MPFR_RNDN);
    }
    int residual(mpfr_t T) {
        integral(T, y_);
        mpfr_sub(y_, y_, rhs_, MPFR_RNDN);
        return mpfr_sgn(y_);
    }
    static std::string digits15(mpfr_t v) {
        char buffer[64];
        mpfr_snprintf(buffer, sizeof buffer, "%.14RNe", v);
        return buffer;
    }

    mpfr_t a_, b_, c_, d_, scale_, zero_, limit_, pi_, x_, y_, z_, rhs_, lo_, hi_;
};

// "d.dddddddddddddde±x" of a decimal, as the reference prints its bracket.
inline std::string scientific15(const Decimal& d) {
    if (d.digits == 0) return "0.00000000000000e+00";
    std::string digits = std::to_string(d.digits);
    const int exponent = d.exponent + static_cast<int>(digits.size()) - 1;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%c.%se%c%02d", d.negative ? "-" : "", digits[0], digits.c_str() + 1,
                  exponent < 0 ? '-' : '+', std::abs(exponent));
    return buffer;
}

// One reference for a test program: building it fixes its constants once.
inline MpfrReference& reference() {
    static MpfrReference instance;
    return instance;
}

}  // namespace rodtemp::testing
