// Rounding exact rationals to doubles (nearest_double.hpp). mpq_get_d
// truncates, and its handling of subnormals is left to the system, so the
// rounding is done here in integers.

#include "numeric/exact/nearest_double.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/exact/exact_numbers.hpp"
#include "numeric/exact/ordered_grid.hpp"

namespace rodtemp::detail {

namespace {
// ⌊log₂ a⌋ for a > 0.
long floorLog2(const mpq_class& a) {
    const long e = static_cast<long>(mpz_sizeinbase(a.get_num_mpz_t(), 2)) -
                   static_cast<long>(mpz_sizeinbase(a.get_den_mpz_t(), 2));
    // a lies in (2^(e−1), 2^(e+1)).
    mpq_class power(1);
    if (e >= 0) {
        mpq_mul_2exp(power.get_mpq_t(), power.get_mpq_t(), static_cast<mp_bitcnt_t>(e));
    } else {
        mpq_div_2exp(power.get_mpq_t(), power.get_mpq_t(), static_cast<mp_bitcnt_t>(-e));
    }
    return a >= power ? e : e - 1;
}
}  // namespace

double nearestDouble(const mpq_class& x) {
    const int sign = sgn(x);
    if (sign == 0) return 0.0;
    const mpq_class a = abs(x);
    const long e = floorLog2(a);
    if (e > 1024) return sign * std::numeric_limits<double>::infinity();
    if (e < -1080) return sign * 0.0;
    // a·2^k has 53 bits before the point (fewer below the normal range,
    // where the quantum stays 2^-1074): m = ⌊a·2^k⌋, rounded by the rest.
    const long k = 52 - std::max(e, -1022L);
    mpz_class numerator = a.get_num(), denominator = a.get_den();
    if (k >= 0) {
        mpz_mul_2exp(numerator.get_mpz_t(), numerator.get_mpz_t(), static_cast<mp_bitcnt_t>(k));
    } else {
        mpz_mul_2exp(denominator.get_mpz_t(), denominator.get_mpz_t(), static_cast<mp_bitcnt_t>(-k));
    }
    mpz_class m, rest;
    mpz_tdiv_qr(m.get_mpz_t(), rest.get_mpz_t(), numerator.get_mpz_t(), denominator.get_mpz_t());
    const int half = cmp(2 * rest, denominator);
    if (half > 0 || (half == 0 && mpz_odd_p(m.get_mpz_t()))) ++m;
    // m ≤ 2^53 is a double exactly; the scaling is exact or overflows.
    return sign * std::ldexp(m.get_d(), static_cast<int>(-k));
}

double nearestSquareRoot(const mpq_class& x) {
    if (sgn(x) <= 0) return 0.0;
    // A start within a few ulps, from x scaled by an even power of two into
    // [1, 4): neither x nor its root need be within range of a double.
    const long e = floorLog2(x);
    if (e >= 2048) return std::numeric_limits<double>::infinity();
    const long half = (e >= 0 ? e : e - 1) / 2;
    mpq_class scaled = x;
    if (half >= 0) {
        mpq_div_2exp(scaled.get_mpq_t(), scaled.get_mpq_t(), static_cast<mp_bitcnt_t>(2 * half));
    } else {
        mpq_mul_2exp(scaled.get_mpq_t(), scaled.get_mpq_t(), static_cast<mp_bitcnt_t>(-2 * half));
    }
    double t = std::ldexp(std::sqrt(scaled.get_d()), static_cast<int>(half));
    constexpr double largest = std::numeric_limits<double>::max();
    // Beyond the midpoint between the largest double and 2^1024, ∞.
    const mpq_class overflow = (exactly(largest) + exactly(std::ldexp(1.0, 1023)) * 2) / 2;
    if (x >= overflow * overflow) return std::numeric_limits<double>::infinity();
    if (!(t <= largest)) t = largest;
    // Up while the midpoint above t lies below √x (or on it, t odd), then
    // down likewise: the signs of m² − x decide, exactly.
    while (t < largest) {
        const double up = nextUp(t);
        const mpq_class m = (exactly(t) + exactly(up)) / 2;
        const int c = cmp(m * m, x);
        if (c > 0 || (c == 0 && isEven(t))) break;
        t = up;
    }
    while (t > 0) {
        const double down = nextDown(t);
        const mpq_class m = (exactly(t) + exactly(down)) / 2;
        const int c = cmp(m * m, x);
        if (c < 0 || (c == 0 && isEven(t))) break;
        t = down;
    }
    return t;
}

namespace {
mpz_class powerOfTen(long e) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(e));
    return p;
}
// y·10^k, exactly.
mpq_class timesPowerOfTen(const mpq_class& y, long k) {
    return k >= 0 ? mpq_class(y * powerOfTen(k)) : mpq_class(y / powerOfTen(-k));
}

// The integer nearest √y for a rational y ≥ 0, ties to even.
mpz_class nearestIntegerRoot(const mpq_class& y) {
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), y.get_num_mpz_t(), y.get_den_mpz_t());
    mpz_class n;
    mpz_sqrt(n.get_mpz_t(), whole.get_mpz_t());  // ⌊√⌊y⌋⌋ = ⌊√y⌋
    const mpq_class half = mpq_class(n) + mpq_class(1, 2);
    const int c = cmp(y, half * half);
    if (c > 0 || (c == 0 && mpz_odd_p(n.get_mpz_t()))) ++n;
    return n;
}
mpz_class nearestInteger(const mpq_class& y) {
    mpz_class n, rest;
    mpz_fdiv_qr(n.get_mpz_t(), rest.get_mpz_t(), y.get_num_mpz_t(), y.get_den_mpz_t());
    const int c = cmp(2 * rest, y.get_den());
    if (c > 0 || (c == 0 && mpz_odd_p(n.get_mpz_t()))) ++n;
    return n;
}

// The digits of a positive value v = x (or √x): the exponent k for which
// v·10^k has `significant` digits before the point, found from a guess by
// comparing with powers of ten, then the rounding of v·10^k.
Decimal decimalOf(const mpq_class& x, int significant, bool root) {
    const mpz_class low = powerOfTen(significant - 1), high = powerOfTen(significant);
    // v·10^k compared with a power of ten p: v·10^k < p ⇔ x·10^(2k) < p² for a root.
    auto scaled = [&](long k) { return root ? timesPowerOfTen(x, 2 * k) : timesPowerOfTen(x, k); };
    auto below = [&](long k, const mpz_class& p) { return scaled(k) < (root ? mpq_class(p * p) : mpq_class(p)); };
    const double log10v = static_cast<double>(floorLog2(x)) * 0.30102999566398120 / (root ? 2 : 1);
    long k = significant - 1 - static_cast<long>(std::floor(log10v));
    while (below(k, low)) ++k;
    while (!below(k, high)) --k;
    mpz_class digits = root ? nearestIntegerRoot(scaled(k)) : nearestInteger(scaled(k));
    if (digits == high) {
        digits = low;
        --k;
    }
    // Below 10^17: one 64-bit word, whatever the width of long.
    std::uint64_t word = 0;
    mpz_export(&word, nullptr, -1, sizeof word, 0, 0, digits.get_mpz_t());
    return {false, word, static_cast<int>(-k)};
}
}  // namespace

Decimal nearestDecimal(const mpq_class& x, int significant) {
    if (sgn(x) == 0) return {};
    Decimal d = decimalOf(abs(x), significant, false);
    d.negative = sgn(x) < 0;
    return d;
}

Decimal nearestDecimalOfSquareRoot(const mpq_class& x, int significant) {
    if (sgn(x) <= 0) return {};
    return decimalOf(x, significant, true);
}

}  // namespace rodtemp::detail
