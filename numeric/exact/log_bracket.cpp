// ln y bracketed by the series of atanh in GMP's integers (log_bracket.hpp).

#include "numeric/exact/log_bracket.hpp"

#include <cstdlib>

namespace rodtemp::detail {

namespace {
// 2^p·atanh(a/b) for 0 ≤ a/b ≤ 1/3, within ±(2·terms + 1): the series
// Σ z^(2k+1)/(2k+1) with floor divisions, each power 2^p·(a/b)^(2k+1) exact
// to below 1 (floor(floor(n·a/b)·a²/b²) loses below 1 each step, and the
// error carried is scaled down by z² ≤ 1/9 before the next), each term to
// below 3. It stops at the first power that is 0; what it leaves out is a
// sum of positive terms each at most 1/9 of the one before, below 1.
mpz_class scaledAtanh(const mpz_class& a, const mpz_class& b, unsigned long p, mpz_class& error) {
    mpz_class power = (mpz_class(1) << p) * a / b;
    const mpz_class a2 = a * a, b2 = b * b;
    mpz_class sum = 0;
    unsigned long terms = 0;
    for (unsigned long k = 0; power != 0; ++k, ++terms) {
        sum += power / (2 * k + 1);
        power = power * a2 / b2;
    }
    error = 3 * terms + 2;
    return sum;
}

// 2^p·ln(x) for a rational x in [1, 2], within ±error.
mpz_class scaledLog(const mpq_class& x, unsigned long p, mpz_class& error) {
    // z = (x − 1)/(x + 1) ≤ 1/3.
    const mpz_class num = x.get_num(), den = x.get_den();
    mpz_class sum = scaledAtanh(num - den, num + den, p, error);
    error *= 2;
    return 2 * sum;
}
}  // namespace

LogBracket logBracket(const mpq_class& y, long bits) {
    // y = 2^e·m with m in [1, 2): e from the sizes of numerator and
    // denominator, then one step either way.
    const long e0 = static_cast<long>(mpz_sizeinbase(y.get_num().get_mpz_t(), 2)) -
                    static_cast<long>(mpz_sizeinbase(y.get_den().get_mpz_t(), 2));
    mpq_class m = y;
    if (e0 > 0) m /= mpq_class(mpz_class(1) << e0);
    if (e0 < 0) m *= mpq_class(mpz_class(1) << -e0);
    long e = e0;
    while (m >= 2) {
        m /= 2;
        ++e;
    }
    while (m < 1) {
        m *= 2;
        --e;
    }
    // At 40 bits beyond `bits` and beyond |e|'s size, so that e·ln 2's error
    // stays below 2^-bits as well.
    const unsigned long p =
        static_cast<unsigned long>(bits) + 40 + mpz_sizeinbase(mpz_class(std::labs(e) + 1).get_mpz_t(), 2);
    mpz_class errorM, error2;
    const mpz_class logM = scaledLog(m, p, errorM);
    const mpz_class log2 = scaledLog(mpq_class(2), p, error2);
    const mpz_class scaled = logM + e * log2;
    const mpz_class error = errorM + std::labs(e) * error2;
    const mpz_class denominator = mpz_class(1) << p;
    LogBracket bracket{mpq_class(scaled - error, denominator), mpq_class(scaled + error, denominator)};
    bracket.low.canonicalize();
    bracket.high.canonicalize();
    return bracket;
}

}  // namespace rodtemp::detail
