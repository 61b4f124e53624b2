// π bracketed by Machin's formula in GMP's integers (pi_bracket.hpp).

#include "numeric/exact/pi_bracket.hpp"

namespace rodtemp::detail {

namespace {
// 2^p·arctan(1/x) within ±(2·terms + 1), by the alternating series with
// floor divisions: floor(floor(n/a)/b) = floor(n/(a·b)), so each power
// 2^p/x^(2k+1) is exact to below 1, and its term, divided by 2k + 1, to
// below 2. The series stops at the first power that is 0; what it leaves
// out alternates and falls, so it is below the next term, below 1.
mpz_class scaledArctanOfInverse(unsigned long x, unsigned long p, mpz_class& error) {
    mpz_class power = mpz_class(1) << p;
    power /= x;
    const unsigned long square = x * x;
    mpz_class sum = 0;
    unsigned long terms = 0;
    for (unsigned long k = 0; power != 0; ++k, ++terms) {
        const mpz_class term = power / (2 * k + 1);
        if (k % 2 == 0) {
            sum += term;
        } else {
            sum -= term;
        }
        power /= square;
    }
    error = 2 * terms + 1;
    return sum;
}
}  // namespace

PiBracket piBracket(long bits) {
    // π = 16·arctan(1/5) − 4·arctan(1/239), at 40 bits beyond `bits`: the
    // error, a few hundred units for the first thousands of bits, stays
    // far below 2^40 of them.
    const unsigned long p = static_cast<unsigned long>(bits) + 40;
    mpz_class error5, error239;
    const mpz_class scaled = 16 * scaledArctanOfInverse(5, p, error5) - 4 * scaledArctanOfInverse(239, p, error239);
    const mpz_class error = 16 * error5 + 4 * error239;
    const mpz_class denominator = mpz_class(1) << p;
    PiBracket bracket{mpq_class(scaled - error, denominator), mpq_class(scaled + error, denominator)};
    bracket.low.canonicalize();
    bracket.high.canonicalize();
    return bracket;
}

}  // namespace rodtemp::detail
