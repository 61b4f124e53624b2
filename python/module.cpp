// The compiled half of the Python package rodtemp, the module _rodtemp: its
// constants, and the bindings of its functions, which take numpy arrays in and
// give numpy arrays out, the numerical core run over every element with the
// GIL released (functions.hpp says where each is defined). The public
// functions and their documentation are the package's Python (rodtemp/).

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "answer/reason_text.hpp"
#include "functions.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/domain.hpp"
#include "numeric/vectors/center_temperatures.hpp"

namespace py = pybind11;

// Importing the module runs this body once, and an exception thrown in it makes the import fail.
// The constants are set first, then each function is bound under its Python name. The py::arg
// names follow the order of the C++ parameters and are the keywords Python may call with, so
// reordering one side alone would mislabel arguments without a compile error.
PYBIND11_MODULE(_rodtemp, m) {
    m.doc() = "Array loops over rodtemp's numerical core; use the package rodtemp, which documents them.";
    m.attr("__version__") = RODTEMP_VERSION;
    m.attr("MELTING_POINT") = rodtemp::kMeltingPointCelsius;
    m.attr("CONDUCTOR_LIMIT") = rodtemp::conductorLimitTemperature();
    // The instruction set the vector path of center_temperature runs on, for
    // benchmarks.
    m.attr("VECTOR_TARGET") = rodtemp::centerTemperaturesTarget();
    // threads has no default: a caller must pass it, and None arrives as an empty optional. With
    // out left at None the result is a new array, or a float for scalar inputs; otherwise the
    // given array is filled and returned.
    m.def("center_temperature", &rodtemp::python::centerTemperature, py::arg("q"), py::arg("R"), py::arg("Ts"),
          py::arg("linear_power"), py::arg("threads").none(true), py::arg("conductivity_factor") = 1.0,
          py::arg("out").none(true) = py::none());
    // No conductivity factor here, as roots() solves the quartic of the model's own conductivity.
    // The result gains a last axis of length 4.
    m.def("roots", &rodtemp::python::roots, py::arg("q"), py::arg("R"), py::arg("Ts"), py::arg("linear_power"),
          py::arg("threads").none(true));
    // Gives integer codes, which describe_reason and no_solution_message turn into text.
    m.def("reason", &rodtemp::python::reasons, py::arg("q"), py::arg("R"), py::arg("Ts"), py::arg("linear_power"),
          py::arg("threads").none(true), py::arg("conductivity_factor") = 1.0);
    // Pass a code that reason returned: the cast takes the int as it is.
    m.def(
        "describe_reason", [](int code) { return rodtemp::reasonText(static_cast<rodtemp::NoSolutionReason>(code)); },
        py::arg("code"));
    // The rod's inputs go along with its code, and the braces fill the rod's fields by position,
    // so their order matters.
    m.def(
        "no_solution_message",
        [](int code, double q, double R, double Ts, bool linearPower, double s) {
            return rodtemp::noSolutionText(static_cast<rodtemp::NoSolutionReason>(code), {q, R, Ts, linearPower, s});
        },
        py::arg("code"), py::arg("q"), py::arg("R"), py::arg("Ts"), py::arg("linear_power"),
        py::arg("conductivity_factor") = 1.0);
    m.def("profile", &rodtemp::python::profile, py::arg("q"), py::arg("R"), py::arg("Ts"), py::arg("n"),
          py::arg("linear_power"), py::arg("conductivity_factor") = 1.0);
    // Comes before solve: it checks the combination and returns the unknown and its knowns in the
    // order solve expects.
    m.def("question", &rodtemp::python::question, py::arg("find"), py::arg("names"));
    m.def("solve_chain_rods", &rodtemp::python::solveChainRods, py::arg("find"), py::arg("names"), py::arg("values"),
          py::arg("melting_point"), py::arg("conductivity_factor"), py::arg("threads").none(true),
          py::arg("offset") = std::vector<py::ssize_t>{});
    // a, b and c are the values of knowns in that order. With two knowns c must still be passed:
    // it takes part in broadcasting but not in the answer.
    m.def("solve", &rodtemp::python::solveQuestion, py::arg("find"), py::arg("knowns"), py::arg("a"), py::arg("b"),
          py::arg("c"), py::arg("conductivity_factor"), py::arg("threads").none(true));
    m.def("melting_linear_power", &rodtemp::python::meltingLinearPower, py::arg("Ts"), py::arg("melting_point"),
          py::arg("conductivity_factor"), py::arg("threads").none(true));
    m.def("conductivity", &rodtemp::python::conductivityAt, py::arg("T"), py::arg("conductivity_factor"),
          py::arg("integral"), py::arg("threads").none(true));
    // In the by_settings functions conductivity_factor may be an array and has no default. Here it
    // also comes before linear_power, unlike in center_temperature, so positional calls are not
    // interchangeable.
    m.def("center_temperature_by_settings", &rodtemp::python::centerTemperatureBySettings, py::arg("q"), py::arg("R"),
          py::arg("Ts"), py::arg("conductivity_factor"), py::arg("linear_power"), py::arg("threads").none(true));
    m.def("reason_by_settings", &rodtemp::python::reasonsBySettings, py::arg("q"), py::arg("R"), py::arg("Ts"),
          py::arg("conductivity_factor"), py::arg("linear_power"), py::arg("threads").none(true));
    m.def("solve_by_settings", &rodtemp::python::solveBySettings, py::arg("find"), py::arg("knowns"), py::arg("a"),
          py::arg("b"), py::arg("c"), py::arg("conductivity_factor"), py::arg("threads").none(true));
    m.def("melting_linear_power_by_settings", &rodtemp::python::meltingLinearPowerBySettings, py::arg("Ts"),
          py::arg("melting_point"), py::arg("conductivity_factor"), py::arg("threads").none(true));
    m.def("conductivity_by_settings", &rodtemp::python::conductivityBySettings, py::arg("T"),
          py::arg("conductivity_factor"), py::arg("integral"), py::arg("threads").none(true));
    m.def("in_unit", &rodtemp::python::inUnit, py::arg("values"), py::arg("unit"), py::arg("kind"));
    // Adds the one-rod functions to this same module through CPython's method table, outside
    // pybind11's argument handling.
    rodtemp::python::addOneRodFunctions(m);
}
