#include "numeric/equation/ferrari.hpp"

#include <limits>
#include <numbers>

namespace rodtemp {

namespace {
// Cube roots of unity, both literal: ω̄ computed as ω·ω would round differently.
constexpr Complex kOmega{-0.5, std::numbers::sqrt3 / 2};
constexpr Complex kOmegaBar{-0.5, -(std::numbers::sqrt3 / 2)};
static_assert(std::numbers::sqrt3 / 2 == 0.8660254037844386,
              "ω's imaginary part is the literal the solver is pinned to");
// Below this squared modulus s counts as zero: the smallest positive normal.
constexpr double kDoubleRootThreshold = std::numeric_limits<double>::min();

// A root y of the resolvent cubic y³ − c·y² + (bd − 4e)·y + (4ce − b²e − d²),
// found through y = z + c/3 and Cardano's formula for z³ − 3P·z − 2Q = 0.
Complex resolventRoot(Complex b, Complex c, Complex P, Complex Q) {
    const Complex D = sqrtn(Q * Q - (P * P) * P, 2);
    const Complex U = Q + D;
    const Complex V = Q - D;
    // The larger of the two Cardano arguments keeps the cube root away from
    // cancellation; ties and NaN take U.
    Complex u = norm(V) > norm(U) ? sqrtn(V, 3) : sqrtn(U, 3);
    if (!(norm(u) > 0.0)) {
        return c / 3;
    }
    Complex v = P / u;
    // Of the three roots, take the one that makes b² + 4(y − c) largest, so
    // that s, the divisor of t below, is as far from zero as it can be.
    Complex chosen;
    double best = 0.0;
    for (int i = 0; i < 3; ++i) {
        const Complex y = (u + v) + c / 3;
        u *= kOmega;
        v *= kOmegaBar;
        const double m = norm(b * b + 4 * (y - c));
        if (i == 0 || m > best) {
            chosen = y;
            best = m;
        }
    }
    return chosen;
}
}  // namespace

void Ferrari(Roots& x, Complex a, Complex b, Complex c, Complex d, Complex e) {
    Complex k{1.0, 0.0};
    k /= a;
    b *= k;
    c *= k;
    d *= k;
    e *= k;

    const Complex P = ((c * c + 12 * e) - (3 * b) * d) / 9;
    const Complex g1 = (27 * d) * d;
    const Complex g2 = ((2 * c) * c) * c;
    const Complex g3 = ((27 * b) * b) * e;
    const Complex g4 = (72 * c) * e;
    const Complex g5 = ((9 * b) * c) * d;
    const Complex Q = ((((g1 + g2) + g3) - g4) - g5) / 54;

    const Complex y = resolventRoot(b, c, P, Q);
    const Complex s = sqrtn(b * b + 4 * (y - c), 2);

    if (!(norm(s) >= kDoubleRootThreshold)) {
        // The quartic is the square of z² + (b/2)·z + y/2.
        const Complex r = sqrtn(b * b - 8 * y, 2);
        x[0] = (-b + r) / 4;
        x[1] = (-b - r) / 4;
        return;
    }

    const Complex t = (b * y - 2 * d) / s;
    const Complex bPlusS = b + s;
    const Complex bMinusS = b - s;
    const Complex r1 = sqrtn(bPlusS * bPlusS - 8 * (y + t), 2);
    x[0] = (-bPlusS + r1) / 4;
    x[1] = (-bPlusS - r1) / 4;
    const Complex r2 = sqrtn(bMinusS * bMinusS - 8 * (y - t), 2);
    x[2] = (-bMinusS + r2) / 4;
    x[3] = (-bMinusS - r2) / 4;
}

}  // namespace rodtemp
