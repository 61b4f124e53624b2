// What each rod of the arrays gives on its own: its centre temperature,
// why it has none, the four roots of its quartic.
#include <algorithm>
#include <array>
#include <complex>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "arrays.hpp"
#include "functions.hpp"
#include "loops.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/domain.hpp"
#include "numeric/vectors/center_temperatures.hpp"

namespace rodtemp::python {

double centerTemperatureOrNaN(double q, double R, double Ts, bool linearPower, double s) {
    std::optional<double> T;
    if (s != 1) {
        T = rodtemp::exactTemperature({q, R, Ts, 0, linearPower, s});
    } else {
        T = linearPower ? rodtemp::centerTemperatureFromLinearPower(q, R, Ts) : rodtemp::centerTemperature(q, R, Ts);
    }
    return T.value_or(std::numeric_limits<double>::quiet_NaN());
}

namespace {

// Rods the vector path takes at a time from inputs that are not laid out
// as it reads them, copied into arrays on the stack.
constexpr Index kRodsPerCopy = 1024;

// The centre temperatures of a volumetric source into result[0, count):
// centerTemperatures on the inputs where they lie when each is a float64
// array of the broadcast shape, and otherwise on copies, a thousand rods at
// a time.
void volumetricCenterTemperatures(const Broadcast& b, unsigned threads, double* result) {
    const bool inPlace = contiguous(b, b.operands[0]) && contiguous(b, b.operands[1]) && contiguous(b, b.operands[2]);
    forEachPiece(b.count, threads, [&](Index begin, Index end) {
        if (inPlace) {
            const auto at = [&](std::size_t k) {
                return std::span(reinterpret_cast<const double*>(b.operands[k].data) + begin,
                                 static_cast<std::size_t>(end - begin));
            };
            rodtemp::centerTemperatures(at(0), at(1), at(2), std::span(result + begin, result + end));
            return;
        }
        std::array<double, kRodsPerCopy> q, R, Ts;
        for (Index first = begin; first < end; first += kRodsPerCopy) {
            const Index last = std::min(end, first + kRodsPerCopy);
            forRange(b, first, last, [&](Index i, double qi, double Ri, double Tsi) {
                q[static_cast<std::size_t>(i - first)] = qi;
                R[static_cast<std::size_t>(i - first)] = Ri;
                Ts[static_cast<std::size_t>(i - first)] = Tsi;
            });
            const auto n = static_cast<std::size_t>(last - first);
            rodtemp::centerTemperatures(std::span(q).first(n), std::span(R).first(n), std::span(Ts).first(n),
                                        std::span(result + first, n));
        }
    });
}

}  // namespace

py::object centerTemperature(py::handle qs, py::handle Rs, py::handle Tss, bool linearPower,
                             std::optional<long long> threads, double factor, py::handle outArgument) {
    const unsigned threadsToUse = threadCount(threads);
    const double s = conductivityFactor(factor, "center_temperature");
    const bool withOut = !outArgument.is_none();
    const auto q = plainNumber(qs), R = plainNumber(Rs), Ts = plainNumber(Tss);
    if (q && R && Ts && !withOut) return py::float_(centerTemperatureOrNaN(*q, *R, *Ts, linearPower, s));

    const Inputs in = readInputs(qs, Rs, Tss, "center_temperature");
    py::array out = withOut ? outputArray(outArgument, in.layout.shape, "center_temperature")
                            : py::array_t<double>(in.layout.shape);
    // Into `out` itself, or into a fresh array copied there after.
    py::array target = !withOut || writesInPlace(out, in) ? out : py::array_t<double>(in.layout.shape);
    double* result = static_cast<double*>(target.mutable_data());
    // The vector path takes volumetric rods with the model's own conductivity.
    if (linearPower || s != 1) {
        forEachRod(in.layout, threadsToUse, [&](Index i, double q, double R, double Ts) {
            result[i] = centerTemperatureOrNaN(q, R, Ts, linearPower, s);
        });
    } else {
        volumetricCenterTemperatures(in.layout, threadsToUse, result);
    }
    if (!target.is(out)) py::module_::import("numpy").attr("copyto")(out, target);
    if (withOut) return out;
    if (in.layout.scalar) return py::float_(result[0]);
    return out;
}

py::array roots(py::handle qs, py::handle Rs, py::handle Tss, bool linearPower, std::optional<long long> threads) {
    const unsigned threadsToUse = threadCount(threads);
    const Inputs in = readInputs(qs, Rs, Tss, "roots");
    Shape shape = in.layout.shape;
    shape.push_back(4);
    py::array_t<std::complex<double>> out(shape);
    // numpy's complex128 is two doubles, real part first, as std::complex.
    double* result = reinterpret_cast<double*>(out.mutable_data());
    forEachRod(in.layout, threadsToUse, [&](Index i, double q, double R, double Ts) {
        if (linearPower) q = rodtemp::volumetricPower(q, R);
        const rodtemp::Roots found = rodtemp::centerTemperatureRoots(q, R, Ts);
        for (std::size_t j = 0; j < found.size(); ++j) {
            result[8 * i + 2 * j] = found[j].re;
            result[8 * i + 2 * j + 1] = found[j].im;
        }
    });
    return out;
}

py::object reasons(py::handle qs, py::handle Rs, py::handle Tss, bool linearPower, std::optional<long long> threads,
                   double factor) {
    const unsigned threadsToUse = threadCount(threads);
    const double s = conductivityFactor(factor, "reason");
    const Inputs in = readInputs(qs, Rs, Tss, "reason");
    py::array_t<std::int8_t> out(in.layout.shape);
    std::int8_t* result = out.mutable_data();
    forEachRod(in.layout, threadsToUse, [&](Index i, double q, double R, double Ts) {
        result[i] = static_cast<std::int8_t>(rodtemp::noSolutionReason(q, R, Ts, linearPower, s));
    });
    if (in.layout.scalar) return py::int_(result[0]);
    return out;
}

}  // namespace rodtemp::python
