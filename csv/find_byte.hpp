#pragma once
// The first of a byte in a run of bytes, as std::memchr finds it: the
// reader's search for each line's end. WebAssembly's C library searches a
// 32-bit word at a time; with SIMD the search takes 16 bytes a step, which
// took about a tenth off the page's batch. Elsewhere the C library's own,
// which is vectorised already.

#include <cstddef>
#include <cstring>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace rodtemp::csv {

inline const char* findByte(const char* from, char byte, std::size_t size) {
#if defined(__wasm_simd128__)
    const v128_t wanted = wasm_i8x16_splat(byte);
    // Whole steps of 16 only: nothing past the run is read.
    for (; size >= 16; from += 16, size -= 16) {
        const int found = wasm_i8x16_bitmask(wasm_i8x16_eq(wasm_v128_load(from), wanted));
        if (found != 0) return from + __builtin_ctz(static_cast<unsigned>(found));
    }
#endif
    return static_cast<const char*>(std::memchr(from, byte, size));
}

}  // namespace rodtemp::csv
