#pragma once
// Complex value and the principal n-th root used by the quartic solver.
//
// Rounding policy, stated once: every operation here is a handful of IEEE-754
// double operations, each rounded on its own (the project builds with
// -ffp-contract=off). std::complex is deliberately not used: its division
// rescales and recovers infinities, and its product may be replaced by a
// guarded one, which moves the solver's results in the last bits and, at the
// edges, changes which branch the solver takes. Nothing is reported as an
// error; trouble propagates as IEEE special values, with two explicit rules:
// a division whose divisor has a NaN part or whose Smith denominator vanishes
// gives (NaN, NaN), and sqrtn of a value with zero or NaN modulus gives (0, 0).

namespace rodtemp {

struct Complex {
    double re = 0.0;
    double im = 0.0;

    constexpr Complex() = default;
    // A complex built from one real number has imaginary part +0.0.
    constexpr Complex(double real, double imag = 0.0) : re(real), im(imag) {}

    // Compound operations read both parts of the right operand before storing
    // either part of the left one, so x op= x is safe.
    constexpr Complex& operator+=(Complex r) {
        re = re + r.re;
        im = im + r.im;
        return *this;
    }
    constexpr Complex& operator-=(Complex r) {
        re = re - r.re;
        im = im - r.im;
        return *this;
    }
    // The plain product: no rescaling, no recovery of infinities from NaN.
    constexpr Complex& operator*=(Complex r) {
        const double newRe = re * r.re - im * r.im;
        const double newIm = im * r.re + re * r.im;
        re = newRe;
        im = newIm;
        return *this;
    }
    Complex& operator/=(Complex r);  // Smith's method, see complex.cpp
    constexpr Complex& operator*=(double s) {
        re = re * s;
        im = im * s;
        return *this;
    }
    constexpr Complex& operator/=(double s) {
        re = re / s;
        im = im / s;
        return *this;
    }
};

constexpr Complex operator-(Complex z) { return {-z.re, -z.im}; }
constexpr Complex operator+(Complex l, Complex r) { return l += r; }
constexpr Complex operator-(Complex l, Complex r) { return l -= r; }
constexpr Complex operator*(Complex l, Complex r) { return l *= r; }
inline Complex operator/(Complex l, Complex r) { return l /= r; }
// A real factor written first (as in 12·e) is still the real-scalar product.
constexpr Complex operator*(Complex l, double s) { return l *= s; }
constexpr Complex operator*(double s, Complex r) { return r *= s; }
constexpr Complex operator/(Complex l, double s) { return l /= s; }

// Squared modulus. Thresholds are stated on it, never on the modulus.
constexpr double norm(Complex z) { return z.im * z.im + z.re * z.re; }

// Principal n-th root: modulus pow(|x|, 1/n), argument atan2(im, re)/n, with
// the sign of a zero imaginary part deciding between π and −π. pow is used for
// n = 2 and 3 as well, so square and cube roots round exactly like any other n.
// (0, 0) when the modulus is zero or NaN.
Complex sqrtn(Complex x, double n);

}  // namespace rodtemp
