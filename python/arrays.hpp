#pragma once
// Python's arguments as the module's loops read them: numbers and arrays as
// float64 broadcast together, the thread count, the conductivity factor and
// the array `out=` names, each checked with the message the functions give.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace py = pybind11;

namespace rodtemp::python {

using Index = py::ssize_t;
using Shape = std::vector<Index>;

// A Python float (numpy.float64 is one) or int, read without numpy: the
// common case of one rod per call stays cheap.
std::optional<double> plainNumber(py::handle value);

// Anything numpy reads as real numbers, as float64 with the input's own shape
// and strides: a float64 array comes through as it is (read-only, strided or
// unaligned), other real dtypes are converted. Text, complex numbers, dates
// and other non-numbers are a TypeError, as in numpy's ufuncs.
py::array realArray(py::handle value, const char* function, const char* name);

// An input as the loop reads it: where element (0, …, 0) is, and its byte
// strides along the broadcast shape (0 along the axes it is repeated over).
struct Operand {
    const char* data;
    Shape strides;
};

struct Broadcast {
    Shape shape;
    std::array<Operand, 3> operands;
    bool scalar;  // every input had zero dimensions
    Index count;
};

// The ValueError of inputs whose shapes do not broadcast: `shapes` as
// " (2,) (3,)", each shape after a space.
py::value_error notBroadcast(const char* function, const std::string& names, const std::string& shapes);

// numpy's broadcasting rules: shapes aligned at their last axes, where each
// pair of extents must be equal or one of them 1. The shape alone, or the
// ValueError that names the inputs and their shapes.
Shape broadcastShape(std::span<const py::array> arrays, const char* function, const std::string& names);
Broadcast broadcast(const std::array<py::array, 3>& arrays, const char* function,
                    const std::string& names = "q, R and Ts");

// Whether element i of the operand lies at data + 8·i: a float64 array
// of the broadcast shape itself, in C order and aligned.
bool contiguous(const Broadcast& b, const Operand& operand);

struct Inputs {
    std::array<py::array, 3> arrays;  // keeps the data alive while the loop reads it
    Broadcast layout;
};

Inputs readInputs(py::handle q, py::handle R, py::handle Ts, const char* function);

// The threads to share the rods among: all cores by default, else as asked,
// from 1 to 1024.
unsigned threadCount(std::optional<long long> threads);

// A conductivity factor, checked as every function taking one checks it.
double conductivityFactor(double s, const char* function);

// The array `out=` names, checked as numpy's ufuncs check theirs: a
// writeable float64 ndarray of the broadcast shape, any layout.
py::array outputArray(py::handle out, const Shape& shape, const char* function);

// Whether the loop may write straight into `out`: C order, aligned, and
// sharing no memory with an input unless it is that input element for
// element (each rod's answer goes where its own input was read).
bool writesInPlace(const py::array& out, const Inputs& in);

}  // namespace rodtemp::python
