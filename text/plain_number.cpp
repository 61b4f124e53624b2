#include "plain_number.hpp"

#include <dragonbox/dragonbox.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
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
        case NumberError::MisplacedGroupSeparator:
            return "has a misplaced group separator";
        case NumberError::UnknownUnit:
            return "has a unit this tool does not know";
        case NumberError::WrongUnit:
            return "has a unit of another quantity";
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
    auto isWhite = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && isWhite(text.back())) text.remove_suffix(1);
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
        if (outOfRangeIsOverflow(digits)) return {0.0, NumberError::TooLarge};
        return {digits.front() == '-' ? -0.0 : 0.0, NumberError::None};
    }
    if (ec != std::errc{} || end != digits.data() + digits.size()) {
        return {0.0, NumberError::Malformed};
    }
    return {value, NumberError::None};
}

namespace {
// Digits two at a time: half the divisions of one at a time.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = char('0' + i / 10);
        pairs[2 * i + 1] = char('0' + i % 10);
    }
    return pairs;
}();

constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

void writePair(char* at, unsigned value) { std::memcpy(at, &kDigitPairs[2 * value], 2); }

int digitCount(std::uint64_t value) {
    // bit_width * log10(2) in fixed point is the count or one less.
    const int guess = (std::bit_width(value | 1) * 1233) >> 12;
    return guess + (value >= kPowersOfTen[guess]);
}

// Exactly eight digits, leading zeros included; the four pairs do not wait
// on one another.
void writeEight(char* at, std::uint32_t value) {
    const std::uint32_t high = value / 10000;
    const std::uint32_t low = value % 10000;
    writePair(at, high / 100);
    writePair(at + 2, high % 100);
    writePair(at + 4, low / 100);
    writePair(at + 6, low % 100);
}

// All 17 places of a value below 10^17, leading zeros included. The same
// work whatever the length: no branch on it to mispredict, and the caller
// moves the digits with copies of fixed size.
struct Digits {
    char places[17 + 16];  // the tail is slack for the copies of 16 bytes
    int count;
    const char* begin() const { return places + 17 - count; }

    explicit Digits(std::uint64_t value) : count(digitCount(value)) {
        const std::uint64_t high = value / 100'000'000;
        places[0] = char('0' + high / 100'000'000);
        writeEight(places + 1, std::uint32_t(high % 100'000'000));
        writeEight(places + 9, std::uint32_t(value % 100'000'000));
    }
};

// A double that is an integer of more than 53 bits, exactly: fixed notation
// shows its value, not the shortest digits padded with zeros (those read back
// to it but are another number). Below 10^22 here, so mantissa * 2^shift,
// shift <= 21, splits into two 64-bit parts around 10^8.
char* writeExactInteger(char* at, std::uint64_t mantissa, int shift) {
    const std::uint64_t low = (mantissa % 100'000'000) << shift;
    const Digits high(((mantissa / 100'000'000) << shift) + low / 100'000'000);
    std::memcpy(at, high.begin(), 16);
    writeEight(at + high.count, std::uint32_t(low % 100'000'000));
    return at + high.count + 8;
}
}  // namespace

// The bytes std::to_chars(first, last, v) writes: the shortest digits that
// read back to v, in fixed or exponent notation, whichever is shorter, fixed
// on a tie; "nan" and "inf" with a '-' when the sign bit is set. Written here
// on dragonbox's digits, which cost a third of to_chars' whole call.
char* writeShortest(char* buffer, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const bool negative = (bits >> 63) != 0;
    const int exponentBits = int((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);

    // Sign, 17 digits, point, "e-308": 24; the rest of kShortestRoom takes
    // the fixed-size copies below, which write past what they keep.
    char* p = buffer;
    *p = '-';
    p += negative;
    if (exponentBits == 0x7FF) {
        std::memcpy(p, fraction != 0 ? "nan" : "inf", 3);
        return p + 3;
    }
    if ((bits << 1) == 0) {
        *p = '0';
        return p + 1;
    }

    const auto decimal = jkj::dragonbox::to_decimal(v);
    const Digits digits(decimal.significand);
    const char* d = digits.begin();
    const int count = digits.count;
    const int exponent = decimal.exponent;  // v = significand * 10^exponent
    const int scientificExponent = exponent + count - 1;
    // The exponent notation takes count + (count > 1) + 4 characters below
    // e±100; the bounds below are where fixed notation is no longer.
    const int moreThanOne = count > 1;

    if (exponent >= 0 && exponent <= 4 + moreThanOne) {
        const int binaryExponent = exponentBits - 1075;
        if (binaryExponent <= 0) {
            // A spacing of at most 1 leaves v the only integer that reads
            // back to v: the padded digits are its value.
            std::memcpy(p, d, 16);
            p[16] = d[16];
            std::memcpy(p + count, "000000", 6);
            p += count + exponent;
        } else {
            p = writeExactInteger(p, fraction | (std::uint64_t(1) << 52), binaryExponent);
        }
    } else if (exponent < 0 && scientificExponent >= 0) {
        // At most 16 digits before the point and 16 after it.
        std::memcpy(p, d, 16);
        p[scientificExponent + 1] = '.';
        std::memcpy(p + scientificExponent + 2, d + scientificExponent + 1, 16);
        p += count + 1;
    } else if (scientificExponent < 0 && scientificExponent >= -3 - moreThanOne) {
        std::memcpy(p, "0.0000", 6);
        std::memcpy(p + 1 - scientificExponent, d, 16);
        p[17 - scientificExponent] = d[16];
        p += 1 - scientificExponent + count;
    } else {
        p[0] = d[0];
        p[1] = '.';
        std::memcpy(p + 2, d + 1, 16);
        p += count + moreThanOne;
        p[0] = 'e';
        p[1] = scientificExponent < 0 ? '-' : '+';
        const unsigned magnitude = unsigned(scientificExponent < 0 ? -scientificExponent : scientificExponent);
        if (magnitude >= 100) {
            p[2] = char('0' + magnitude / 100);
            writePair(p + 3, magnitude % 100);
            p += 5;
        } else {
            writePair(p + 2, magnitude);
            p += 4;
        }
    }
    return p;
}

void appendShortest(std::string& out, double v) {
    char buffer[kShortestRoom];
    out.append(buffer, writeShortest(buffer, v));
}

std::string formatShortest(double v) {
    std::string out;
    appendShortest(out, v);
    return out;
}

}  // namespace rodtemp::text
