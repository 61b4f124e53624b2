// Numbers in a unit, brought to the module's units as rodtemp-cli reads
// "4.1mm": each number's shortest text with the unit applied in decimal,
// rounded once, so that a quantity of 4.1 mm is the double nearest 0.0041
// and not 4.1 times the double nearest 0.001.
#include <limits>
#include <string>

#include "arrays.hpp"
#include "functions.hpp"
#include "text/plain_number.hpp"
#include "text/quantity.hpp"

namespace rodtemp::python {

namespace {

text::Quantity measuring(const std::string& kind) {
    if (kind == "q") return text::Quantity::powerDensity;
    if (kind == "ql") return text::Quantity::linearPower;
    if (kind == "R") return text::Quantity::length;
    if (kind == "T") return text::Quantity::temperature;
    if (kind == "h") return text::Quantity::heatTransfer;
    if (kind == "k") return text::Quantity::conductivity;
    throw py::value_error("in_unit(): kind must be 'q', 'ql', 'R', 'T', 'h' or 'k', got " +
                          std::string(py::repr(py::str(kind))));
}

// One number: its shortest text read in `unit`; NaN where that is beyond
// the doubles, as for any rod with an input out of range.
double inBaseUnit(double value, const std::string& unit, text::Quantity quantity, std::string& scratch) {
    char digits[text::kShortestRoom];
    const char* end = text::writeShortest(digits, value);
    const text::NumberResult read = text::parseInUnit(std::string_view(digits, static_cast<std::size_t>(end - digits)),
                                                      unit, quantity, nullptr, scratch);
    return read.ok() ? read.value : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

py::object inUnit(py::handle values, const std::string& unit, const std::string& kind) {
    const text::Quantity quantity = measuring(kind);
    if (!text::isUnitOf(unit, quantity)) {
        throw py::value_error("in_unit(): " + std::string(py::repr(py::str(unit))) + " is no unit of " +
                              std::string(text::nameOf(quantity)));
    }
    std::string scratch;
    if (const auto plain = plainNumber(values)) return py::float_(inBaseUnit(*plain, unit, quantity, scratch));
    const py::array_t<double, py::array::c_style> in =
        py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(realArray(values, "in_unit", "values"));
    py::array_t<double> out(Shape(in.shape(), in.shape() + in.ndim()));
    const double* from = in.data();
    double* to = out.mutable_data();
    for (Index i = 0; i < in.size(); ++i) to[i] = inBaseUnit(from[i], unit, quantity, scratch);
    return out;
}

}  // namespace rodtemp::python
