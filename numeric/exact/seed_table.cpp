// Derives the constants of the model and the seed table (seed_table.hpp).

#include "numeric/exact/seed_table.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/equation/temperature_polynomial.hpp"
#include "numeric/exact/conductivity_integral.hpp"
#include "numeric/exact/exact_numbers.hpp"
#include "numeric/exact/ordered_grid.hpp"

namespace rodtemp::detail {

namespace {
namespace poly = polynomial;

// The near entries' step in s = √w.
double seedNearStep() { return std::sqrt(kSeedSplit) / (kSeedNearEntries - 1); }

double curvature(double T) { return (12 * poly::a * T + 6 * poly::b) * T + 2 * poly::c; }

double newtonRoot(double T, double target) {
    for (int i = 0; i < 60; ++i) {
        const double step = (conductivityIntegral(T) - target) / conductivityIntegralSlope(T);
        T -= step;
        if (std::fabs(step) <= 1e-13 * std::fabs(T)) break;
    }
    return T;
}

// The quintic through T at the six Chebyshev nodes of u in [−1/2, 1/2], for
// T(u) = rootAt(u) in order of u, as coefficients of powers of u.
template <class Root>
Model::SeedQuintic chebyshevQuintic(Root rootAt) {
    constexpr int n = kSeedDegree + 1;
    constexpr double pi = std::numbers::pi;
    double f[n];
    for (int i = n - 1; i >= 0; --i) f[i] = rootAt(std::cos(pi * (2 * i + 1) / (2 * n)) / 2);
    double a[n];  // Chebyshev coefficients in x = 2u
    for (int k = 0; k < n; ++k) {
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += f[i] * std::cos(k * pi * (2 * i + 1) / (2 * n));
        a[k] = (k == 0 ? 1.0 : 2.0) * sum / n;
    }
    // T₀…T₅ in powers of x, then x = 2u.
    const double x[n] = {
        a[0] - a[2] + a[4], a[1] - 3 * a[3] + 5 * a[5], 2 * a[2] - 8 * a[4], 4 * a[3] - 20 * a[5], 8 * a[4], 16 * a[5]};
    Model::SeedQuintic q{};
    for (int i = 0; i < n; ++i) q.c[i] = std::ldexp(x[i], i);
    return q;
}
}  // namespace

const mpq_class& absoluteZeroExact() {
    static const mpq_class zero = [] {
        mpq_class x(-27315, 100);
        x.canonicalize();
        return x;
    }();
    return zero;
}

const mpq_class& zeroIntegralExact() {
    static const mpq_class integral = scaledIntegralExact(absoluteZeroExact());
    return integral;
}

void completeModel(Model& m) {
    m.aboveLimit = nextUp(m.belowLimit);
    m.limitIntegral = scaledIntegralDoubleDouble(m.belowLimit);
    m.limitIntegralError = kRelativeBound * scaledIntegralMagnitude(m.belowLimit) + kLimitIntegralSlack;
    m.zeroIntegralError = std::fabs(m.zeroIntegralDD.hi) * kZeroIntegralRelativeError;
    m.lowestKeyBelow = nextDown(kAbsoluteZeroCelsius);
    m.seedNearScale = 1 / seedNearStep();
}

[[gnu::noinline]] Model buildModel() {
    Model m;
    // T* to the double: the sign of F′ at doubles is exact in rationals.
    double x = 5004.5;
    for (int i = 0; i < 100; ++i) x -= conductivityIntegralSlope(x) / curvature(x);
    while (sgn(scaledSlopeExact(exactly(x))) <= 0) x = nextDown(x);
    while (sgn(scaledSlopeExact(exactly(nextUp(x)))) > 0) x = nextUp(x);
    m.belowLimit = x;
    m.limitMidpointBelowLimit = sgn(scaledSlopeExact((exactly(x) + exactly(nextUp(x))) / 2)) > 0;
    m.zeroIntegralDD = toDoubleDouble(zeroIntegralExact());
    completeModel(m);

    // The nodes in °C units; each root starts from the one before, and the
    // first from T ≈ T* + s·dT/ds, on either side of T* (s < 0 continues T(s)
    // through s = 0, to the root above T*).
    const double Fstar = m.limitIntegral.hi * 1e-10;
    const double nearStep = seedNearStep();
    const double startSlope = -std::sqrt(2 / std::fabs(curvature(m.belowLimit))) * 1e-5;  // dT/ds
    double T = m.belowLimit + startSlope * (-nearStep / 2);
    for (int j = 0; j < kSeedNearEntries; ++j) {
        m.seed[j] = chebyshevQuintic([&](double u) {
            const double s = (j + u) * nearStep;
            if (j == 0) T = m.belowLimit + startSlope * s;
            return T = newtonRoot(T, Fstar - s * s * 1e-10);
        });
    }
    for (int j = kSeedNearEntries; j < kSeedEntries; ++j) {
        m.seed[j] =
            chebyshevQuintic([&](double u) { return T = newtonRoot(T, Fstar - (j - 1 + u) / kSeedFarScale * 1e-10); });
    }
    return m;
}

Model storedModel() {
    Model m;
    m.belowLimit = kStoredDecisions.belowLimit;
    m.limitMidpointBelowLimit = kStoredDecisions.limitMidpointBelowLimit;
    m.zeroIntegralDD = kStoredDecisions.zeroIntegralDD;
    completeModel(m);
    // A table of another shape than the model's (a change the writer has not
    // followed yet, which StoredSeedTable reports) fills what it can, and
    // the rest of the entries start Newton's method from 0 °C: slower, never
    // another answer.
    constexpr std::size_t kCoefficients = kSeedDegree + 1;
    const std::size_t stored = std::min(kStoredSeedCoefficients.size(), kSeedEntries * kCoefficients);
    for (std::size_t i = 0; i < stored; ++i)
        m.seed[i / kCoefficients].c[i % kCoefficients] = kStoredSeedCoefficients[i];
    return m;
}

}  // namespace rodtemp::detail
