// The compiled half of the Python package rodtemp: numpy arrays in, the
// numerical core over every element with the GIL released, numpy arrays out.
// The public functions and their documentation are in rodtemp/__init__.py.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "numeric/center_temperature.hpp"
#include "numeric/center_temperatures.hpp"
#include "numeric/domain.hpp"
#include "numeric/question.hpp"
#include "numeric/unknowns.hpp"

namespace py = pybind11;

namespace {

using Index = py::ssize_t;
using Shape = std::vector<Index>;

// As rodtemp-cli --threads.
constexpr unsigned kMaxThreads = 1024;
// As in rodtemp-cli --batch: a thread is worth starting for about a
// thousand rods, not for fewer.
constexpr Index kRodsPerThread = 1024;
// As rodtemp-cli --profile.
constexpr long long kMaxProfileIntervals = 10'000'000;

// A Python float (numpy.float64 is one) or int, read without numpy: the
// common case of one rod per call stays cheap.
std::optional<double> plainNumber(py::handle value) {
    if (PyFloat_Check(value.ptr())) return PyFloat_AS_DOUBLE(value.ptr());
    if (PyLong_CheckExact(value.ptr())) {
        const double number = PyLong_AsDouble(value.ptr());
        if (number == -1.0 && PyErr_Occurred()) throw py::error_already_set();
        return number;
    }
    return std::nullopt;
}

// Object arrays (Python ints beyond 64 bits, Decimal, Fraction, a pandas
// column of dtype object) are read element by element with float()'s rules,
// except that text is refused here as everywhere else.
py::array objectsToDoubles(const py::array& objects, const char* function, const char* name) {
    py::array_t<double> doubles(Shape(objects.shape(), objects.shape() + objects.ndim()));
    double* out = doubles.mutable_data();
    for (const py::handle element : objects.attr("flat")) {
        if (PyUnicode_Check(element.ptr()) || PyBytes_Check(element.ptr())) {
            throw py::type_error(std::string(function) + "(): " + name + " must be real numbers, not text");
        }
        const double number = PyFloat_AsDouble(element.ptr());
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

// Anything numpy reads as real numbers, as float64 with the input's own shape
// and strides: a float64 array comes through as it is (read-only, strided or
// unaligned), other real dtypes are converted. Text, complex numbers, dates
// and other non-numbers are a TypeError, as in numpy's ufuncs.
py::array realArray(py::handle value, const char* function, const char* name) {
    const py::array array = py::module_::import("numpy").attr("asarray")(value);
    const char kind = array.dtype().kind();
    if (kind == 'f' || kind == 'i' || kind == 'u' || kind == 'b') {
        return py::array_t<double, py::array::forcecast>::ensure(array);
    }
    if (kind == 'O') return objectsToDoubles(array, function, name);
    const std::string what = kind == 'U' || kind == 'S' ? std::string("text")
                             : kind == 'c'              ? std::string("complex numbers")
                                                        : "values of dtype " + std::string(py::str(array.dtype()));
    throw py::type_error(std::string(function) + "(): " + name + " must be real numbers, not " + what);
}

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

// numpy's broadcasting rules: shapes aligned at their last axes, where each
// pair of extents must be equal or one of them 1.
Broadcast broadcast(const std::array<py::array, 3>& arrays, const char* function,
                    const std::string& names = "q, R and Ts") {
    Index ndim = 0;
    for (const py::array& array : arrays) ndim = std::max<Index>(ndim, array.ndim());
    Broadcast result{Shape(static_cast<std::size_t>(ndim), 1), {}, ndim == 0, 1};
    for (const py::array& array : arrays) {
        const Index offset = ndim - array.ndim();
        for (Index d = 0; d < array.ndim(); ++d) {
            Index& extent = result.shape[static_cast<std::size_t>(offset + d)];
            if (extent == 1) {
                extent = array.shape(d);
            } else if (array.shape(d) != 1 && array.shape(d) != extent) {
                std::string shapes;
                for (const py::array& a : arrays) {
                    shapes += ' ';
                    shapes += py::repr(a.attr("shape"));
                }
                throw py::value_error(std::string(function) + "(): " + names +
                                      " could not be broadcast together with shapes" + shapes);
            }
        }
    }
    for (std::size_t k = 0; k < arrays.size(); ++k) {
        const py::array& array = arrays[k];
        Operand& operand = result.operands[k];
        operand.data = static_cast<const char*>(array.data());
        operand.strides.assign(static_cast<std::size_t>(ndim), 0);
        const Index offset = ndim - array.ndim();
        for (Index d = 0; d < array.ndim(); ++d) {
            if (array.shape(d) != 1) operand.strides[static_cast<std::size_t>(offset + d)] = array.strides(d);
        }
    }
    for (const Index extent : result.shape) result.count *= extent;
    return result;
}

unsigned threadCount(std::optional<long long> threads) {
    // Asked once: glibc reads /sys to count the cores, which would cost a
    // call of one rod many times its solve.
    static const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
    if (!threads) return cores;
    if (*threads < 1 || *threads > kMaxThreads) {
        throw py::value_error("threads must be from 1 to " + std::to_string(kMaxThreads) + ", got " +
                              std::to_string(*threads));
    }
    return static_cast<unsigned>(*threads);
}

double load(const char* at) {
    // memcpy: the element may be unaligned.
    double value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Rods a thread takes at a time: about a millisecond of work, so that
// Ctrl-C is acted on within about that, and cheap enough to hand out that
// threads which finish early take more rather than wait.
constexpr Index kRodsPerPiece = 16 * 1024;

// Calls piece(begin, end) for consecutive pieces of [0, count) that together
// cover it, with the GIL released: nothing in `piece` may touch Python.
// Large inputs are shared out in pieces among `threads` threads, the calling
// one among them, which between its pieces takes the GIL for a moment to run
// Python's signal handlers; when one raises (KeyboardInterrupt for Ctrl-C) no
// further piece is started, every thread is joined, and the exception is
// thrown here.
template <class Piece>
void forEachPiece(Index count, unsigned threads, const Piece& piece) {
    if (count == 0) return;
    if (count <= kRodsPerPiece) {
        py::gil_scoped_release release;
        piece(0, count);
        return;
    }
    std::atomic<Index> next{0};
    std::atomic<bool> stop{false};
    // One piece if any is left; false when none is, or the run was stopped.
    auto onePiece = [&] {
        if (stop.load(std::memory_order_relaxed)) return false;
        const Index begin = next.fetch_add(kRodsPerPiece, std::memory_order_relaxed);
        if (begin >= count) return false;
        piece(begin, std::min(count, begin + kRodsPerPiece));
        return true;
    };
    bool interrupted = false;
    {
        py::gil_scoped_release release;
        const Index used = std::clamp<Index>(count / kRodsPerThread, 1, threads);
        std::vector<std::jthread> workers;
        for (Index t = 1; t < used; ++t) {
            workers.emplace_back([&] {
                while (onePiece()) {}
            });
        }
        while (onePiece()) {
            const py::gil_scoped_acquire acquire;
            if (PyErr_CheckSignals() != 0) {
                // The exception stays set in this thread's state until it is
                // thrown below.
                interrupted = true;
                stop = true;
            }
        }
        workers.clear();  // joined, with the GIL still released
    }
    if (interrupted) throw py::error_already_set();
}

// Calls rod(i, q, R, Ts) for elements [begin, end) of the broadcast shape in
// C order.
template <class Rod>
void forRange(const Broadcast& b, Index begin, Index end, const Rod& rod) {
    const std::size_t ndim = b.shape.size();
    Shape index(ndim);
    std::array<Index, 3> offset{};
    Index rest = begin;
    for (std::size_t d = ndim; d-- > 0;) {
        index[d] = rest % b.shape[d];
        rest /= b.shape[d];
        for (std::size_t k = 0; k < 3; ++k) offset[k] += index[d] * b.operands[k].strides[d];
    }
    for (Index i = begin; i < end; ++i) {
        rod(i, load(b.operands[0].data + offset[0]), load(b.operands[1].data + offset[1]),
            load(b.operands[2].data + offset[2]));
        for (std::size_t d = ndim; d-- > 0;) {
            for (std::size_t k = 0; k < 3; ++k) offset[k] += b.operands[k].strides[d];
            if (++index[d] < b.shape[d]) break;
            for (std::size_t k = 0; k < 3; ++k) offset[k] -= b.operands[k].strides[d] * b.shape[d];
            index[d] = 0;
        }
    }
}

// Calls rod(i, q, R, Ts) for every element of the broadcast shape, shared
// out as forEachPiece shares it.
template <class Rod>
void forEachRod(const Broadcast& b, unsigned threads, const Rod& rod) {
    forEachPiece(b.count, threads, [&](Index begin, Index end) { forRange(b, begin, end, rod); });
}

// Whether element i of the operand lies at data + 8·i: a float64 array
// of the broadcast shape itself, in C order and aligned.
bool contiguous(const Broadcast& b, const Operand& operand) {
    if (reinterpret_cast<std::uintptr_t>(operand.data) % alignof(double) != 0) return false;
    Index stride = sizeof(double);
    for (std::size_t d = b.shape.size(); d-- > 0;) {
        if (b.shape[d] != 1 && operand.strides[d] != stride) return false;
        stride *= b.shape[d];
    }
    return true;
}

struct Inputs {
    std::array<py::array, 3> arrays;  // keeps the data alive while the loop reads it
    Broadcast layout;
};

Inputs readInputs(py::handle q, py::handle R, py::handle Ts, const char* function) {
    Inputs result{{realArray(q, function, "q"), realArray(R, function, "R"), realArray(Ts, function, "Ts")}, {}};
    result.layout = broadcast(result.arrays, function);
    return result;
}

// A conductivity factor, checked as every function taking one checks it.
double conductivityFactor(double s, const char* function) {
    if (!(std::isfinite(s) && s > 0)) {
        throw py::value_error(std::string(function) + "(): conductivity_factor must be a positive finite number, got " +
                              std::string(py::repr(py::float_(s))));
    }
    return s;
}

double centerTemperatureOrNaN(double q, double R, double Ts, bool linearPower, double s) {
    std::optional<double> T;
    if (s != 1) {
        T = rodtemp::exactTemperature({q, R, Ts, 0, linearPower, s});
    } else {
        T = linearPower ? rodtemp::centerTemperatureFromLinearPower(q, R, Ts) : rodtemp::centerTemperature(q, R, Ts);
    }
    return T.value_or(std::numeric_limits<double>::quiet_NaN());
}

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

// A shape as Python writes the tuple: (), (3,), (2, 3).
std::string shapeText(const Shape& shape) {
    std::string text = "(";
    for (std::size_t d = 0; d < shape.size(); ++d) {
        if (d > 0) text += ", ";
        text += std::to_string(shape[d]);
    }
    return text + (shape.size() == 1 ? ",)" : ")");
}

// The array `out=` names, checked as numpy's ufuncs check theirs: a
// writeable float64 ndarray of the broadcast shape, any layout.
py::array outputArray(py::handle out, const Shape& shape, const char* function) {
    if (!py::isinstance<py::array>(out)) {
        throw py::type_error(std::string(function) + "(): out must be a numpy array of float64, not " +
                             std::string(py::str(py::type::handle_of(out).attr("__name__"))));
    }
    auto array = py::reinterpret_borrow<py::array>(out);
    if (!array.dtype().is(py::dtype::of<double>())) {
        throw py::type_error(std::string(function) + "(): out must have dtype float64, not " +
                             std::string(py::str(array.dtype())));
    }
    if (!array.writeable()) throw py::value_error(std::string(function) + "(): out is read-only");
    const Shape outShape(array.shape(), array.shape() + array.ndim());
    if (outShape != shape) {
        throw py::value_error(std::string(function) + "(): out has shape " + shapeText(outShape) +
                              ", and q, R and Ts broadcast to " + shapeText(shape));
    }
    return array;
}

// Whether the loop may write straight into `out`: C order, aligned, and
// sharing no memory with an input unless it is that input element for
// element (each rod's answer goes where its own input was read).
bool writesInPlace(const py::array& out, const Inputs& in) {
    if (!(out.flags() & py::array::c_style) || reinterpret_cast<std::uintptr_t>(out.data()) % alignof(double) != 0) {
        return false;
    }
    const py::object mayShareMemory = py::module_::import("numpy").attr("may_share_memory");
    for (std::size_t k = 0; k < 3; ++k) {
        const py::array& input = in.arrays[k];
        if (!mayShareMemory(out, input).cast<bool>()) continue;
        const Operand& operand = in.layout.operands[k];
        if (operand.data != out.data() || !contiguous(in.layout, operand)) return false;
    }
    return true;
}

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

// Why each rod has no answer, as codes of rodtemp::NoSolutionReason (0 for
// a rod that has one).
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

py::tuple profile(double q, double R, double Ts, long long n, bool linearPower, double factor) {
    const double s = conductivityFactor(factor, "profile");
    if (n < 1 || n > kMaxProfileIntervals) {
        throw py::value_error("profile(): n must be from 1 to " + std::to_string(kMaxProfileIntervals) +
                              " (the profile has n + 1 points), got " + std::to_string(n));
    }
    // As rodtemp-cli --profile: a usage error, not a rod without a solution.
    if (R == 0) throw py::value_error("profile(): R = 0 m, and a rod without a radius has no profile");
    std::vector<rodtemp::ProfilePoint> points;
    {
        py::gil_scoped_release release;
        points = rodtemp::temperatureProfileOf({q, R, Ts, 0, linearPower, s}, static_cast<int>(n));
    }
    if (points.empty()) {
        const rodtemp::NoSolutionReason reason = rodtemp::noSolutionReason(q, R, Ts, linearPower, s);
        throw py::value_error("profile(): " + rodtemp::noSolutionMessage(reason, {q, R, Ts, linearPower, s}));
    }
    const auto size = static_cast<Index>(points.size());
    py::array_t<double> r(size), T(size);
    double* rOut = r.mutable_data();
    double* TOut = T.mutable_data();
    for (const rodtemp::ProfilePoint& point : points) {
        *rOut++ = point.r;
        *TOut++ = point.T;
    }
    return py::make_tuple(r, T);
}

// ---- Questions: any unknown of the model, and the conductivity --------------
// The unknown a question asks for (its name, or "" for the one the given
// names leave) and its knowns in the order solve takes them; a ValueError
// saying what is wrong otherwise.
py::tuple question(const std::string& find, const std::vector<std::string>& names) {
    rodtemp::Given given{};
    for (const std::string& name : names) given[rodtemp::indexOf(*rodtemp::quantityNamed(name))] = true;
    std::string error;
    std::optional<rodtemp::Unknown> unknown;
    if (find.empty()) {
        unknown = rodtemp::impliedUnknown(given, error);
    } else {
        unknown = rodtemp::quantityNamed(find);
        if (!unknown) {
            throw py::value_error("solve(): find must be one of 'q', 'ql', 'R', 'Ts', 'Tc', got " +
                                  std::string(py::repr(py::str(find))));
        }
        error = rodtemp::questionError(*unknown, given);
    }
    if (!error.empty()) throw py::value_error("solve(): " + error);
    const auto knowns = rodtemp::knownsFor(*unknown, given);
    py::list order;
    for (const rodtemp::Unknown u : *knowns) order.append(rodtemp::nameOf(u));
    return py::make_tuple(rodtemp::nameOf(*unknown), order);
}

// The knowns broadcast together (a third one, 0, where there are two), the
// answer for each rod: NaN where there is none.
py::object solveQuestion(const std::string& find, const std::vector<std::string>& knowns, py::handle a, py::handle b,
                         py::handle c, double factor, std::optional<long long> threads) {
    const unsigned threadsToUse = threadCount(threads);
    const double s = conductivityFactor(factor, "solve");
    const rodtemp::Unknown unknown = *rodtemp::quantityNamed(find);
    rodtemp::Given given{};
    std::array<std::size_t, 3> slot{};
    std::string names;
    for (std::size_t k = 0; k < knowns.size(); ++k) {
        const rodtemp::Unknown u = *rodtemp::quantityNamed(knowns[k]);
        given[rodtemp::indexOf(u)] = true;
        slot[k] = rodtemp::indexOf(u);
        names += (k == 0 ? "" : k + 1 == knowns.size() ? " and " : ", ") + knowns[k];
    }
    const std::size_t count = knowns.size();
    Inputs in{{realArray(a, "solve", knowns[0].c_str()), realArray(b, "solve", knowns[1].c_str()),
               realArray(c, "solve", count > 2 ? knowns[2].c_str() : "the third known")},
              {}};
    in.layout = broadcast(in.arrays, "solve", names);
    py::array_t<double> out(in.layout.shape);
    double* result = out.mutable_data();
    rodtemp::Question asked;
    asked.find = unknown;
    asked.given = given;
    asked.settings.conductivityFactor = s;
    forEachRod(in.layout, threadsToUse, [&](Index i, double x, double y, double z) {
        rodtemp::Question question = asked;
        const double read[3] = {x, y, z};
        for (std::size_t k = 0; k < count; ++k) question.values[slot[k]] = read[k];
        result[i] = rodtemp::answer(question).value.value_or(std::numeric_limits<double>::quiet_NaN());
    });
    if (in.layout.scalar) return py::float_(result[0]);
    return out;
}

// What the model gives at each temperature T (with `Ts` for the power to
// melt): one input broadcast over the loop as the three-input ones are.
template <class Of>
py::object temperatureFunction(py::handle Ts, const char* function, const char* name, std::optional<long long> threads,
                               const Of& of) {
    const unsigned threadsToUse = threadCount(threads);
    const auto plain = plainNumber(Ts);
    if (plain) return py::float_(of(*plain));
    py::array_t<double> unread(Shape{});
    *unread.mutable_data() = 0;
    Inputs in{{realArray(Ts, function, name), unread, unread}, {}};
    in.layout = broadcast(in.arrays, function, name);
    py::array_t<double> out(in.layout.shape);
    double* result = out.mutable_data();
    forEachRod(in.layout, threadsToUse, [&](Index i, double T, double, double) { result[i] = of(T); });
    if (in.layout.scalar) return py::float_(result[0]);
    return out;
}

double meltingPoint(double Tm, const char* function) {
    if (!(std::isfinite(Tm) && rodtemp::centerTemperature(0, 0, Tm))) {
        throw py::value_error(std::string(function) +
                              "(): melting_point must lie in the model's temperatures, from -273.15 °C to just "
                              "below the conductor limit, got " +
                              std::string(py::repr(py::float_(Tm))));
    }
    return Tm;
}

py::object meltingLinearPower(py::handle Ts, double Tm, double factor, std::optional<long long> threads) {
    const double s = conductivityFactor(factor, "melting_linear_power");
    meltingPoint(Tm, "melting_linear_power");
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

}  // namespace

PYBIND11_MODULE(_rodtemp, m) {
    m.doc() = "Array loops over rodtemp's numerical core; use the package rodtemp, which documents them.";
    m.attr("__version__") = RODTEMP_VERSION;
    m.attr("MELTING_POINT") = rodtemp::kMeltingPointCelsius;
    m.attr("CONDUCTOR_LIMIT") = rodtemp::conductorLimitTemperature();
    // The instruction set the vector path of center_temperature runs on, for
    // benchmarks.
    m.attr("VECTOR_TARGET") = rodtemp::centerTemperaturesTarget();
    m.def("center_temperature", &centerTemperature, py::arg("q"), py::arg("R"), py::arg("Ts"), py::arg("linear_power"),
          py::arg("threads").none(true), py::arg("conductivity_factor") = 1.0, py::arg("out").none(true) = py::none());
    m.def("roots", &roots, py::arg("q"), py::arg("R"), py::arg("Ts"), py::arg("linear_power"),
          py::arg("threads").none(true));
    m.def("reason", &reasons, py::arg("q"), py::arg("R"), py::arg("Ts"), py::arg("linear_power"),
          py::arg("threads").none(true), py::arg("conductivity_factor") = 1.0);
    m.def(
        "describe_reason", [](int code) { return rodtemp::describe(static_cast<rodtemp::NoSolutionReason>(code)); },
        py::arg("code"));
    m.def(
        "no_solution_message",
        [](int code, double q, double R, double Ts, bool linearPower, double s) {
            return rodtemp::noSolutionMessage(static_cast<rodtemp::NoSolutionReason>(code), {q, R, Ts, linearPower, s});
        },
        py::arg("code"), py::arg("q"), py::arg("R"), py::arg("Ts"), py::arg("linear_power"),
        py::arg("conductivity_factor") = 1.0);
    m.def("profile", &profile, py::arg("q"), py::arg("R"), py::arg("Ts"), py::arg("n"), py::arg("linear_power"),
          py::arg("conductivity_factor") = 1.0);
    m.def("question", &question, py::arg("find"), py::arg("names"));
    m.def("solve", &solveQuestion, py::arg("find"), py::arg("knowns"), py::arg("a"), py::arg("b"), py::arg("c"),
          py::arg("conductivity_factor"), py::arg("threads").none(true));
    m.def("melting_linear_power", &meltingLinearPower, py::arg("Ts"), py::arg("melting_point"),
          py::arg("conductivity_factor"), py::arg("threads").none(true));
    m.def("conductivity", &conductivityAt, py::arg("T"), py::arg("conductivity_factor"), py::arg("integral"),
          py::arg("threads").none(true));
}
