#pragma once
// The instruction sets centerTemperatures has a kernel for on this
// processor, and a way to run it on each in turn, for the tests and
// benchmarks that compare them. Otherwise it runs on the best, chosen at
// its first call.

#include <vector>

namespace rodtemp::detail {

// The names of the instruction sets compiled in that this processor runs,
// best first, such as "AVX3", "AVX2", …; the last runs on any processor.
// Only "scalar" where there is no vector path.
std::vector<const char*> centerTemperaturesTargets();

// From now on centerTemperatures runs on the instruction set `name` (one of
// the above) in every thread, or on the best again for nullptr. Not while
// another thread is inside centerTemperatures. False, and nothing changed,
// for a name not in the list.
bool forceCenterTemperaturesTarget(const char* name);

}  // namespace rodtemp::detail
