#include "plain_number.hpp"

#include <charconv>
#include <system_error>

namespace rodtemp::text {

std::string_view describe(NumberError error) {
    switch (error) {
        case NumberError::None:
            return "no error";
        case NumberError::Empty:
            return "is empty";
        case NumberError::Malformed:
            return "is not a number";
        case NumberError::TooLarge:
            return "is too large for a double";
        case NumberError::TooSmall:
            return "is too small in magnitude for a double";
    }
    return "is not a number";
}

namespace {
// from_chars reports overflow and underflow alike; the text tells which. Out
// of range means a decimal exponent beyond ±308, so any estimate of it that
// is right to within a few units decides.
bool outOfRangeIsOverflow(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    long long magnitude = 0;
    bool seenNonZero = false;
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            afterPoint = true;
        } else if (c >= '0' && c <= '9') {
            if (c != '0') seenNonZero = true;
            if (!afterPoint && seenNonZero) ++magnitude;
            if (afterPoint && !seenNonZero) --magnitude;
        } else {
            break;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        long long exponent = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}
}  // namespace

NumberResult parsePlainNumber(std::string_view text) {
    if (text.empty()) return {0.0, NumberError::Empty};
    std::string_view digits = text;
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        // "+-1" and "++1" are not numbers.
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            return {0.0, NumberError::Malformed};
        }
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range && end == digits.data() + digits.size()) {
        return {0.0, outOfRangeIsOverflow(digits) ? NumberError::TooLarge : NumberError::TooSmall};
    }
    if (ec != std::errc{} || end != digits.data() + digits.size()) {
        return {0.0, NumberError::Malformed};
    }
    return {value, NumberError::None};
}

char* writeShortest(char* out, double v) { return std::to_chars(out, out + kShortestMaxChars, v).ptr; }

void appendShortest(std::string& out, double v) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

std::string formatShortest(double v) {
    std::string out;
    appendShortest(out, v);
    return out;
}

}  // namespace rodtemp::text
