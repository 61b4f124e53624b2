#pragma once
// Supplies what the C++ library of Debian 12's emscripten (libc++ of LLVM
// 14) lacks of C++20's <bit> and <memory> and of C++17's <charconv> for
// doubles, under the
// standard names, so that every layer compiles for WebAssembly as it is. The
// WebAssembly build includes this header ahead of every source file; other
// builds never see it. Each function behaves as the native build's libstdc++
// does, to the byte: reading through fast_float (correctly rounded, as
// libstdc++ reads), out-of-range results reported as libstdc++ reports them,
// shortest text from dragonbox, fixed precision from musl's exact printf.

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
#include <dragonbox/dragonbox.h>
#include <fast_float/fast_float.h>
#endif

_LIBCPP_BEGIN_NAMESPACE_STD

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
template <class T>
requires(!is_array_v<T>) unique_ptr<T> make_unique_for_overwrite() { return unique_ptr<T>(new T); }
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}
#endif

#if !defined(__cpp_lib_to_chars)
namespace rodtemp_gaps {
inline bool hasNonZeroDigit(const char* first, const char* last) {
    for (; first != last && *first != 'e' && *first != 'E'; ++first) {
        if (*first >= '1' && *first <= '9') return true;
    }
    return false;
}

// The decimal digits of v, without leading zeros; returns their end.
inline char* writeDigits(char* out, std::uint64_t v) {
    char reversed[20];
    int n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0) *out++ = reversed[--n];
    return out;
}
}  // namespace rodtemp_gaps

// A value beyond the doubles, or a non-zero one that rounds to zero, is
// result_out_of_range with `value` untouched, as in libstdc++.
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    fast_float::chars_format fastFormat = fast_float::chars_format::general;
    if (format == chars_format::scientific) fastFormat = fast_float::chars_format::scientific;
    if (format == chars_format::fixed) fastFormat = fast_float::chars_format::fixed;
    double parsed = 0;
    const auto [end, ec] = fast_float::from_chars(first, last, parsed, fastFormat);
    if (ec != errc{}) return {first, errc::invalid_argument};
    const char* digits = first + (first != last && *first == '-');
    const bool numeral = digits != end && ((*digits >= '0' && *digits <= '9') || *digits == '.');
    if (numeral && (std::isinf(parsed) || (parsed == 0 && rodtemp_gaps::hasNonZeroDigit(digits, end)))) {
        return {end, errc::result_out_of_range};
    }
    value = parsed;
    return {end, errc{}};
}

// The shortest text that reads back as `value`, in fixed or scientific
// notation, whichever is shorter (fixed on a tie), as printf would write it.
inline to_chars_result to_chars(char* first, char* last, double value) {
    char buffer[32];
    char* out = buffer;
    if (std::signbit(value)) *out++ = '-';
    if (std::isnan(value) || std::isinf(value)) {
        std::memcpy(out, std::isnan(value) ? "nan" : "inf", 3);
        out += 3;
    } else if (value == 0) {
        *out++ = '0';
    } else {
        const auto decimal = jkj::dragonbox::to_decimal(value, jkj::dragonbox::policy::sign::ignore);
        char digits[20];
        const int count = static_cast<int>(rodtemp_gaps::writeDigits(digits, decimal.significand) - digits);
        const int exponent = decimal.exponent;     // value = digits·10^exponent
        const int leading = count - 1 + exponent;  // the exponent of the first digit
        // Scientific: d[.ddd]e±XX. Fixed: the digits with zeros and a point.
        const int magnitude = leading < 0 ? -leading : leading;
        const int scientificLength = count + (count > 1) + 2 + (magnitude >= 100 ? 3 : 2);
        const int fixedLength = exponent >= 0 ? count + exponent : leading >= 0 ? count + 1 : count + 1 - leading;
        if (fixedLength <= scientificLength) {
            if (exponent >= 0) {
                std::memcpy(out, digits, count);
                out += count;
                std::memset(out, '0', exponent);
                out += exponent;
            } else if (leading >= 0) {
                std::memcpy(out, digits, leading + 1);
                out += leading + 1;
                *out++ = '.';
                std::memcpy(out, digits + leading + 1, count - leading - 1);
                out += count - leading - 1;
            } else {
                *out++ = '0';
                *out++ = '.';
                std::memset(out, '0', -leading - 1);
                out += -leading - 1;
                std::memcpy(out, digits, count);
                out += count;
            }
        } else {
            *out++ = digits[0];
            if (count > 1) {
                *out++ = '.';
                std::memcpy(out, digits + 1, count - 1);
                out += count - 1;
            }
            *out++ = 'e';
            *out++ = leading < 0 ? '-' : '+';
            if (magnitude < 10) *out++ = '0';
            out = rodtemp_gaps::writeDigits(out, static_cast<std::uint64_t>(magnitude));
        }
    }
    const auto length = out - buffer;
    if (last - first < length) return {last, errc::value_too_large};
    std::memcpy(first, buffer, static_cast<std::size_t>(length));
    return {first + length, errc{}};
}

// `precision` digits after the point, correctly rounded (musl's printf is
// exact), in the notation `format` names.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
    const char* conversion = format == chars_format::scientific ? "%.*e"
                             : format == chars_format::fixed    ? "%.*f"
                                                                : "%.*g";
    char buffer[400];
    const int length = std::snprintf(buffer, sizeof buffer, conversion, precision, value);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer || last - first < length) {
        return {last, errc::value_too_large};
    }
    std::memcpy(first, buffer, static_cast<std::size_t>(length));
    return {first + length, errc{}};
}
#endif

_LIBCPP_END_NAMESPACE_STD
