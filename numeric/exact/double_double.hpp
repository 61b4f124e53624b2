#pragma once
// Double-double numbers: an unevaluated sum hi + lo of two doubles with
// |lo| ≤ ulp(hi)/2, about 106 bits. Built from error-free transformations;
// a fused multiply-add is one rounding by definition, so two_prod is exact
// whenever the product neither overflows nor underflows.

#include <cmath>

#include "numeric/exact/fused_multiply_add.hpp"

namespace rodtemp::detail {

struct DoubleDouble {
    double hi = 0.0;
    double lo = 0.0;
};

// a + b = s + e exactly (Knuth's TwoSum, no precondition on the order).
inline DoubleDouble twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    const double e = (a - (s - bb)) + (b - bb);
    return {s, e};
}

// a + b = s + e exactly, provided |a| ≥ |b| or a = 0.
inline DoubleDouble fastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a·b = p + e exactly (barring underflow of e).
inline DoubleDouble twoProd(double a, double b) {
    const double p = a * b;
    return {p, productError(a, b, p)};
}

// x·y for a double-double x and a double y: relative error below 2^-104.
inline DoubleDouble mul(DoubleDouble x, double y) {
    const DoubleDouble p = twoProd(x.hi, y);
    return fastTwoSum(p.hi, fusedMultiplyAdd(x.lo, y, p.lo));
}

// x·y for two double-doubles: error below 8·2^-106·|x.hi·y.hi| (≈ 2^-103 of
// |x·y|): x.lo·y.lo, dropped, and the two products and two sums of the low
// parts, rounded, contribute 1, 1 + 1, 2 and 3 of those 2^-106.
inline DoubleDouble mul(DoubleDouble x, DoubleDouble y) {
    const DoubleDouble p = twoProd(x.hi, y.hi);
    return fastTwoSum(p.hi, p.lo + (x.hi * y.lo + x.lo * y.hi));
}

// x + y for a double-double x and a double y: error below 2^-104·(|x| + |y|).
inline DoubleDouble add(DoubleDouble x, double y) {
    const DoubleDouble s = twoSum(x.hi, y);
    return fastTwoSum(s.hi, s.lo + x.lo);
}

// x + y for two double-doubles: error below 2^-103·(|x| + |y|).
inline DoubleDouble add(DoubleDouble x, DoubleDouble y) {
    const DoubleDouble s = twoSum(x.hi, y.hi);
    return fastTwoSum(s.hi, s.lo + (x.lo + y.lo));
}

inline DoubleDouble negate(DoubleDouble x) { return {-x.hi, -x.lo}; }

}  // namespace rodtemp::detail
