#include "culture_number.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "plain_number.hpp"

namespace rodtemp::text {

namespace {
constexpr std::string_view kNoBreakSpace = "\u00A0";
constexpr std::string_view kNarrowNoBreakSpace = "\u202F";

bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Length of the culture text `symbol` at the start of `text`, or 0 when it is
// not there. A no-break space in the symbol also matches a plain space.
std::size_t matchSymbol(std::string_view text, std::string_view symbol) {
    if (symbol.empty()) return 0;
    std::size_t t = 0;
    std::size_t s = 0;
    while (s < symbol.size()) {
        const std::string_view rest = symbol.substr(s);
        const bool noBreak = rest.starts_with(kNoBreakSpace) || rest.starts_with(kNarrowNoBreakSpace);
        if (noBreak && t < text.size() && text[t] == ' ') {
            s += rest.starts_with(kNoBreakSpace) ? kNoBreakSpace.size() : kNarrowNoBreakSpace.size();
            t += 1;
        } else if (t < text.size() && text[t] == symbol[s]) {
            ++s;
            ++t;
        } else {
            return 0;
        }
    }
    return t;
}

// Whether `text` is `symbol` and nothing else; matchSymbol's 0 for no match
// must not pass for an empty text.
bool isWhole(std::string_view text, std::string_view symbol) {
    return !symbol.empty() && !text.empty() && matchSymbol(text, symbol) == text.size();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal digits of `value`, written into `buffer`.
template <std::size_t N>
std::string_view decimalDigits(char (&buffer)[N], std::uint64_t value) {
    return {buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + N, value).ptr - buffer)};
}
}  // namespace

NumberResult parseNumber(std::string_view text, const NumberCulture& culture) {
    std::string scratch;
    return parseNumber(text, culture, scratch);
}

NumberResult parseNumber(std::string_view text, const NumberCulture& culture, std::string& scratch) {
    while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && isWhite(text.back())) text.remove_suffix(1);
    if (text.empty()) return {0.0, NumberError::Empty};

    // Rewrite the text as plain ASCII for std::from_chars, which rounds correctly.
    std::string& ascii = scratch;
    ascii.clear();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if (isWhole(text, culture.nanText)) {
        ascii = "nan";
        return {std::numeric_limits<double>::quiet_NaN(), NumberError::None};
    }
    if (isWhole(text, culture.infinityText)) {
        ascii = "inf";
        return {kInfinity, NumberError::None};
    }
    if (isWhole(text, culture.negativeInfinityText) ||
        (text.front() == '-' && isWhole(text.substr(1), culture.infinityText))) {
        ascii = "-inf";
        return {-kInfinity, NumberError::None};
    }

    std::size_t i = 0;
    if (const std::size_t n = matchSymbol(text, culture.minusSign); n > 0) {
        ascii += '-';
        i = n;
    } else if (text.front() == '-') {
        // Where the culture's minus is U+2212, people still type the hyphen.
        ascii += '-';
        i = 1;
    } else if (const std::size_t p = matchSymbol(text, culture.plusSign); p > 0) {
        i = p;
    } else if (text.front() == '+') {
        i = 1;
    }
    auto at = [&] { return text.substr(i); };

    // The integer part, with group separators only between whole groups: a
    // first group of one to three digits that is not a lone 0, then groups of
    // exactly three. Anything else, such as 0,005 or 1,5 where the comma
    // groups, is a decimal typed in another culture's notation; reading it
    // as a larger number would be silently wrong by a power of ten.
    bool anyDigit = false;
    bool grouped = false;
    std::size_t groupDigits = 0;  // digits since the last separator, or since the start
    while (i < text.size()) {
        if (isDigit(text[i])) {
            ascii += text[i++];
            anyDigit = true;
            ++groupDigits;
        } else if (matchSymbol(at(), culture.decimalSeparator) > 0) {
            break;
        } else if (const std::size_t g = matchSymbol(at(), culture.groupSeparator); g > 0 && anyDigit) {
            const bool wellFormed =
                grouped ? groupDigits == 3 : groupDigits <= 3 && !(groupDigits == 1 && ascii.back() == '0');
            if (!wellFormed) return {0.0, NumberError::MisplacedGroupSeparator};
            grouped = true;
            groupDigits = 0;
            i += g;
        } else {
            break;
        }
    }
    if (grouped && groupDigits != 3) return {0.0, NumberError::MisplacedGroupSeparator};
    if (const std::size_t d = matchSymbol(at(), culture.decimalSeparator); d > 0) {
        ascii += '.';
        i += d;
        while (i < text.size() && isDigit(text[i])) {
            ascii += text[i++];
            anyDigit = true;
        }
    }
    if (!anyDigit) return {0.0, NumberError::Malformed};

    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ascii += 'e';
        ++i;
        if (const std::size_t n = matchSymbol(at(), culture.minusSign); n > 0) {
            ascii += '-';
            i += n;
        } else if (i < text.size() && text[i] == '-') {
            ascii += '-';
            ++i;
        } else if (const std::size_t p = matchSymbol(at(), culture.plusSign); p > 0) {
            i += p;
        } else if (i < text.size() && text[i] == '+') {
            ++i;
        }
        const std::size_t exponentStart = i;
        while (i < text.size() && isDigit(text[i])) ascii += text[i++];
        if (i == exponentStart) return {0.0, NumberError::Malformed};
    }
    if (i != text.size()) return {0.0, NumberError::Malformed};

    return parsePlainNumber(ascii);
}

std::string describe(NumberError error, const NumberCulture& culture) {
    std::string text(describe(error));
    const std::string& group = culture.groupSeparator;
    if (error == NumberError::MisplacedGroupSeparator && (group == "." || group == ",")) {
        text += " ('" + group + "' groups digits here; the decimal separator is '" + culture.decimalSeparator + "')";
    }
    return text;
}

std::string formatNumber(double value, const NumberCulture& culture) {
    if (std::isnan(value)) return culture.nanText;
    if (std::isinf(value)) return value > 0 ? culture.infinityText : culture.negativeInfinityText;
    if (value == 0.0) return "0";
    // d.dddddddddddddde±x: the correctly rounded 15 significant digits.
    char buffer[40];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14).ptr;
    std::uint64_t digits = 0;
    const char* c = buffer;
    for (; c != end && *c != 'e'; ++c) {
        if (*c != '.') digits = digits * 10 + static_cast<std::uint64_t>(*c - '0');
    }
    ++c;
    if (*c == '+') ++c;
    int exponent = 0;
    std::from_chars(c, end, exponent);
    return formatNumber(value < 0, digits, exponent - 14, culture);
}

std::string formatNumber(bool negative, std::uint64_t digits, int exponent, const NumberCulture& culture) {
    std::string out;
    appendNumber(out, negative, digits, exponent, culture);
    return out;
}

void appendNumber(std::string& out, bool negative, std::uint64_t digits, int exponent, const NumberCulture& culture) {
    if (digits == 0) {
        out += '0';
        return;
    }
    char buffer[24];
    std::string_view text = decimalDigits(buffer, digits);
    exponent += static_cast<int>(text.size()) - 1;  // now the exponent of the leading digit
    while (text.size() > 1 && text.back() == '0') text.remove_suffix(1);

    if (negative) out += culture.minusSign;
    if (exponent >= -4 && exponent < 15) {
        if (exponent < 0) {
            out += '0';
            out += culture.decimalSeparator;
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += text;
        } else {
            const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (text.size() <= integerDigits) {
                out += text;
                out.append(integerDigits - text.size(), '0');
            } else {
                out.append(text, 0, integerDigits);
                out += culture.decimalSeparator;
                out.append(text, integerDigits);
            }
        }
    } else {
        out += text[0];
        if (text.size() > 1) {
            out += culture.decimalSeparator;
            out.append(text, 1);
        }
        out += 'E';
        out += exponent < 0 ? culture.minusSign : culture.plusSign;
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) out += '0';
        char exponentBuffer[8];
        out += decimalDigits(exponentBuffer, static_cast<std::uint64_t>(magnitude));
    }
}

}  // namespace rodtemp::text
