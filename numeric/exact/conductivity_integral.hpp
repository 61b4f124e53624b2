#pragma once
// The conductivity integral scaled to integer coefficients, 10¹⁰·F(x), and
// its slope 10¹⁰·F′(x), at the precisions the solver needs: the slope in
// double and in double-double; 10¹⁰·F in double-double by compensated
// Horner's rule, with TwoSum anywhere or with the cheaper Fast2Sum where that
// is exact; both exactly in rationals. F itself in double is conductivityIntegral
// (center_temperature.hpp); the error bounds are in error_bounds.hpp.

#include <gmpxx.h>

#include "numeric/equation/temperature_polynomial.hpp"
#include "numeric/exact/double_double.hpp"

namespace rodtemp::detail {

// Compensated Horner's rule for the cubic ((a·x + b)·x + c)·x + d: each
// step's rounding error is caught exactly (twoProd, and `sum`, which must
// return a + b's error exactly) and carried in lo by a second Horner pass in
// double. The pair hi + lo is within γ₅·γ₆ of Σ|terms| of the cubic
// (Graillat, Langlois and Louvet; see kSlopeDoubleDoubleRelativeError).
template <DoubleDouble (*sum)(double, double)>
inline DoubleDouble compensatedHornerCubic(double a, double b, double c, double d, double x) {
    DoubleDouble p = twoProd(a, x);
    DoubleDouble s = sum(b, p.hi);
    double lo = p.lo + s.lo;
    p = twoProd(s.hi, x);
    s = sum(c, p.hi);
    lo = lo * x + (p.lo + s.lo);
    p = twoProd(s.hi, x);
    s = sum(d, p.hi);
    return {s.hi, lo * x + (p.lo + s.lo)};
}

// 10¹⁰·F(x) = cubic(x)·x, the last product's error caught as the others:
// within γ₇·γ₈ ≈ 2^-100 times Σ|terms| of 10¹⁰·F(x) (see kRelativeBound).
template <DoubleDouble (*sum)(double, double)>
inline DoubleDouble scaledIntegralCompensatedHorner(double x) {
    namespace poly = polynomial;
    const DoubleDouble cubic = compensatedHornerCubic<sum>(poly::a10, poly::b10, poly::c10, poly::d10, x);
    const DoubleDouble p = twoProd(cubic.hi, x);
    return {p.hi, cubic.lo * x + p.lo};
}

// 10¹⁰·F(x) in double-double, for any x.
inline DoubleDouble scaledIntegralDoubleDouble(double x) { return scaledIntegralCompensatedHorner<twoSum>(x); }

// The same bits for x in [kFastSumDomainLow, kFastSumDomainHigh], where
// every x of the fast path lies, with three operations fewer per sum: there
// Fast2Sum with the coefficient first is exact, as TwoSum is.
inline DoubleDouble scaledIntegralDoubleDoubleInDomain(double x) {
    return scaledIntegralCompensatedHorner<fastTwoSum>(x);
}

// 10¹⁰·F′(x) in double-double, for any x: its coefficients 4·a10, 3·b10
// and 2·c10 are exact integers.
inline DoubleDouble scaledSlopeDoubleDouble(double x) {
    namespace poly = polynomial;
    return compensatedHornerCubic<twoSum>(4 * poly::a10, 3 * poly::b10, 2 * poly::c10, poly::d10, x);
}

// 10¹⁰·F′(x) in double, within scaledSlopeError(x).
inline double scaledSlopeDouble(double x) {
    namespace poly = polynomial;
    return ((4 * poly::a10 * x + 3 * poly::b10) * x + 2 * poly::c10) * x + poly::d10;
}

// 10¹⁰·F(x) and 10¹⁰·F′(x) exactly.
inline mpq_class scaledIntegralExact(const mpq_class& x) {
    namespace poly = polynomial;
    return (((poly::a10 * x + poly::b10) * x + poly::c10) * x + poly::d10) * x;
}
inline mpq_class scaledSlopeExact(const mpq_class& x) {
    namespace poly = polynomial;
    return ((4 * poly::a10 * x + 3 * poly::b10) * x + 2 * poly::c10) * x + poly::d10;
}

}  // namespace rodtemp::detail
