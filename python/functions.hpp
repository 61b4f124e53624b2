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

// The knowns broadcast together (a third one, 0, where there are two), the
// answer for each rod: NaN where there is none.
py::object solveQuestion(const std::string& find, const std::vector<std::string>& knowns, py::handle a, py::handle b,
                         py::handle c, double factor, std::optional<long long> threads);

// The linear heat rate that brings the centre to Tm from each surface
// temperature Ts.
py::object meltingLinearPower(py::handle Ts, double Tm, double factor, std::optional<long long> threads);

// k(T), or with `integral` F(T), at each temperature T.
py::object conductivityAt(py::handle T, double factor, bool integral, std::optional<long long> threads);

}  // namespace rodtemp::python
