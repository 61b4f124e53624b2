// Rods whose settings vary with them: a conductivity factor (and, for the
// power to melt, a melting point) given as an array and broadcast with the
// inputs, each rod answered with its own. A setting outside its range makes
// that rod's answer NaN, as any other input would, rather than the call's
// error that one setting for every rod is.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "arrays.hpp"
#include "functions.hpp"
#include "loops.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/question/domain.hpp"
#include "numeric/question/question.hpp"
#include "numeric/question/unknowns.hpp"
#include "numeric/vectors/center_temperatures.hpp"

namespace rodtemp::python {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The inputs as float64 arrays of their broadcast shape, each in C order, so
// that element i of every one is at data()[i]. Broadcast inputs are copied
// out to that shape: a setting per rod is worth the memory of one array.
struct Aligned {
    // In the order the values were given to aligned(), which is how the functions below index
    // them.
    std::vector<py::array_t<double>> arrays;
    Shape shape;
    bool scalar = true;
    // The product of the extents. It stays 1 for shape (), so a scalar call still computes
    // result[0], and becomes 0 when an extent is 0.
    Index count = 1;

    // A view, not a copy, valid as long as this object lives. Elements 1000 to 1500 give 500
    // doubles starting at the 1000th.
    std::span<const double> span(std::size_t k, Index begin, Index end) const {
        return {arrays[k].data() + begin, static_cast<std::size_t>(end - begin)};
    }
};

// `names` as messages list them ("q, R, Ts and conductivity_factor").
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // k == 0 is tested first, so a lone name gets no "and".
        text += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
    }
    return text;
}

// Converts the inputs, finds their common shape, then expands each to it. values and names are
// matched by index. It calls numpy, so it must run with the GIL held, before the loops start.
Aligned aligned(const std::vector<py::handle>& values, const std::vector<std::string>& names, const char* function) {
    std::vector<py::array> read;
    // All inputs are converted before any shapes are compared, so a value that cannot be read is
    // reported under its own name first.
    for (std::size_t k = 0; k < values.size(); ++k) read.push_back(realArray(values[k], function, names[k].c_str()));
    Aligned result;
    result.shape = broadcastShape(read, function, listed(names));
    // Taken from the broadcast shape, not from the arrays below: ascontiguousarray turns a
    // zero-dimensional input into one of shape (1,).
    result.scalar = result.shape.empty();
    for (const Index extent : result.shape) result.count *= extent;
    const py::module_ numpy = py::module_::import("numpy");
    py::tuple shape(result.shape.size());
    for (std::size_t d = 0; d < result.shape.size(); ++d) shape[d] = result.shape[d];
    for (const py::array& array : read) {
        // broadcast_to repeats elements through zero strides without storing them, so shape (3,)
        // seen as (2, 3) still has three doubles in memory and data()[5] would lie beyond them.
        // ascontiguousarray writes the six out in C order; an input that already has that layout
        // is not copied.
        result.arrays.push_back(py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(
            numpy.attr("ascontiguousarray")(numpy.attr("broadcast_to")(array, shape))));
    }
    return result;
}

}  // namespace

py::object centerTemperatureBySettings(py::handle q, py::handle R, py::handle Ts, py::handle factor, bool linearPower,
                                       std::optional<long long> threads) {
    const unsigned threadsToUse = threadCount(threads);
    const Aligned in = aligned({q, R, Ts, factor}, {"q", "R", "Ts", "conductivity_factor"}, "center_temperature");
    py::array_t<double> out(in.shape);
    double* result = out.mutable_data();
    forEachPiece(in.count, threadsToUse, [&](Index begin, Index end) {
        // Volumetric rods go to the vector path a whole piece at a time. The aligned arrays are
        // contiguous, so the spans are read where they lie, with the factors as a fourth input.
        if (!linearPower) {
            rodtemp::centerTemperatures(in.span(0, begin, end), in.span(1, begin, end), in.span(2, begin, end),
                                        in.span(3, begin, end),
                                        std::span(result + begin, static_cast<std::size_t>(end - begin)));
            return;
        }
        for (Index i = begin; i < end; ++i) {
            // With linearPower set, q holds the power per length. These rods are solved one by
            // one, each with its own factor.
            const RodPoint rod{.q = in.arrays[0].data()[i],
                               .R = in.arrays[1].data()[i],
                               .Ts = in.arrays[2].data()[i],
                               .linearPower = true,
                               .conductivityFactor = in.arrays[3].data()[i]};
            result[i] = rodtemp::exactTemperature(rod).value_or(kNaN);
        }
    });
    // Scalar inputs give a Python float rather than a zero-dimensional array.
    if (in.scalar) return py::float_(result[0]);
    return out;
}

py::object reasonsBySettings(py::handle q, py::handle R, py::handle Ts, py::handle factor, bool linearPower,
                             std::optional<long long> threads) {
    const unsigned threadsToUse = threadCount(threads);
    const Aligned in = aligned({q, R, Ts, factor}, {"q", "R", "Ts", "conductivity_factor"}, "reason");
    py::array_t<std::int8_t> out(in.shape);
    std::int8_t* result = out.mutable_data();
    // Pointers are taken before the loop, so the threads handle plain doubles and no Python
    // objects; `in` keeps the memory alive until the return.
    const double *qs = in.arrays[0].data(), *Rs = in.arrays[1].data(), *Tss = in.arrays[2].data(),
                 *ss = in.arrays[3].data();
    forEachPiece(in.count, threadsToUse, [&](Index begin, Index end) {
        for (Index i = begin; i < end; ++i) {
            // The factor is passed on unchecked, so the reason is found from the same value the
            // rod was given.
            result[i] = static_cast<std::int8_t>(rodtemp::noSolutionReason(qs[i], Rs[i], Tss[i], linearPower, ss[i]));
        }
    });
    if (in.scalar) return py::int_(result[0]);
    return out;
}

py::object solveBySettings(const std::string& find, const std::vector<std::string>& knowns, py::handle a, py::handle b,
                           py::handle c, py::handle factor, std::optional<long long> threads) {
    const unsigned threadsToUse = threadCount(threads);
    // find and knowns must come from question(), as for solveQuestion: the lookups are
    // dereferenced untested.
    const rodtemp::Unknown unknown = *rodtemp::quantityNamed(find);
    std::vector<std::string> names = knowns;
    // Pads two knowns to three names, so that names line up with a, b, c and factor. Without it
    // conductivity_factor would label c, and the factor would have no name.
    if (names.size() == 2) names.push_back("the third known");
    names.push_back("conductivity_factor");
    const Aligned in = aligned({a, b, c, factor}, names, "solve");
    rodtemp::Question asked;
    asked.find = unknown;
    std::array<std::size_t, 3> slot{};
    // Runs over knowns, not names, since the padded list also holds labels that are not
    // quantities.
    for (std::size_t k = 0; k < knowns.size(); ++k) {
        slot[k] = rodtemp::indexOf(*rodtemp::quantityNamed(knowns[k]));
        asked.given[slot[k]] = true;
    }
    py::array_t<double> out(in.shape);
    double* result = out.mutable_data();
    forEachPiece(in.count, threadsToUse, [&](Index begin, Index end) {
        for (Index i = begin; i < end; ++i) {
            rodtemp::Question question = asked;
            for (std::size_t k = 0; k < knowns.size(); ++k) question.values[slot[k]] = in.arrays[k].data()[i];
            // Index 3 is the factor even with two knowns, because c is always aligned too. The
            // question is a copy per rod, so this does not leak into the next.
            question.settings.conductivityFactor = in.arrays[3].data()[i];
            result[i] = rodtemp::answer(question).value.value_or(kNaN);
        }
    });
    if (in.scalar) return py::float_(result[0]);
    return out;
}

py::object meltingLinearPowerBySettings(py::handle Ts, py::handle meltingPoint, py::handle factor,
                                        std::optional<long long> threads) {
    const unsigned threadsToUse = threadCount(threads);
    // Three inputs here, so the factor sits at index 2, not 3 as in the functions above.
    const Aligned in =
        aligned({Ts, meltingPoint, factor}, {"Ts", "melting_point", "conductivity_factor"}, "melting_linear_power");
    py::array_t<double> out(in.shape);
    double* result = out.mutable_data();
    const double *Tss = in.arrays[0].data(), *Tms = in.arrays[1].data(), *ss = in.arrays[2].data();
    forEachPiece(in.count, threadsToUse, [&](Index begin, Index end) {
        for (Index i = begin; i < end; ++i) {
            // A melting point outside the model's temperatures has no power
            // to melt, as the scalar setting is refused there.
            const bool inModel = std::isfinite(Tms[i]) && rodtemp::centerTemperature(0, 0, Tms[i]).has_value();
            // The melting point is tested before it is used, so one bad element gives NaN in its
            // own place and the other rods are still answered.
            result[i] = inModel ? rodtemp::meltingLinearPower(Tss[i], Tms[i], ss[i]).value_or(kNaN) : kNaN;
        }
    });
    if (in.scalar) return py::float_(result[0]);
    return out;
}

py::object conductivityBySettings(py::handle T, py::handle factor, bool integral, std::optional<long long> threads) {
    const unsigned threadsToUse = threadCount(threads);
    // Chosen by integral so that errors name the public function that was called.
    const char* function = integral ? "conductivity_integral" : "conductivity";
    const Aligned in = aligned({T, factor}, {"T", "conductivity_factor"}, function);
    py::array_t<double> out(in.shape);
    double* result = out.mutable_data();
    const double *Ts = in.arrays[0].data(), *ss = in.arrays[1].data();
    forEachPiece(in.count, threadsToUse, [&](Index begin, Index end) {
        for (Index i = begin; i < end; ++i) {
            // The conductivity scaled by a factor that is no conductivity
            // factor is no conductivity.
            const bool valid = std::isfinite(ss[i]) && ss[i] > 0;
            // The test comes first, so factors such as 0, -1, infinity or NaN never reach the
            // model; 1.2 passes. NaN fails at isfinite.
            result[i] = !valid     ? kNaN
                        : integral ? rodtemp::conductivityIntegralAt(Ts[i], ss[i])
                                   : rodtemp::conductivity(Ts[i], ss[i]);
        }
    });
    if (in.scalar) return py::float_(result[0]);
    return out;
}

}  // namespace rodtemp::python
