#pragma once
// An independent reference for the exact centre temperature: bisection in
// MPFR on the model with its decimal coefficients, written out here on
// purpose (scaled by 10¹⁰ they are the integers below) so that a slip in the
// program's own copy cannot hide in the reference. A linear heat rate q′
// enters as q′·(1 − r²/R²)/π with π from MPFR to the working precision,
// 320 bits, far beyond any bracket the program needs.

#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "numeric/exact_temperature.hpp"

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

    Root solve(double q, double R, double Ts, double r = 0) {
        // 10¹⁰·q·(R² − r²), exact at this precision for ordinary inputs.
        mpfr_set_d(x_, R, MPFR_RNDN);
        mpfr_sqr(x_, x_, MPFR_RNDN);
        mpfr_set_d(y_, r, MPFR_RNDN);
        mpfr_sqr(y_, y_, MPFR_RNDN);
        mpfr_sub(x_, x_, y_, MPFR_RNDN);
        mpfr_mul_d(x_, x_, q, MPFR_RNDN);
        mpfr_mul(x_, x_, scale_, MPFR_RNDN);
        return rootWithSource(Ts, R < 0);
    }

    // The root for a linear heat rate q′ (W/m): F(T) = F(T_s) + q′/π·(1 − r²/R²).
    Root solveLinear(double linearPower, double R, double Ts, double r = 0) {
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
        return rootWithSource(Ts, false);
    }

private:
    static constexpr int kBits = 320;

    // The root of 10¹⁰·F(T) = 10¹⁰·F(T_s) + x_, x_ the scaled source term.
    Root rootWithSource(double Ts, bool noRod) {
        Root root;
        root.exactlySurface = mpfr_zero_p(x_);
        mpfr_set_d(y_, Ts, MPFR_RNDN);
        integral(y_, rhs_);
        mpfr_add(rhs_, rhs_, x_, MPFR_RNDN);

        // Physical when the root is bracketed by −273.15 and T*.
        mpfr_set(lo_, zero_, MPFR_RNDN);
        mpfr_set(hi_, limit_, MPFR_RNDN);
        if (noRod || mpfr_cmp_d(zero_, Ts) > 0 || mpfr_cmp_d(limit_, Ts) <= 0) return root;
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
