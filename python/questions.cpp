// The questions: any unknown of the model from the others (solve), the
// power to melt, and the conductivity and its integral at temperatures.
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "answer/reason_text.hpp"
#include "arrays.hpp"
#include "functions.hpp"
#include "loops.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/question.hpp"
#include "numeric/question/unknowns.hpp"

namespace rodtemp::python {

namespace {

// What the model gives at each temperature T (with `Ts` for the power to
// melt): one input broadcast over the loop as the three-input ones are.
template <class Of>
py::object temperatureFunction(py::handle Ts, const char* function, const char* name, std::optional<long long> threads,
                               const Of& of) {
    // Read ahead of the plain-number return, so threads is looked at even when no loop runs.
    const unsigned threadsToUse = threadCount(threads);
    const auto plain = plainNumber(Ts);
    if (plain) return py::float_(of(*plain));
    // A zero-dimensional array stands in for the second and third inputs of the three-input loop.
    // Its shape () broadcasts with any other without changing it: Ts of shape (3,) still gives
    // (3,). The zero is read for each element and ignored by the lambda.
    py::array_t<double> unread(Shape{});
    *unread.mutable_data() = 0;
    // The layout is filled in after the arrays because it is computed from them. `in` holds both,
    // which keeps the arrays alive while the loop reads their data.
    Inputs in{{realArray(Ts, function, name), unread, unread}, {}};
    in.layout = broadcast(in.arrays, function, name);
    py::array_t<double> out(in.layout.shape);
    double* result = out.mutable_data();
    // Element i writes result[i] alone, so threads do not share a slot. `of` runs without the GIL
    // and must not use Python objects.
    forEachRod(in.layout, threadsToUse, [&](Index i, double T, double, double) { result[i] = of(T); });
    if (in.layout.scalar) return py::float_(result[0]);
    return out;
}

double meltingPoint(double Tm, const char* function) {
    // Without heat the centre is as warm as the surface, so asking for a rod with q = 0 and R = 0
    // at Tm has an answer just when Tm is itself a temperature of the model.
    if (!(std::isfinite(Tm) && rodtemp::centerTemperature(0, 0, Tm))) {
        throw py::value_error(std::string(function) +
                              "(): melting_point must lie in the model's temperatures, from -273.15 °C to just "
                              "below the conductor limit, got " +
                              std::string(py::repr(py::float_(Tm))));
    }
    return Tm;
}

}  // namespace

py::tuple question(const std::string& find, const std::vector<std::string>& names) {
    rodtemp::Given given{};
    // Names must be quantity names, as the lookup is dereferenced untested. A repeated name sets
    // the same flag again.
    for (const std::string& name : names) given[rodtemp::indexOf(*rodtemp::quantityNamed(name))] = true;
    std::optional<rodtemp::QuestionProblem> problem;
    std::optional<rodtemp::Unknown> unknown;
    if (find.empty()) {
        unknown = rodtemp::impliedUnknown(given, problem);
    } else {
        unknown = rodtemp::quantityNamed(find);
        if (!unknown) {
            throw py::value_error("solve(): find must be one of 'q', 'ql', 'R', 'Ts', 'Tc', got " +
                                  std::string(py::repr(py::str(find))));
        }
        // Both branches report through `problem`, so one throw below serves them. Once it is
        // passed, the unknown and its knowns are taken to exist.
        problem = rodtemp::questionError(*unknown, given);
    }
    if (problem) throw py::value_error("solve(): " + rodtemp::problemText(*problem));
    const auto knowns = rodtemp::knownsFor(*unknown, given);
    py::list order;
    // This order is the one in which solve takes its arrays.
    for (const rodtemp::Unknown u : *knowns) order.append(rodtemp::nameOf(u));
    return py::make_tuple(rodtemp::nameOf(*unknown), order);
}

// Expects find and knowns as question() returned them: valid names, and two or three knowns.
py::object solveQuestion(const std::string& find, const std::vector<std::string>& knowns, py::handle a, py::handle b,
                         py::handle c, double factor, std::optional<long long> threads) {
    const unsigned threadsToUse = threadCount(threads);
    const double s = conductivityFactor(factor, "solve");
    const rodtemp::Unknown unknown = *rodtemp::quantityNamed(find);
    rodtemp::Given given{};
    // slot[k] is the place in Question::values of the k-th array, so the loop need not look names
    // up again.
    std::array<std::size_t, 3> slot{};
    std::string names;
    for (std::size_t k = 0; k < knowns.size(); ++k) {
        const rodtemp::Unknown u = *rodtemp::quantityNamed(knowns[k]);
        given[rodtemp::indexOf(u)] = true;
        slot[k] = rodtemp::indexOf(u);
        // Three names give "q, R and Ts", two give "q and R".
        names += (k == 0 ? "" : k + 1 == knowns.size() ? " and " : ", ") + knowns[k];
    }
    const std::size_t count = knowns.size();
    Inputs in{{realArray(a, "solve", knowns[0].c_str()), realArray(b, "solve", knowns[1].c_str()),
               realArray(c, "solve", count > 2 ? knowns[2].c_str() : "the third known")},
              {}};
    in.layout = broadcast(in.arrays, "solve", names);
    py::array_t<double> out(in.layout.shape);
    double* result = out.mutable_data();
    // What the rods share is set once here; each rod then fills its own copy, so threads never
    // write to a common question.
    rodtemp::Question asked;
    asked.find = unknown;
    asked.given = given;
    asked.settings.conductivityFactor = s;
    forEachRod(in.layout, threadsToUse, [&](Index i, double x, double y, double z) {
        rodtemp::Question question = asked;
        const double read[3] = {x, y, z};
        // Stops at count, not 3: with two knowns slot[2] is still 0, and writing z there would
        // overwrite the first quantity.
        for (std::size_t k = 0; k < count; ++k) question.values[slot[k]] = read[k];
        result[i] = rodtemp::answer(question).value.value_or(std::numeric_limits<double>::quiet_NaN());
    });
    if (in.layout.scalar) return py::float_(result[0]);
    return out;
}

py::object meltingLinearPower(py::handle Ts, double Tm, double factor, std::optional<long long> threads) {
    const double s = conductivityFactor(factor, "melting_linear_power");
    // Called for its check: it throws before any rod is computed.
    meltingPoint(Tm, "melting_linear_power");
    // Capturing by reference works because temperatureFunction finishes its loop before it
    // returns.
    return temperatureFunction(Ts, "melting_linear_power", "Ts", threads, [&](double T) {
        return rodtemp::meltingLinearPower(T, Tm, s).value_or(std::numeric_limits<double>::quiet_NaN());
    });
}

py::object conductivityAt(py::handle T, double factor, bool integral, std::optional<long long> threads) {
    const char* function = integral ? "conductivity_integral" : "conductivity";
    const double s = conductivityFactor(factor, function);
    return temperatureFunction(T, function, "T", threads, [&](double t) {
        return integral ? rodtemp::conductivityIntegralAt(t, s) : rodtemp::conductivity(t, s);
    });
}

}  // namespace rodtemp::python
