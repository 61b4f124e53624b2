#pragma once
// The solver compiled a second time with its root function renamed (see
// CMakeLists.txt), so a benchmark can record the radicands of a real solve.

#include <vector>

#include "numeric/equation/ferrari.hpp"

namespace rodtemp {

struct Radicand {
    Complex x;
    double n;
};

// Every sqrtn call of the probe solver is appended here, then computed.
inline std::vector<Radicand>* probeRecord = nullptr;
Complex probeSqrtn(Complex x, double n);
void probeFerrari(Roots& x, Complex a, Complex b, Complex c, Complex d, Complex e);

}  // namespace rodtemp
