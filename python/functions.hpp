#pragma once
// The functions module.cpp binds, as the package's Python calls them: each
// rod on its own in rods.cpp, the profile in profile.cpp, the questions in
// questions.cpp.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace rodtemp::python {

// Numbers in `unit`, a unit rodtemp-cli reads for the quantity `kind` ("q",
// "ql", "R" or "T"), in the module's units (units.cpp).
py::object inUnit(py::handle values, const std::string& unit, const std::string& kind);

// One rod's centre temperature, NaN where it has none: the answer of every
// path, the vector one included.
double centerTemperatureOrNaN(double q, double R, double Ts, bool linearPower, double s);

// The functions of one rod of plain floats (one_rod.cpp), added to `m`.
void addOneRodFunctions(py::module_& m);

// The centre temperature of each rod: a float for scalars, else an array of
// the broadcast shape (or `out`, filled); NaN where a rod has none.
py::object centerTemperature(py::handle qs, py::handle Rs, py::handle Tss, bool linearPower,
                             std::optional<long long> threads, double factor, py::handle outArgument);

// The four roots of each rod's quartic along a last axis, in the closed-form
// solver's order.
py::array roots(py::handle qs, py::handle Rs, py::handle Tss, bool linearPower, std::optional<long long> threads);

// Why each rod has no answer, as codes of rodtemp::NoSolutionReason (0 for
// a rod that has one).
py::object reasons(py::handle qs, py::handle Rs, py::handle Tss, bool linearPower, std::optional<long long> threads,
                   double factor);

// The radii and temperatures of one rod's profile in n intervals.
py::tuple profile(double q, double R, double Ts, long long n, bool linearPower, double factor);

// The unknown a question asks for (its name, or "" for the one the given
// names leave) and its knowns in the order solve takes them; a ValueError
// saying what is wrong otherwise.
py::tuple question(const std::string& find, const std::vector<std::string>& names);

// Questions behind a chain of layers (chain.cpp): the knowns by name (the
// pellet's and the chain's), the unknown named or the one the names leave,
// each rod answered as rodtemp-cli answers it, NaN for none; a ValueError
// for a question that cannot be asked. The knowns, the melting point and
// the factor as float64 arrays of one shape (the package broadcasts them),
// the answers in an array of that shape; a ValueError naming the first rod
// whose chain is no rod, by its place (offset: where a Dask block starts).
py::array_t<double> solveChainRods(
    const std::string& find, const std::vector<std::string>& names,
    const std::vector<py::array_t<double, py::array::c_style | py::array::forcecast>>& values,
    const py::array_t<double, py::array::c_style | py::array::forcecast>& meltingPoint,
    const py::array_t<double, py::array::c_style | py::array::forcecast>& factor, std::optional<long long> threads,
    const std::vector<py::ssize_t>& offset);

// The knowns broadcast together (a third one, 0, where there are two), the
// answer for each rod: NaN where there is none.
py::object solveQuestion(const std::string& find, const std::vector<std::string>& knowns, py::handle a, py::handle b,
                         py::handle c, double factor, std::optional<long long> threads);

// The linear heat rate that brings the centre to Tm from each surface
// temperature Ts.
py::object meltingLinearPower(py::handle Ts, double Tm, double factor, std::optional<long long> threads);

// k(T), or with `integral` F(T), at each temperature T.
py::object conductivityAt(py::handle T, double factor, bool integral, std::optional<long long> threads);

// The same with settings that vary from rod to rod (settings.cpp): the
// conductivity factor, and for the power to melt the melting point, as
// arrays broadcast with the inputs; a setting out of range is that rod's NaN.
py::object centerTemperatureBySettings(py::handle q, py::handle R, py::handle Ts, py::handle factor, bool linearPower,
                                       std::optional<long long> threads);
py::object reasonsBySettings(py::handle q, py::handle R, py::handle Ts, py::handle factor, bool linearPower,
                             std::optional<long long> threads);
py::object solveBySettings(const std::string& find, const std::vector<std::string>& knowns, py::handle a, py::handle b,
                           py::handle c, py::handle factor, std::optional<long long> threads);
py::object meltingLinearPowerBySettings(py::handle Ts, py::handle meltingPoint, py::handle factor,
                                        std::optional<long long> threads);
py::object conductivityBySettings(py::handle T, py::handle factor, bool integral, std::optional<long long> threads);

}  // namespace rodtemp::python
