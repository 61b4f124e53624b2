#pragma once
// The centre temperatures of many rods in one call, for the loops over
// arrays and CSV rows: each answer is centerTemperature's, to the bit.

#include <cstddef>
#include <span>

namespace rodtemp {

// out[i] = centerTemperature(q[i], R[i], Ts[i]), NaN where that has no
// answer. The spans have one length. Where the processor has vector
// instructions the proven fast path runs on several rods at once, and every
// rod it cannot finish there (a proof that fails, a domain in doubt, an input
// outside the usual ranges) is answered by centerTemperature itself. Returns
// how many rods that was. `out` may be one of the inputs: rod i's answer is
// written after rod i is read, and only over rod i.
std::size_t centerTemperatures(std::span<const double> q, std::span<const double> R, std::span<const double> Ts,
                               std::span<double> out);

// The same for conductivities scaled by a factor per rod: out[i] is
// exactTemperature({q[i], R[i], Ts[i], 0, false, conductivityFactor[i]}),
// the double nearest the root with the source divided by the factor, NaN
// where there is none. The spans have one length. Factors in [2^-20, 2^20] stay in the vector path,
// which divides the source as the scalar path does; the rest, and whatever
// the vector path cannot prove, go rod by rod. Returns how many rods that
// was; `out` may be one of the inputs, as above.
std::size_t centerTemperatures(std::span<const double> q, std::span<const double> R, std::span<const double> Ts,
                               std::span<const double> conductivityFactor, std::span<double> out);

// The instruction set centerTemperatures runs on in this process, such as
// "AVX2"; "scalar" where it has no vector path.
const char* centerTemperaturesTarget();

}  // namespace rodtemp
