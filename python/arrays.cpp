// Python's arguments as the module's loops read them (arrays.hpp).
#include "arrays.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>

namespace rodtemp::python {

namespace {

// As rodtemp-cli --threads.
constexpr unsigned kMaxThreads = 1024;

// Object arrays (Python ints beyond 64 bits, Decimal, Fraction, a pandas
// column of dtype object) are read element by element with float()'s rules,
// except that text is refused here as everywhere else.
py::array objectsToDoubles(const py::array& objects, const char* function, const char* name) {
    // A new array_t is laid out in C order, the same order in which numpy's flat iterator walks an
    // array of any layout, so a single advancing pointer puts each element in its place.
    py::array_t<double> doubles(Shape(objects.shape(), objects.shape() + objects.ndim()));
    double* out = doubles.mutable_data();
    for (const py::handle element : objects.attr("flat")) {
        if (PyUnicode_Check(element.ptr()) || PyBytes_Check(element.ptr())) {
            throw py::type_error(std::string(function) + "(): " + name + " must be real numbers, not text");
        }
        const double number = PyFloat_AsDouble(element.ptr());
        // -1.0 is both a legitimate value and PyFloat_AsDouble's error marker, so only a pending
        // Python error tells them apart. Only a TypeError is reworded; others, such as the
        // OverflowError of an int too large for a double, pass through unchanged. The pending
        // error is cleared before the type's name is looked up through Python again.
        if (number == -1.0 && PyErr_Occurred()) {
            if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
            PyErr_Clear();
            throw py::type_error(std::string(function) + "(): " + name + " must be real numbers, not " +
                                 std::string(py::str(py::type::handle_of(element).attr("__name__"))));
        }
        *out++ = number;
    }
    return doubles;
}

// A shape as Python writes the tuple: (), (3,), (2, 3).
std::string shapeText(const Shape& shape) {
    std::string text = "(";
    for (std::size_t d = 0; d < shape.size(); ++d) {
        if (d > 0) text += ", ";
        text += std::to_string(shape[d]);
    }
    return text + (shape.size() == 1 ? ",)" : ")");
}

}  // namespace

std::optional<double> plainNumber(py::handle value) {
    if (PyFloat_Check(value.ptr())) return PyFloat_AS_DOUBLE(value.ptr());
    // The exact check keeps out bool, which is a subclass of int, and other int subclasses; they
    // get nullopt like any other object. An int beyond the range of a double throws OverflowError.
    if (PyLong_CheckExact(value.ptr())) {
        const double number = PyLong_AsDouble(value.ptr());
        if (number == -1.0 && PyErr_Occurred()) throw py::error_already_set();
        return number;
    }
    return std::nullopt;
}

py::array realArray(py::handle value, const char* function, const char* name) {
    const py::array array = py::module_::import("numpy").attr("asarray")(value);
    const char kind = array.dtype().kind();
    if (kind == 'f' || kind == 'i' || kind == 'u' || kind == 'b') {
        // No layout flag is asked for, so strides survive and a native float64 array is not
        // copied. forcecast admits conversions that can lose precision, such as int64 beyond 2^53;
        // bools become 0 and 1.
        return py::array_t<double, py::array::forcecast>::ensure(array);
    }
    if (kind == 'O') return objectsToDoubles(array, function, name);
    const std::string what = kind == 'U' || kind == 'S' ? std::string("text")
                             : kind == 'c'              ? std::string("complex numbers")
                                                        : "values of dtype " + std::string(py::str(array.dtype()));
    throw py::type_error(std::string(function) + "(): " + name + " must be real numbers, not " + what);
}

py::value_error notBroadcast(const char* function, const std::string& names, const std::string& shapes) {
    return py::value_error(std::string(function) + "(): " + names + " could not be broadcast together with shapes" +
                           shapes);
}

Shape broadcastShape(std::span<const py::array> arrays, const char* function, const std::string& names) {
    Index ndim = 0;
    for (const py::array& array : arrays) ndim = std::max<Index>(ndim, array.ndim());
    // Extents start at 1, which any other extent replaces, 0 included. Shapes (2, 1) and (3,) give
    // ndim 2: the first sets [2, 1], the second has offset 1 and turns the last 1 into 3, giving
    // (2, 3).
    Shape shape(static_cast<std::size_t>(ndim), 1);
    for (const py::array& array : arrays) {
        const Index offset = ndim - array.ndim();
        for (Index d = 0; d < array.ndim(); ++d) {
            Index& extent = shape[static_cast<std::size_t>(offset + d)];
            if (extent == 1) {
                extent = array.shape(d);
            } else if (array.shape(d) != 1 && array.shape(d) != extent) {
                std::string shapes;
                // The message lists every input's shape, not just the two that clash.
                for (const py::array& a : arrays) {
                    shapes += ' ';
                    shapes += py::repr(a.attr("shape"));
                }
                throw notBroadcast(function, names, shapes);
            }
        }
    }
    return shape;
}

Broadcast broadcast(const std::array<py::array, 3>& arrays, const char* function, const std::string& names) {
    Broadcast result{broadcastShape(arrays, function, names), {}, false, 1};
    const auto ndim = static_cast<Index>(result.shape.size());
    result.scalar = ndim == 0;
    for (std::size_t k = 0; k < arrays.size(); ++k) {
        const py::array& array = arrays[k];
        Operand& operand = result.operands[k];
        // A borrowed pointer: the layout is valid only while the arrays it was made from are
        // alive.
        operand.data = static_cast<const char*>(array.data());
        // Strides left at 0 repeat the operand along axes it lacks or has with extent 1. A packed
        // float64 array of shape (3,) broadcast to (2, 3) gets strides {0, 8}.
        operand.strides.assign(static_cast<std::size_t>(ndim), 0);
        const Index offset = ndim - array.ndim();
        for (Index d = 0; d < array.ndim(); ++d) {
            if (array.shape(d) != 1) operand.strides[static_cast<std::size_t>(offset + d)] = array.strides(d);
        }
    }
    // From its initial 1 the count stays 1 for scalars, and an extent of 0 makes it 0, for which
    // the loops do nothing.
    for (const Index extent : result.shape) result.count *= extent;
    return result;
}

unsigned threadCount(std::optional<long long> threads) {
    // Asked once: glibc reads /sys to count the cores, which would cost a
    // call of one rod many times its solve.
    static const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    if (!threads) return cores;
    // Compared as long long before narrowing, so a huge request is refused instead of wrapping
    // into the range.
    if (*threads < 1 || *threads > kMaxThreads) {
        throw py::value_error("threads must be from 1 to " + std::to_string(kMaxThreads) + ", got " +
                              std::to_string(*threads));
    }
    return static_cast<unsigned>(*threads);
}

bool contiguous(const Broadcast& b, const Operand& operand) {
    if (reinterpret_cast<std::uintptr_t>(operand.data) % alignof(double) != 0) return false;
    // The stride expected of a packed array, grown from the last axis: for (2, 3) it is 8, then
    // 24. Axes of extent 1 are skipped because their index never leaves 0; a repeated operand
    // fails with its stride of 0 on a longer axis.
    Index stride = sizeof(double);
    for (std::size_t d = b.shape.size(); d-- > 0;) {
        if (b.shape[d] != 1 && operand.strides[d] != stride) return false;
        stride *= b.shape[d];
    }
    return true;
}

Inputs readInputs(py::handle q, py::handle R, py::handle Ts, const char* function) {
    // The braces evaluate left to right, so with several bad inputs the error names q first, then
    // R, then Ts. The layout comes after, since it points into these arrays' data; returning the
    // struct moves the handles, not the data.
    Inputs result{{realArray(q, function, "q"), realArray(R, function, "R"), realArray(Ts, function, "Ts")}, {}};
    result.layout = broadcast(result.arrays, function);
    return result;
}

double conductivityFactor(double s, const char* function) {
    // NaN, infinities, zero and negatives all fail this test. The repr below shows the value as
    // Python writes it.
    if (!(std::isfinite(s) && s > 0)) {
        throw py::value_error(std::string(function) + "(): conductivity_factor must be a positive finite number, got " +
                              std::string(py::repr(py::float_(s))));
    }
    return s;
}

// Nothing is converted here, because a converted copy would take the answers instead of the
// caller's own array. The result is another reference to that same array.
py::array outputArray(py::handle out, const Shape& shape, const char* function) {
    if (!py::isinstance<py::array>(out)) {
        throw py::type_error(std::string(function) + "(): out must be a numpy array of float64, not " +
                             std::string(py::str(py::type::handle_of(out).attr("__name__"))));
    }
    auto array = py::reinterpret_borrow<py::array>(out);
    // An identity test against numpy's native float64 dtype, so a byte-swapped float64 is refused
    // too.
    if (!array.dtype().is(py::dtype::of<double>())) {
        throw py::type_error(std::string(function) + "(): out must have dtype float64, not " +
                             std::string(py::str(array.dtype())));
    }
    if (!array.writeable()) throw py::value_error(std::string(function) + "(): out is read-only");
    const Shape outShape(array.shape(), array.shape() + array.ndim());
    // The shape must match exactly: (1, 3) is refused for (3,), though the two would broadcast.
    if (outShape != shape) {
        throw py::value_error(std::string(function) + "(): out has shape " + shapeText(outShape) +
                              ", and q, R and Ts broadcast to " + shapeText(shape));
    }
    return array;
}

bool writesInPlace(const py::array& out, const Inputs& in) {
    if (!(out.flags() & py::array::c_style) || reinterpret_cast<std::uintptr_t>(out.data()) % alignof(double) != 0) {
        return false;
    }
    const py::object mayShareMemory = py::module_::import("numpy").attr("may_share_memory");
    for (std::size_t k = 0; k < 3; ++k) {
        const py::array& input = in.arrays[k];
        // may_share_memory compares only memory bounds, so it can say yes for interleaved arrays
        // with no common element; the answer then errs towards false.
        if (!mayShareMemory(out, input).cast<bool>()) continue;
        const Operand& operand = in.layout.operands[k];
        // The same start and packed strides put element i of both at one address. A shifted
        // overlap fails: with out at buf[1:4] and q at buf[0:3], rod 0's answer would overwrite
        // rod 1's q before it is read. So does a one-element input at out's start, which every
        // later rod still needs.
        if (operand.data != out.data() || !contiguous(in.layout, operand)) return false;
    }
    return true;
}

}  // namespace rodtemp::python
