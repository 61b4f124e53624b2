/*
 * Divides complex numbers through the ratio of the divisor's parts, and takes n-th roots through
 * polar form.
 */
#include "numeric/equation/complex.hpp"

#include <cmath>
#include <limits>

namespace rodtemp {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

Complex& Complex::operator/=(Complex r) {
    const Complex n = *this;
    if (std::isnan(r.re) || std::isnan(r.im)) {
        *this = {kNaN, kNaN};
    } else if (std::fabs(r.im) < std::fabs(r.re)) {
        // Here |w| < 1: (1+2i)/(4+2i) has w = 0.5 and den = 5, giving 0.4+0.3i.
        const double w = r.im / r.re;
        const double den = r.re + w * r.im;
        if (std::isnan(den) || den == 0.0) {
            *this = {kNaN, kNaN};
        } else {
            *this = {(n.re + n.im * w) / den, (n.im - n.re * w) / den};
        }
    } else if (r.im == 0.0) {
        // Both parts are zero: plain IEEE division yields the infinities or NaN.
        *this = {n.re / r.re, n.im / r.re};
    } else {
        // Equal magnitudes land here too, so |w| ≤ 1; two infinite parts make w NaN, which the
        // test on den catches.
        const double w = r.re / r.im;
        const double den = r.im + w * r.re;
        if (std::isnan(den) || den == 0.0) {
            *this = {kNaN, kNaN};
        } else {
            *this = {(n.re * w + n.im) / den, (n.im * w - n.re) / den};
        }
    }
    return *this;
}

Complex sqrtn(Complex x, double n) {
    double rho = std::hypot(x.re, x.im);
    // Negated so that a NaN modulus, which fails every ordered comparison, also returns here.
    if (!(rho > 0.0)) {
        return {0.0, 0.0};
    }
    const double k = 1.0 / n;
    rho = std::pow(rho, k);
    // For x = −4 and n = 2, phi is the double near π/2, so the root's real part comes out tiny,
    // not zero.
    const double phi = std::atan2(x.im, x.re) * k;
    return {std::cos(phi) * rho, std::sin(phi) * rho};
}

}  // namespace rodtemp
