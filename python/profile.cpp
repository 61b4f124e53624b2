// One rod's temperature from the axis to the surface, as rodtemp-cli --profile.
#include <string>
#include <vector>

#include "answer/reason_text.hpp"
#include "arrays.hpp"
#include "functions.hpp"
#include "numeric/question/domain.hpp"
#include "numeric/question/profile.hpp"

namespace rodtemp::python {

namespace {

// As rodtemp-cli --profile.
constexpr long long kMaxProfileIntervals = 10'000'000;

}  // namespace

py::tuple profile(double q, double R, double Ts, long long n, bool linearPower, double factor) {
    const double s = conductivityFactor(factor, "profile");
    // Checked while n is still a long long, so the later cast to int cannot lose digits: the
    // largest n allowed, 10000000, fits.
    if (n < 1 || n > kMaxProfileIntervals) {
        throw py::value_error("profile(): n must be from 1 to " + std::to_string(kMaxProfileIntervals) +
                              " (the profile has n + 1 points), got " + std::to_string(n));
    }
    // As rodtemp-cli --profile: a usage error, not a rod without a solution.
    if (R == 0) throw py::value_error("profile(): R = 0 m, and a rod without a radius has no profile");
    // Declared outside the block so the points outlive it. Inside, the GIL is released and nothing
    // may touch a Python object; the arrays below are created once it is held again.
    std::vector<rodtemp::ProfilePoint> points;
    {
        py::gil_scoped_release release;
        points = rodtemp::temperatureProfileOf({q, R, Ts, 0, linearPower, s}, static_cast<int>(n));
    }
    // No points means the rod has no solution. The reason is worked out just then, from the same
    // inputs, to word the error.
    if (points.empty()) {
        const rodtemp::NoSolutionReason reason = rodtemp::noSolutionReason(q, R, Ts, linearPower, s);
        throw py::value_error("profile(): " + rodtemp::noSolutionText(reason, {q, R, Ts, linearPower, s}));
    }
    // Sized from the points themselves: n = 2 gives three radii and three temperatures.
    const auto size = static_cast<Index>(points.size());
    py::array_t<double> r(size), T(size);
    double* rOut = r.mutable_data();
    double* TOut = T.mutable_data();
    for (const rodtemp::ProfilePoint& point : points) {
        *rOut++ = point.r;
        *TOut++ = point.T;
    }
    return py::make_tuple(r, T);
}

}  // namespace rodtemp::python
