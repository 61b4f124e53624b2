#pragma once
// The radial temperature profile of a rod: the one walk from the axis to
// the surface that every front end takes, point by point or whole.

#include <optional>
#include <vector>

#include "numeric/exact/exact_temperature.hpp"

namespace rodtemp {

struct ProfilePoint {
    double r;  // m from the axis
    double T;  // °C
};

// The radius of point i of a profile of n intervals: R·i/n, and R itself at
// i = n, so that the last point is the surface to the bit.
inline double profileRadius(double R, int i, int n) { return i == n ? R : R * i / n; }

// A profile of n intervals walked outwards in constant memory. Point i
// lies at profileRadius(R, i, n), and its temperature is the double nearest
// the exact root there (the centre to the bit that of the centre-temperature
// functions, the surface T_s), found from the point asked for before it:
// between the centre and the surface the right-hand side lies between
// theirs, so every radius has its root, and the last one is a close start.
class ProfileWalk {
public:
    // `rod.r` is ignored; a linear heat rate as in RodPoint.
    ProfileWalk(const RodPoint& rod, int n) : rod_(rod), n_(n) {}

    // Point i, for i from 0 to n, increasing from call to call (points may
    // be skipped); none when the rod has no physical solution.
    std::optional<ProfilePoint> at(int i);

private:
    RodPoint rod_;
    int n_;
    std::optional<double> last_;
};

// The whole profile of any rod (a linear heat rate, a conductivity factor)
// at n + 1 points; empty as below.
std::vector<ProfilePoint> temperatureProfileOf(const RodPoint& rod, int n);

// The whole profile at n + 1 points. Empty when the centre has no physical
// solution, or when n < 1.
std::vector<ProfilePoint> temperatureProfile(double q, double R, double Ts, int n);

// The same for a rod with linear heat rate q′ (W/m): F(T) = F(T_s) +
// q′/π·(1 − r²/R²), the centre to the bit that of
// centerTemperatureFromLinearPower.
std::vector<ProfilePoint> temperatureProfileFromLinearPower(double linearPower, double R, double Ts, int n);

}  // namespace rodtemp
