// The profile walk (profile.hpp).
#include "numeric/question/profile.hpp"

namespace rodtemp {

// Each call replaces last_, so a call that finds no root leaves the next one without a start.
std::optional<ProfilePoint> ProfileWalk::at(int i) {
    rod_.r = profileRadius(rod_.R, i, n_);
    last_ = exactTemperature(rod_, last_);
    if (!last_) return std::nullopt;
    return ProfilePoint{rod_.r, *last_};
}

std::vector<ProfilePoint> temperatureProfileOf(const RodPoint& rod, int n) {
    std::vector<ProfilePoint> profile;
    // Returning here also keeps profileRadius from dividing by n = 0.
    if (n < 1) return profile;
    ProfileWalk walk(rod, n);
    for (int i = 0; i <= n; ++i) {
        const std::optional<ProfilePoint> point = walk.at(i);
        // One failed point drops those already collected: callers get n + 1 points or none.
        if (!point) return {};
        // Memory is reserved only once the centre is found, so an unsolvable rod allocates
        // nothing.
        if (i == 0) profile.reserve(static_cast<std::size_t>(n) + 1);
        profile.push_back(*point);
    }
    return profile;
}

std::vector<ProfilePoint> temperatureProfile(double q, double R, double Ts, int n) {
    return temperatureProfileOf({q, R, Ts}, n);
}

std::vector<ProfilePoint> temperatureProfileFromLinearPower(double linearPower, double R, double Ts, int n) {
    return temperatureProfileOf({linearPower, R, Ts, 0, true}, n);
}

}  // namespace rodtemp
