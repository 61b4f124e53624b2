// Units after numbers, applied in decimal: a power of ten moves the
// exponent of the typed number, and kelvins subtract 273.15 digit by digit,
// so the one rounding to a double comes last.
#include "quantity.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

#include "culture_number.hpp"
#include "plain_number.hpp"

namespace rodtemp::text {

namespace {
// Reads a number with an optional unit and returns it in the base unit of its quantity.
// parseQuantity finds the unit at the end of the text and hands the number before it to
// parseInUnit, which reads it through readNumber and keeps its plain text in a scratch string. If
// the unit changes the value, inBaseUnit rewrites that text as a Decimal, by exponent or by digit
// subtraction, and parsePlainNumber reads the outcome. The remaining functions name units and
// quantities for messages and test whether a comma was meant as a decimal point.
struct Unit {
    std::string_view spelling;
    Quantity quantity;
    int powerOfTen;       // value in the base unit = typed · 10^powerOfTen
    bool kelvin = false;  // and then − 273.15
};

// The units people write. Of two spellings that end a text, the longer wins
// (kW/m3 over W/m3), so their order here does not matter.
constexpr std::array kUnits = {
    Unit{"W/m3", Quantity::powerDensity, 0},
    Unit{"W/m³", Quantity::powerDensity, 0},
    Unit{"kW/m3", Quantity::powerDensity, 3},
    Unit{"kW/m³", Quantity::powerDensity, 3},
    Unit{"MW/m3", Quantity::powerDensity, 6},
    Unit{"MW/m³", Quantity::powerDensity, 6},
    Unit{"W/cm3", Quantity::powerDensity, 6},
    Unit{"W/cm³", Quantity::powerDensity, 6},
    Unit{"W/m", Quantity::linearPower, 0},
    Unit{"kW/m", Quantity::linearPower, 3},
    Unit{"W/cm", Quantity::linearPower, 2},
    Unit{"m", Quantity::length, 0},
    Unit{"cm", Quantity::length, -2},
    Unit{"mm", Quantity::length, -3},
    Unit{"um", Quantity::length, -6},
    Unit{"µm", Quantity::length, -6},
    Unit{"μm", Quantity::length, -6},
    Unit{"C", Quantity::temperature, 0},
    Unit{"°C", Quantity::temperature, 0},
    Unit{"K", Quantity::temperature, 0, true},
    Unit{"W/m2K", Quantity::heatTransfer, 0},
    Unit{"W/m²K", Quantity::heatTransfer, 0},
    Unit{"kW/m2K", Quantity::heatTransfer, 3},
    Unit{"kW/m²K", Quantity::heatTransfer, 3},
    Unit{"W/mK", Quantity::conductivity, 0},
    // As the tool writes them (baseUnitOf), so that what it prints reads back.
    Unit{"W/(m²·K)", Quantity::heatTransfer, 0},
    Unit{"W/(m·K)", Quantity::conductivity, 0},
};

// The same set as in parsePlainNumber: space and the five codes from tab to carriage return.
bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && isWhite(text.back())) text.remove_suffix(1);
    return text;
}

// Compares bytes exactly, so case counts. The pointer leads into the constant table and stays
// valid; null means no such spelling.
const Unit* unitNamed(std::string_view spelling) {
    for (const Unit& unit : kUnits) {
        if (unit.spelling == spelling) return &unit;
    }
    return nullptr;
}

// A plain decimal: ±digits·10^exponent.
struct Decimal {
    bool negative = false;
    // The digits form one integer and the exponent places the point: 2.50 is "250" with exponent
    // -2. Trailing zeros may stay.
    std::string digits;  // no leading zeros; empty for zero
    long long exponent = 0;
};

// The plain text of a finite number as from_chars reads it.
Decimal decimalOf(std::string_view plain) {
    Decimal d;
    std::size_t i = 0;
    if (i < plain.size() && (plain[i] == '-' || plain[i] == '+')) d.negative = plain[i++] == '-';
    bool afterPoint = false;
    for (; i < plain.size() && plain[i] != 'e' && plain[i] != 'E'; ++i) {
        if (plain[i] == '.') {
            afterPoint = true;
            continue;
        }
        // A leading zero is dropped, but after the point it still lowers the exponent: 0.012 ends
        // as "12" with exponent -3.
        if (!(d.digits.empty() && plain[i] == '0')) d.digits += plain[i];
        if (afterPoint) --d.exponent;
    }
    if (i < plain.size()) {
        ++i;
        bool negative = false;
        if (i < plain.size() && (plain[i] == '-' || plain[i] == '+')) negative = plain[i++] == '-';
        long long e = 0;
        // The cap keeps an absurdly long exponent from overflowing; a billion is already far
        // outside the range of doubles.
        for (; i < plain.size(); ++i) e = std::min<long long>(e * 10 + (plain[i] - '0'), 1'000'000'000);
        d.exponent += negative ? -e : e;
    }
    return d;
}

std::string textOf(const Decimal& d) {
    // Zero is written without its exponent but keeps its sign, so -0 survives a change of unit.
    if (d.digits.empty()) return d.negative ? "-0" : "0";
    return (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
}

// |a| − |b| for |a| ≥ |b|, both with the same exponent, as digit strings.
std::string subtractDigits(const std::string& a, const std::string& b) {
    // Works from the last digit to the first, adding ten back wherever a digit goes negative. The
    // result has the length of `a`, so it can start with zeros, which the caller strips: 30050 -
    // 27315 gives "02735".
    std::string out(a.size(), '0');
    int borrow = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const std::size_t ia = a.size() - 1 - k;
        int digit = (a[ia] - '0') - borrow - (k < b.size() ? b[b.size() - 1 - k] - '0' : 0);
        borrow = digit < 0;
        out[ia] = static_cast<char>('0' + digit + 10 * borrow);
    }
    return out;
}
std::string addDigits(const std::string& a, const std::string& b) {
    std::string out;
    int carry = 0;
    // A carry left after the last digits earns one more turn, so 99999 + 1 grows to six digits.
    for (std::size_t k = 0; k < std::max(a.size(), b.size()) || carry; ++k) {
        const int digit =
            carry + (k < a.size() ? a[a.size() - 1 - k] - '0' : 0) + (k < b.size() ? b[b.size() - 1 - k] - '0' : 0);
        out.insert(out.begin(), static_cast<char>('0' + digit % 10));
        carry = digit / 10;
    }
    return out;
}
// Comparing lengths first is right only because neither number has leading zeros; at equal length,
// text order is numeric order.
bool lessThan(const std::string& a, const std::string& b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }

// x − 273.15, exactly. Far beyond the range of doubles either way the
// subtraction cannot change the rounding (−273.15 is no midpoint between
// doubles), so the typed number or −273.15 stands for the result there.
std::string minusAbsoluteZero(std::string_view plain) {
    Decimal x = decimalOf(plain);
    // The exponent plus the digit count bounds the size: the value is below ten to that power.
    // This and the next test also keep the zero padding below from growing with a huge typed
    // exponent.
    if (x.digits.empty() || x.exponent + static_cast<long long>(x.digits.size()) < -400) return "-273.15";
    if (x.exponent > 400) return std::string(plain);
    Decimal zero{false, "27315", -2};
    // Both on the smaller exponent.
    const long long exponent = std::min(x.exponent, zero.exponent);
    // At most one of the two numbers gets zeros. For 300.5 K, "3005" with exponent -1 becomes
    // "30050" with exponent -2; minus "27315" that leaves 2735, or 27.35 °C.
    x.digits.append(static_cast<std::size_t>(x.exponent - exponent), '0');
    zero.digits.append(static_cast<std::size_t>(zero.exponent - exponent), '0');
    Decimal out{false, "", exponent};
    if (x.negative) {
        out.negative = true;
        // Both terms are negative here, so their magnitudes add: -5 becomes "500", and 500 + 27315
        // gives -278.15.
        out.digits = addDigits(x.digits, zero.digits);
    } else if (lessThan(x.digits, zero.digits)) {
        // The larger number must come first in subtractDigits, so the operands swap and the sign
        // is set by hand. Equal values take the last branch and give a positive zero.
        out.negative = true;
        out.digits = subtractDigits(zero.digits, x.digits);
    } else {
        out.digits = subtractDigits(x.digits, zero.digits);
    }
    // For exactly 273.15 K every digit is zero and the search returns npos; the min turns that
    // into the whole length, leaving the empty string that textOf writes as "0".
    out.digits.erase(0, std::min(out.digits.find_first_not_of('0'), out.digits.size()));
    return textOf(out);
}

// The plain number with the unit applied, as plain text again.
std::string inBaseUnit(std::string_view plain, const Unit& unit) {
    if (plain.find_first_of("ni") != std::string_view::npos) return std::string(plain);  // nan, inf
    if (unit.kelvin) return minusAbsoluteZero(plain);
    Decimal d = decimalOf(plain);
    // 2.5 cm is "25" with exponent -1, which becomes "25e-3". Multiplying the parsed double by
    // 0.01 instead would round more than once.
    d.exponent += unit.powerOfTen;
    return textOf(d);
}

// Besides the result, fills `plain` with the number's text for inBaseUnit, replacing what it held.
// Without a culture the text is trimmed first, since decimalOf does not skip white space.
NumberResult readNumber(std::string_view text, const NumberCulture* culture, std::string& plain) {
    if (culture) return parseNumber(text, *culture, plain);
    text = trimmed(text);
    plain.assign(text);
    return parsePlainNumber(text);
}
}  // namespace

bool isUnitOf(std::string_view unit, Quantity quantity) {
    const Unit* found = unitNamed(trimmed(unit));
    return found && found->quantity == quantity;
}

// Does not compare the unit with the quantity, so the caller must have matched them, as
// parseQuantity does. With an empty or unknown unit the number comes back as read.
NumberResult parseInUnit(std::string_view number, std::string_view unitText, Quantity, const NumberCulture* culture,
                         std::string& scratch) {
    const NumberResult result = readNumber(number, culture, scratch);
    const Unit* unit = unitNamed(trimmed(unitText));
    // A unit that changes nothing needs no second reading.
    if (!result.ok() || !unit || (unit->powerOfTen == 0 && !unit->kelvin)) return result;
    // The shifted text can leave the range although the typed number was in it: 1e305 MW/m3
    // becomes "1e311" and is reported as TooLarge.
    return parsePlainNumber(inBaseUnit(scratch, *unit));
}

QuantityResult parseQuantity(std::string_view text, Quantity quantity, const NumberCulture* culture) {
    std::string scratch;
    text = trimmed(text);
    // The longest known unit that ends the text after a number.
    const Unit* best = nullptr;
    for (const Unit& unit : kUnits) {
        // The strict size test demands something before the unit, so "m" alone is no match and
        // ends as Malformed.
        if (text.size() > unit.spelling.size() && text.ends_with(unit.spelling) &&
            (!best || unit.spelling.size() > best->spelling.size())) {
            const std::string_view before = trimmed(text.substr(0, text.size() - unit.spelling.size()));
            // Tells real units from endings of longer ones: "5 mm" also ends with "m", but "5 m"
            // before it is no number. Other errors still accept the unit, so 1e999 mm is reported
            // as too large rather than as an unknown unit.
            if (readNumber(before, culture, scratch).error != NumberError::Malformed) best = &unit;
        }
    }
    QuantityResult result;
    if (!best) {
        result.number = readNumber(text, culture, scratch);
        if (result.number.error != NumberError::Malformed) return result;
        // Letters after a number: a unit this tool does not know.
        std::size_t end = text.size();
        while (end > 0 && !isWhite(text[end - 1]) && !(text[end - 1] >= '0' && text[end - 1] <= '9')) --end;
        // The tail begins after the last digit or white space, so "5 furlong" splits into "5" and
        // "furlong".
        const std::string_view number = trimmed(text.substr(0, end));
        const std::string_view tail = text.substr(end);
        // "1e" and "1e+" are a number cut short, not a unit.
        const bool exponent = !tail.empty() && (tail[0] == 'e' || tail[0] == 'E') &&
                              (tail.size() == 1 || tail[1] == '+' || tail[1] == '-');
        // Unless the part before the tail reads as a number, the text stays Malformed; blaming the
        // unit would mislead.
        if (!tail.empty() && !exponent && !number.empty() && readNumber(number, culture, scratch).ok()) {
            result.number = {0.0, NumberError::UnknownUnit};
            result.unit.assign(trimmed(text.substr(end)));
        }
        return result;
    }
    result.withUnit = true;
    result.unit.assign(best->spelling);
    if (best->quantity != quantity) {
        // Set for this error alone, and describeUnitError reads it to name the quantity the unit
        // belongs to.
        result.unitMeasures = best->quantity;
        result.number = {0.0, NumberError::WrongUnit};
        return result;
    }
    // The number is read again because each candidate tried in the loop overwrote `scratch`.
    result.number =
        parseInUnit(text.substr(0, text.size() - best->spelling.size()), best->spelling, quantity, culture, scratch);
    return result;
}

// Written by hand beside kUnits, with nothing tying the two together: a unit added to the table
// must be added here too, or messages will not offer it.
std::string_view unitsOf(Quantity quantity) {
    switch (quantity) {
        case Quantity::powerDensity:
            return "W/m3, kW/m3, MW/m3, W/cm3, also written m³, cm³";
        case Quantity::linearPower:
            return "W/m, kW/m, W/cm";
        case Quantity::length:
            return "m, cm, mm, um or µm";
        case Quantity::temperature:
            return "C, °C, K";
        case Quantity::heatTransfer:
            return "W/m2K, kW/m2K, also written m²";
        case Quantity::conductivity:
            return "W/mK";
    }
    return "";
}

// The units in which parsed values are returned, each with power 0 in kUnits. Respelling one here
// needs a matching table entry, or printed values no longer read back.
std::string_view baseUnitOf(Quantity quantity) {
    switch (quantity) {
        case Quantity::powerDensity:
            return "W/m³";
        case Quantity::linearPower:
            return "W/m";
        case Quantity::length:
            return "m";
        case Quantity::temperature:
            return "°C";
        case Quantity::heatTransfer:
            return "W/(m²·K)";
        case Quantity::conductivity:
            return "W/(m·K)";
    }
    return "";
}

std::string_view asciiBaseUnitOf(Quantity quantity) {
    switch (quantity) {
        case Quantity::powerDensity:
            return "W/m3";
        case Quantity::heatTransfer:
            return "W/(m2*K)";
        case Quantity::conductivity:
            return "W/(m*K)";
        default:
            return baseUnitOf(quantity);
    }
}

// Lower case and without an article, because describeUnitError sets these names in the middle of a
// sentence.
std::string_view nameOf(Quantity quantity) {
    switch (quantity) {
        case Quantity::powerDensity:
            return "power density";
        case Quantity::linearPower:
            return "linear heat rate";
        case Quantity::length:
            return "length";
        case Quantity::temperature:
            return "temperature";
        case Quantity::heatTransfer:
            return "heat transfer coefficient";
        case Quantity::conductivity:
            return "thermal conductivity";
    }
    return "";
}

// Starts with "has", so the caller puts the subject in front. Meant for WrongUnit and UnknownUnit
// only, as every error but the first gets the second wording. Typing 5 mm for a temperature gives
// "has a unit of length (mm), not of temperature (C, °C, K)".
std::string describeUnitError(const QuantityResult& result, Quantity wanted) {
    const std::string accepted = std::string(nameOf(wanted)) + " (" + std::string(unitsOf(wanted)) + ")";
    if (result.number.error == NumberError::WrongUnit) {
        return "has a unit of " + std::string(nameOf(result.unitMeasures)) + " (" + result.unit + "), not of " +
               accepted;
    }
    return "has a unit this tool does not know ('" + result.unit + "'); units of " + accepted;
}

namespace {
// `typed` with its one comma made a point; empty unless there is exactly one.
std::string withPointForComma(std::string_view typed) {
    // Two or more commas, as in 1,234,567, can't all be decimal points, so such text is not tried.
    if (std::count(typed.begin(), typed.end(), ',') != 1) return {};
    std::string text(typed);
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}
}  // namespace

bool readsWithDecimalComma(std::string_view typed) {
    const std::string text = withPointForComma(typed);
    // Tells only that the text can be read so, not that it was meant: 1,234 passes as 1.234.
    return !text.empty() && parsePlainNumber(text).ok();
}

bool readsWithDecimalComma(std::string_view typed, Quantity quantity) {
    const std::string text = withPointForComma(typed);
    // The null culture selects the plain reader, for which the new point is the decimal sign: "2,5
    // mm" is tried as "2.5 mm".
    return !text.empty() && parseQuantity(text, quantity, nullptr).number.ok();
}

}  // namespace rodtemp::text
