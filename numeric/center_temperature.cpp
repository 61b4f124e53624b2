#include "center_temperature.hpp"

#include <cmath>
#include <numbers>
#include <utility>

namespace rodtemp {

namespace {
// Coefficients of F(T) = d·T + c·T² + b·T³ + a·T⁴.
constexpr double kA = -5e-10;
constexpr double kB = 5.3e-06;
constexpr double kC = -0.01822;
constexpr double kD = 34.824;

double secondDerivative(double T) { return (12 * kA * T + 6 * kB) * T + 2 * kC; }

// Newton's method from T, stopping when a step no longer shrinks (the iterate
// then sits in the rounding noise around the root) or would pass `ceiling`.
template <class Step>
double newtonUntilStepsStopShrinking(double T, Step newtonStep, double ceiling = INFINITY) {
    double lastStep = INFINITY;
    for (int i = 0; i < 100; ++i) {
        const double step = newtonStep(T);
        if (!(std::fabs(step) < lastStep) || T - step > ceiling) break;
        T -= step;
        lastStep = std::fabs(step);
    }
    return T;
}

// The zero of F′ that ends the conductor range, by Newton's method. Beyond
// the upper inflection point of F′ (≈ 3624 °C) F′ is decreasing and concave,
// so from a start to the right of its zero the iteration converges
// monotonically; it stops the moment a step no longer shrinks.
double findConductorLimit() {
    return newtonUntilStepsStopShrinking(
        6000.0, [](double T) { return temperatureIntegralSlope(T) / secondDerivative(T); });
}
}  // namespace

double temperatureIntegral(double T) { return (((kA * T + kB) * T + kC) * T + kD) * T; }

double temperatureIntegralSlope(double T) { return ((4 * kA * T + 3 * kB) * T + 2 * kC) * T + kD; }

double conductorLimitTemperature() {
    static const double limit = findConductorLimit();
    return limit;
}

double conductorLimitIntegral() {
    static const double limit = temperatureIntegral(conductorLimitTemperature());
    return limit;
}

double centerRightHandSide(double q, double R, double Ts) {
    return (((std::pow(R, 2) * q - std::pow(Ts, 4) * 5e-10) + std::pow(Ts, 3) * 5.3e-06) -
            std::pow(Ts, 2) * 0.01822) +
           Ts * 34.824;
}

Roots temperatureRootsFor(double h) {
    Roots roots{};
    Ferrari(roots, Complex(kA, 0), Complex(kB, 0), Complex(kC, 0), Complex(kD, 0), Complex(-h, 0));
    return roots;
}

Roots centerTemperatureRoots(double q, double R, double Ts) {
    return temperatureRootsFor(centerRightHandSide(q, R, Ts));
}

// first and second index the smallest and next smallest |im| seen so far: for imaginary parts 0,
// 5, −5, 0 they end as 0 and 3, and the smaller real part of those two is returned.
double smallerOfTheRealPair(const Roots& roots) {
    int first = 0;
    int second = 1;
    auto imag = [&](int i) { return std::fabs(roots[i].im); };
    if (imag(second) < imag(first)) std::swap(first, second);
    for (int i = 2; i < 4; ++i) {
        if (imag(i) < imag(first)) {
            second = first;
            first = i;
        } else if (imag(i) < imag(second)) {
            second = i;
        }
    }
    return std::fmin(roots[first].re, roots[second].re);
}

std::optional<double> temperatureWhereIntegralIs(double h) {
    // F rises strictly on (−∞, T*], so a root below absolute zero is exactly
    // an h below F(absolute zero); testing h first also keeps the solver away
    // from right-hand sides so large that its intermediates overflow.
    if (!std::isfinite(h) || h > conductorLimitIntegral() ||
        h < temperatureIntegral(kAbsoluteZeroCelsius)) {
        return std::nullopt;
    }
    const double ferrariRoot = smallerOfTheRealPair(temperatureRootsFor(h));

    // Ferrari's root is often off by a few units in the last place; Newton on
    // the real quartic F(T) − h brings it down to the rounding noise of
    // evaluating F(T) − h in double.
    // The physical root never lies beyond T*; near h = F* the two real roots
    // merge and a step could otherwise jump to the other one.
    const double T = newtonUntilStepsStopShrinking(
        ferrariRoot, [h](double t) { return (temperatureIntegral(t) - h) / temperatureIntegralSlope(t); },
        conductorLimitTemperature());
    if (!std::isfinite(T) || T < kAbsoluteZeroCelsius) {
        return std::nullopt;
    }
    return T;
}

namespace {
bool isConductorTemperature(double T) { return T >= kAbsoluteZeroCelsius && T < conductorLimitTemperature(); }
}  // namespace

std::optional<double> centerTemperature(double q, double R, double Ts) {
    if (!isConductorTemperature(Ts)) return std::nullopt;
    return temperatureWhereIntegralIs(centerRightHandSide(q, R, Ts));
}

double volumetricPower(double linearPower, double R) {
    return linearPower / (std::numbers::pi * (R * R));
}

std::vector<ProfilePoint> temperatureProfile(double q, double R, double Ts, int n) {
    std::vector<ProfilePoint> profile;
    if (n < 1 || !isConductorTemperature(Ts)) return profile;
    const double h = centerRightHandSide(q, R, Ts);
    profile.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const double r = i == n ? R : R * i / n;
        const std::optional<double> T = temperatureWhereIntegralIs(h - q * (r * r));
        if (!T) return {};
        profile.push_back({r, *T});
    }
    return profile;
}

}  // namespace rodtemp
