#pragma once
// The model's settings a question may change: the melting point the margin
// and the warnings measure from, and a factor on the conductivity.

#include "numeric/equation/center_temperature.hpp"

namespace rodtemp {

struct ModelSettings {
    double meltingPoint = kMeltingPointCelsius;  // °C
    double conductivityFactor = 1;               // k scaled by it
};

}  // namespace rodtemp
