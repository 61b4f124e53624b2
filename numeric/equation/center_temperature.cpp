/*
 * Evaluates the quartic F(T) and finds a rod's centre temperature through its closed-form roots.
 * The rod's q, R and Ts are folded into one right-hand side h, and Ferrari solves F(T) − h = 0.
 * The physical root is then picked by its imaginary part and handed to exactTemperature together
 * with the rod's own inputs.
 */
#include "numeric/equation/center_temperature.hpp"

#include <cmath>
#include <numbers>
#include <utility>

#include "numeric/equation/temperature_polynomial.hpp"

namespace rodtemp {

namespace poly = polynomial;

double conductivityIntegral(double T) { return (((poly::a * T + poly::b) * T + poly::c) * T + poly::d) * T; }

double conductivityIntegralSlope(double T) { return ((4 * poly::a * T + 3 * poly::b) * T + 2 * poly::c) * T + poly::d; }

double conductorLimitIntegral() {
    static const double limit = conductivityIntegral(conductorLimitTemperature());
    return limit;
}

double centerRightHandSide(double q, double R, double Ts) {
    // Each term is subtracted or added as its sign says, in this order: the
    // pinned roots depend on it.
    return (((std::pow(R, 2) * q - std::pow(Ts, 4) * -poly::a) + std::pow(Ts, 3) * poly::b) -
            std::pow(Ts, 2) * -poly::c) +
           Ts * poly::d;
}

Roots temperatureRootsFor(double h) {
    Roots roots{};
    // F has no constant term, so −h alone fills that place.
    Ferrari(roots, Complex(poly::a, 0), Complex(poly::b, 0), Complex(poly::c, 0), Complex(poly::d, 0), Complex(-h, 0));
    return roots;
}

Roots centerTemperatureRoots(double q, double R, double Ts) {
    return temperatureRootsFor(centerRightHandSide(q, R, Ts));
}

double smallerOfTheRealPair(const Roots& roots) {
    int first = 0;
    int second = 1;
    auto imag = [&](int i) { return std::fabs(roots[i].im); };
    if (imag(second) < imag(first)) std::swap(first, second);
    // `first` and `second` stay ordered by |im|, so a newcomer that beats `first` pushes it down
    // to `second`. With |im| of 3, 0, 3, 0 the swap gives roots 1 and 0, and i = 3 then replaces
    // root 0.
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

std::optional<double> centerTemperatureFromRoots(double q, double R, double Ts) {
    return exactTemperature({q, R, Ts}, smallerOfTheRealPair(centerTemperatureRoots(q, R, Ts)));
}

double volumetricPower(double linearPower, double R) { return linearPower / (std::numbers::pi * (R * R)); }

}  // namespace rodtemp
