// T̂ correctly rounded to n significant decimal digits (exactTemperatureDigits):
// from the digits of the nearest double, stepped along the decimal grid until
// the rounding interval holds T̂, each boundary compared with T̂ by a proven
// double-double sign or, failing that, exactly.

#include <gmpxx.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "numeric/exact/conductivity_integral.hpp"
#include "numeric/exact/double_double.hpp"
#include "numeric/exact/error_bounds.hpp"
#include "numeric/exact/exact_numbers.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/exact/proven_fast_path.hpp"
#include "numeric/exact/rational_path.hpp"
#include "numeric/exact/seed_table.hpp"

namespace rodtemp {

namespace {
using namespace detail;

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
    return {hi, detail::fusedMultiplyAdd(-hi, p, 1.0) / p};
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

// A boundary's magnitude exactly.
mpq_class exactValue(Boundary b) { return mpq_class(exactInteger(b.twiceDigits)) * exactPowerOfTen(b.exponent) / 2; }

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
    mpq_class x = detail::exactly(t);
    for (int i = 0; i < 3; ++i) {
        x -= (scaledIntegralExact(x) - H) / scaledSlopeExact(x);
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

namespace {
// Moves to the grid point whose rounding interval holds T̂; ties go to the
// even neighbour. From the digits of the nearest double this is at most one
// step for 15 digits (a few for 17). rootVersus(b) is sign(|T̂| − |b|).
template <class RootVersus>
Decimal roundedRoot(GridPoint g, int n, bool negative, RootVersus rootVersus) {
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
}  // namespace

Decimal exactTemperatureDigits(const RodPoint& p, double t, int significant) {
    const int n = std::clamp(significant, 1, 17);
    // A linear heat rate has no answer without a radius.
    if (p.linearPower && !(p.R > 0 && std::isfinite(p.R))) return {};
    const Equation eq = equationOf(p);
    std::optional<ExactRightHandSide> exactRhs;
    auto rhs = [&]() -> ExactRightHandSide& {
        if (!exactRhs) exactRhs.emplace(p);
        return *exactRhs;
    };
    const bool exactSource = p.q == 0 || p.R == std::fabs(p.r);
    bool negative = std::signbit(t);
    GridPoint g{};
    if (std::fabs(t) >= std::numeric_limits<double>::min() || exactSource) {
        if (t == 0) return {};
        g = digitsOf(t, n);
    } else {
        const int side = t == 0 ? rhs().decided([](const mpq_class& H) { return exactCompare(0, H); }) : 0;
        if (t == 0 && side == 0) return {};
        if (t == 0) negative = side > 0;
        countExactPath();
        g = digitsOfTinyRoot(rhs().low(), t, n);
    }

    const Residual residual = residualAt(eq, t);
    const bool fast = std::fabs(t) >= kTiny && std::isfinite(eq.rhs.hi) && !exactSource;
    // sign(|T̂| − |b|) for a boundary b.
    auto rootVersus = [&](Boundary b) {
        const int towardsRoot = negative ? 1 : -1;  // sign(|T̂| − |b|) = this · sign(G(±|b|))
        if (exactSource) {
            // T̂ = T_s: compare decimals with the double exactly.
            return sgn(abs(detail::exactly(t)) - exactValue(b));
        }
        if (fast && std::abs(b.exponent) <= 22 && b.twiceDigits < (std::uint64_t{1} << 53)) {
            DoubleDouble value = mul(powerOfTenDD(b.exponent), static_cast<double>(b.twiceDigits));
            value = {value.hi / 2, value.lo / 2};
            if (negative) value = negate(value);
            if (value.hi < model().belowLimit) {
                const DoubleDouble delta = add(value, -t);
                const int sign = provenSign(residual, delta.hi, delta.lo, std::fabs(value.hi) * kBoundaryRelativeError);
                if (sign != 0) return towardsRoot * sign;
            }
        }
        countExactPath();
        mpq_class value = exactValue(b);
        if (negative) value = -value;
        return towardsRoot * rhs().decided([&](const mpq_class& H) { return exactCompare(value, H); });
    };
    return roundedRoot(g, n, negative, rootVersus);
}

Decimal chainCentreDigits(const ChainRod& rod, double t, int significant) {
    const int n = std::clamp(significant, 1, 17);
    if (t == 0 || !(std::fabs(t) >= std::numeric_limits<double>::min())) return {};
    ExactRightHandSide rhs(rod);
    const bool negative = std::signbit(t);
    countExactPath();
    const auto rootVersus = [&](Boundary b) {
        mpq_class value = exactValue(b);
        if (negative) value = -value;
        return (negative ? 1 : -1) * rhs.decided([&](const mpq_class& H) { return exactCompare(value, H); });
    };
    return roundedRoot(digitsOf(t, n), n, negative, rootVersus);
}

}  // namespace rodtemp
