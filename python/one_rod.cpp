// One rod of plain Python floats, answered without pybind11's argument
// machinery: the public functions try these first, and take their general
// path (arrays, Series, Dask, units, every error message) on None.
#include <Python.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "functions.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/domain.hpp"
#include "numeric/question/question.hpp"
#include "numeric/question/unknowns.hpp"

namespace rodtemp::python {

namespace {

// Each function returns None for anything but the plain case, so that the
// general path is the one place that decides and words what is wrong.
PyObject* notPlain() { Py_RETURN_NONE; }

// A Python float (numpy.float64 is one) or int (not bool), as float()
// reads it; else none: arrays and the rest take the general path, and so
// does an int beyond the doubles, whose error that path words.
std::optional<double> plainFloat(PyObject* value) {
    if (PyFloat_Check(value)) return PyFloat_AS_DOUBLE(value);
    if (PyLong_CheckExact(value)) {
        const double number = PyLong_AsDouble(value);
        if (number == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            return std::nullopt;
        }
        return number;
    }
    return std::nullopt;
}

// A conductivity factor the general path would accept as it is.
std::optional<double> plainFactor(PyObject* value) {
    const auto s = plainFloat(value);
    if (s && std::isfinite(*s) && *s > 0) return s;
    return std::nullopt;
}

bool isText(PyObject* value, const char* text) {
    return PyUnicode_Check(value) && PyUnicode_CompareWithASCIIString(value, text) == 0;
}

// center_temperature_one(q, R, Ts, linear_power, threads, conductivity_factor, errors)
PyObject* centerTemperatureOne(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs != 7 || (args[3] != Py_False && args[3] != Py_True) || args[4] != Py_None) return notPlain();
    const auto q = plainFloat(args[0]), R = plainFloat(args[1]), Ts = plainFloat(args[2]);
    const auto s = plainFactor(args[5]);
    const bool raising = isText(args[6], "raise");
    if (!(q && R && Ts && s && (raising || isText(args[6], "nan")))) return notPlain();
    const double T = centerTemperatureOrNaN(*q, *R, *Ts, args[3] == Py_True, *s);
    // The general path names the rod and says why.
    if (raising && std::isnan(T)) return notPlain();
    return PyFloat_FromDouble(T);
}

// reason_one(q, R, Ts, linear_power, threads, conductivity_factor)
PyObject* reasonOne(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs != 6 || (args[3] != Py_False && args[3] != Py_True) || args[4] != Py_None) return notPlain();
    const auto q = plainFloat(args[0]), R = plainFloat(args[1]), Ts = plainFloat(args[2]);
    const auto s = plainFactor(args[5]);
    if (!(q && R && Ts && s)) return notPlain();
    return PyLong_FromLong(static_cast<long>(rodtemp::noSolutionReason(*q, *R, *Ts, args[3] == Py_True, *s)));
}

// solve_one(find, q, ql, R, Ts, Tc, melting_point, conductivity_factor, threads)
PyObject* solveOne(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs != 9 || args[8] != Py_None) return notPlain();
    const auto Tm = plainFloat(args[6]);
    const auto s = plainFactor(args[7]);
    if (!(Tm && s)) return notPlain();
    std::optional<Unknown> find;
    if (args[0] != Py_None) {
        if (!PyUnicode_Check(args[0])) return notPlain();
        Py_ssize_t size = 0;
        const char* text = PyUnicode_AsUTF8AndSize(args[0], &size);
        if (!text) {
            PyErr_Clear();
            return notPlain();
        }
        find = rodtemp::quantityNamed(std::string_view(text, static_cast<std::size_t>(size)));
        if (!find) return notPlain();
    }
    Question question;
    Values values{};
    for (std::size_t k = 0; k < kQuantities.size(); ++k) {
        PyObject* value = args[1 + k];
        if (value == Py_None) continue;
        const auto number = plainFloat(value);
        if (!number) return notPlain();
        question.given[k] = true;
        values[k] = *number;
    }
    // The melting point must lie in the model's temperatures (the general
    // path says so); a named unknown without Tc asks about the centre there.
    if (!(std::isfinite(*Tm) && rodtemp::centerTemperature(0, 0, *Tm))) return notPlain();
    if (!question.given[indexOf(Unknown::Tc)] && find && *find != Unknown::Tc) {
        question.given[indexOf(Unknown::Tc)] = true;
        values[indexOf(Unknown::Tc)] = *Tm;
    }
    std::optional<rodtemp::QuestionProblem> problem;
    if (!find) find = rodtemp::impliedUnknown(question.given, problem);
    if (!find || rodtemp::questionError(*find, question.given)) return notPlain();
    // Only the knowns the question uses, as the general path gives them.
    const auto knowns = rodtemp::knownsFor(*find, question.given);
    if (!knowns) return notPlain();
    question.given = {};
    for (const Unknown u : *knowns) question.give(u, values[indexOf(u)]);
    question.find = *find;
    question.settings.conductivityFactor = *s;
    return PyFloat_FromDouble(rodtemp::answer(question).value.value_or(std::numeric_limits<double>::quiet_NaN()));
}

// conductivity_one(T, conductivity_factor, integral, threads)
PyObject* conductivityOne(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs != 4 || (args[2] != Py_False && args[2] != Py_True) || args[3] != Py_None) return notPlain();
    const auto T = plainFloat(args[0]);
    const auto s = plainFactor(args[1]);
    if (!(T && s)) return notPlain();
    return PyFloat_FromDouble(args[2] == Py_True ? rodtemp::conductivityIntegralAt(*T, *s)
                                                 : rodtemp::conductivity(*T, *s));
}

// melting_linear_power_one(Ts, melting_point, conductivity_factor, threads)
PyObject* meltingLinearPowerOne(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs != 4 || args[3] != Py_None) return notPlain();
    const auto Ts = plainFloat(args[0]), Tm = plainFloat(args[1]);
    const auto s = plainFactor(args[2]);
    if (!(Ts && Tm && s && std::isfinite(*Tm) && rodtemp::centerTemperature(0, 0, *Tm))) return notPlain();
    return PyFloat_FromDouble(
        rodtemp::meltingLinearPower(*Ts, *Tm, *s).value_or(std::numeric_limits<double>::quiet_NaN()));
}

// Static: CPython keeps pointers into the table for the module's lifetime.
PyMethodDef kOneRodFunctions[] = {
    {"center_temperature_one", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&centerTemperatureOne)),
     METH_FASTCALL, nullptr},
    {"reason_one", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&reasonOne)), METH_FASTCALL, nullptr},
    {"solve_one", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&solveOne)), METH_FASTCALL, nullptr},
    {"conductivity_one", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&conductivityOne)), METH_FASTCALL,
     nullptr},
    {"melting_linear_power_one", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&meltingLinearPowerOne)),
     METH_FASTCALL, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

void addOneRodFunctions(py::module_& m) {
    if (PyModule_AddFunctions(m.ptr(), kOneRodFunctions) != 0) throw py::error_already_set();
}

}  // namespace rodtemp::python
