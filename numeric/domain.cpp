// The domain rules in the order a reader checks them: the inputs, the
// surface, then where the source would take the centre.
#include "domain.hpp"

#include <cmath>

#include "center_temperature.hpp"

namespace rodtemp {

NoSolutionReason noSolutionReason(double q, double R, double Ts, bool linearPower) {
    if (!std::isfinite(q) || !std::isfinite(R) || !std::isfinite(Ts)) return NoSolutionReason::notFinite;
    if (R < 0) return NoSolutionReason::negativeRadius;
    if (linearPower && R == 0) return NoSolutionReason::noRadius;
    // With no source the answer is T_s itself, wherever T_s is inside.
    if (!centerTemperature(0, 0, Ts)) {
        return Ts < 0 ? NoSolutionReason::surfaceBelowAbsoluteZero : NoSolutionReason::surfaceBeyondConductor;
    }
    if (centerTemperature(linearPower ? volumetricPower(q, R) : q, R, Ts)) return NoSolutionReason::none;
    // With the surface inside, only the source term can leave the range: a
    // source pushes F(T_c) up past F*, a sink down past F(−273.15).
    return q > 0 ? NoSolutionReason::centreBeyondConductor : NoSolutionReason::centreBelowAbsoluteZero;
}

}  // namespace rodtemp
