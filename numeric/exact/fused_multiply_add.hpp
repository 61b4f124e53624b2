#pragma once
// The fused multiply-add of the double-double arithmetic, one rounding of
// a·b + c: std::fma where the processor has the instruction, and on
// WebAssembly, which has none (its library fma is integer code, some 30 ns a
// call), the same bits from exact products of split doubles.
//
// Why the bits are the same, where the split path's answer is taken (the
// checks below; anything else goes to std::fma):
// - Veltkamp's split of a double into two halves of 26 significant bits is
//   exact unless a·(2^27 + 1) overflows, and then it is NaN. Dekker's
//   product of the halves gives a·b − p exactly, p = RN(a·b), when the
//   exponents of the operands' last bits add up to at least −1022 (Boldo's
//   proof, subnormal operands included), which |p| ≥ 2^-900 ensures, and
//   nothing in it overflows, which |p| ≤ 2^1000 ensures for the products of
//   the halves. So when p lies in [2^-900, 2^1000] and the result is no NaN,
//   it is a·b − p, a double, and what fma(a, b, −p) returns too; a zero one
//   is +0 in both.
// - For a general c, Boldo and Melquiond's emulation (IEEE Trans. Computers
//   57(4), 2008) adds the exact product to c with TwoSum, rounds the sum of
//   the two low terms to odd, and that plus the high term to nearest: it is
//   RN(a·b + c) whenever nothing underflows or overflows, which |a·b| and |c|
//   within [2^-900, 2^1000] and a result of at least 2^-800 ensure.
// Elsewhere the library's fma answers; musl's (WebAssembly's) gives +0 for
// a non-zero a·b + c too small for any double, where IEEE keeps its sign,
// and that sign is put right here.
// The tests hold both against the processor's fma, natively, and the
// WebAssembly build's against the native build's.

#include <bit>
#include <cmath>
#include <cstdint>

// For a function whose fused multiply-adds should be the instruction where
// the processor has it: GCC compiles it for FMA and for the baseline x86-64,
// and the copy is chosen when the program loads (an ifunc). Built for the
// baseline alone, std::fma is a call into libm, a few nanoseconds each. Not
// with clang, nor under AddressSanitizer, whose run-time is not ready when
// ifunc resolvers run.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define RODTEMP_FMA_CLONES __attribute__((target_clones("fma", "default")))
#else
#define RODTEMP_FMA_CLONES
#endif

namespace rodtemp::detail {

namespace split {
// Where a product's split path is exact, as above.
inline constexpr double kLowest = 0x1p-900;
inline constexpr double kHighest = 0x1p1000;
// Veltkamp's factor 2^27 + 1: halves of 26 significant bits.
inline constexpr double kSplitter = 134217729.0;

// Whether |x| lies within [kLowest, kHighest]: one comparison of the bits,
// which also turns away infinities and NaNs.
inline bool inRange(double x) {
    constexpr std::uint64_t low = std::bit_cast<std::uint64_t>(kLowest);
    constexpr std::uint64_t high = std::bit_cast<std::uint64_t>(kHighest);
    return (std::bit_cast<std::uint64_t>(x) & 0x7fffffffffffffff) - low <= high - low;
}

// a = hi + lo exactly, each half with at most 26 significant bits.
inline void veltkamp(double a, double& hi, double& lo) {
    const double c = kSplitter * a;
    hi = c - (c - a);
    lo = a - hi;
}

// a·b − p exactly, for p = RN(a·b) in range, unless it is NaN.
inline double dekkerError(double a, double b, double p) {
    double ah, al, bh, bl;
    veltkamp(a, ah, al);
    veltkamp(b, bh, bl);
    return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// std::fma, with the sign of a zero it rounds a non-zero value to. Such a
// value, a·b + c below 2^-1075, is a multiple of the last bits of a·b or c,
// so both lie below 2^-968; scaled by 2^600 through the smaller factor
// (below 2^-484) and through c, both terms are exact and far from underflow,
// and the sign of their rounded sum is the sign of the value.
[[gnu::cold, gnu::noinline]] inline double libraryFma(double a, double b, double c) {
    const double result = std::fma(a, b, c);
    if (result != 0 || a == 0 || b == 0) return result;
    if (c == 0) return std::signbit(a) != std::signbit(b) ? -0.0 : 0.0;
    // Larger terms cancel exactly, to +0.
    if (std::fabs(c) >= 0x1p-968 || std::fmin(std::fabs(a), std::fabs(b)) >= 0x1p-484) return result;
    const bool aSmaller = std::fabs(a) < std::fabs(b);
    const double scaled =
        std::fma(aSmaller ? std::ldexp(a, 600) : a, aSmaller ? b : std::ldexp(b, 600), std::ldexp(c, 600));
    return scaled == 0 ? result : std::copysign(0.0, scaled);
}
}  // namespace split

// fma(a, b, −p) for p = a·b as rounded: the product's rounding error.
inline double emulatedProductError(double a, double b, double p) {
    const double error = split::dekkerError(a, b, p);
    if (split::inRange(p) && !std::isnan(error)) [[likely]]
        return error;
    return split::libraryFma(a, b, -p);
}

// fma(a, b, c) from split products, on any processor.
inline double emulatedFusedMultiplyAdd(double a, double b, double c) {
    const double uh = a * b;
    const double ul = split::dekkerError(a, b, uh);
    if (split::inRange(uh) && split::inRange(c) && !std::isnan(ul)) {
        // c + uh = th + tl exactly (TwoSum).
        const double th = c + uh;
        const double cb = th - c;
        const double tl = (c - (th - cb)) + (uh - cb);
        // tl + ul rounded to odd: to nearest, then to the odd neighbour on
        // the side of the error when the rounding was inexact and even.
        double v = tl + ul;
        const double vb = v - tl;
        const double error = (tl - (v - vb)) + (ul - vb);
        if (error != 0) {
            auto bits = std::bit_cast<std::uint64_t>(v);
            if ((bits & 1) == 0) bits += (v > 0) == (error > 0) ? 1 : -1;
            v = std::bit_cast<double>(bits);
        }
        const double result = th + v;
        if (std::fabs(result) >= 0x1p-800) return result;
    }
    return split::libraryFma(a, b, c);
}

#if defined(__wasm__)
inline double productError(double a, double b, double p) { return emulatedProductError(a, b, p); }
inline double fusedMultiplyAdd(double a, double b, double c) { return emulatedFusedMultiplyAdd(a, b, c); }
#else
inline double productError(double a, double b, double p) { return std::fma(a, b, -p); }
inline double fusedMultiplyAdd(double a, double b, double c) { return std::fma(a, b, c); }
#endif

}  // namespace rodtemp::detail
