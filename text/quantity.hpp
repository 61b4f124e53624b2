#pragma once
// Numbers with an optional unit after them, as people write quantities:
// "20kW/m", "4.1 mm", "773.15K". The unit is applied to the decimal number
// as typed, before its one rounding to a double, so 773.15K is exactly
// 500 °C and 4.1mm the double nearest 0.0041.

#include <string>
#include <string_view>

#include "culture.hpp"
#include "number_error.hpp"

namespace rodtemp::text {

// What a number measures, and so which units it may carry. Values come out
// in the base unit: W/m³, W/m, m, °C, W/(m²·K), W/(m·K).
enum class Quantity { powerDensity, linearPower, length, temperature, heatTransfer, conductivity };

struct QuantityResult {
    NumberResult number;  // in the base unit
    bool withUnit = false;
    // For UnknownUnit and WrongUnit: the unit as typed, and for WrongUnit
    // what it measures.
    std::string unit;
    Quantity unitMeasures = Quantity::powerDensity;
};

// Reads `text` as a number (in the culture, or the C locale when null) with
// an optional unit of `quantity` after it, with or without a space between.
// A known unit of another quantity is WrongUnit; letters after a number
// that are no unit at all are UnknownUnit.
QuantityResult parseQuantity(std::string_view text, Quantity quantity, const NumberCulture* culture);

// A unit alone, as a CSV header writes it in brackets: "mm", "kW/m".
// False when it is no unit of `quantity`.
bool isUnitOf(std::string_view unit, Quantity quantity);

// Reads a number already split from its unit: `unit` is one isUnitOf took,
// or empty for the base unit.
NumberResult parseInUnit(std::string_view number, std::string_view unit, Quantity quantity,
                         const NumberCulture* culture, std::string& scratch);

// The units of a quantity, for messages: "m, cm, mm, um (µm)".
std::string_view unitsOf(Quantity quantity);

// The base unit, as people read it ("W/m³", "W/m", "m", "°C") and in ASCII
// ("W/m3", for JSON): the unit every value comes out in.
std::string_view baseUnitOf(Quantity quantity);
std::string_view asciiBaseUnitOf(Quantity quantity);

// The quantity in words: "power density".
std::string_view nameOf(Quantity quantity);

// "has a unit of length (mm), not of temperature (C, °C, K)", or "has a unit
// this tool does not know ('ft'); temperatures: C, °C, K", for messages.
std::string describeUnitError(const QuantityResult& result, Quantity wanted);

// Whether `text`, refused in the C locale, reads there once its one comma
// is a point ("4,1", "4,1e3"; with a quantity, "4,1mm" too): a decimal comma
// of a culture that was not named.
bool readsWithDecimalComma(std::string_view text);
bool readsWithDecimalComma(std::string_view text, Quantity quantity);

}  // namespace rodtemp::text
