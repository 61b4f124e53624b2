// The choice of instruction set from cpuid and xgetbv's words: each set is
// offered only where every feature its code may use is there.

#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include <cstdint>
#include <functional>

#include "numeric/vectors/x86_instruction_sets.hpp"

namespace rodtemp {
namespace {

#if defined(__x86_64__)
// Each instruction set needs every feature its code may use: a processor (or
// a virtual machine) that lacks any one, or an operating system that does
// not save the registers, gets the set below. One feature off at a time from
// a processor that has them all; the best set left, 4 for AVX3 down to 0 for
// none.
TEST(X86InstructionSets, EachNeedsEveryFeatureItsCodeMayUse) {
    using Words = detail::X86FeatureWords;
    Words all;
    all.leaf1Ecx = bit_SSE3 | bit_SSSE3 | bit_SSE4_1 | bit_SSE4_2 | bit_POPCNT | bit_PCLMUL | bit_AES | bit_OSXSAVE |
                   bit_AVX | bit_FMA | bit_F16C;
    all.leaf1Edx = bit_SSE2;
    all.leaf7Ebx = bit_AVX2 | bit_BMI | bit_BMI2 | bit_AVX512F | bit_AVX512VL | bit_AVX512DQ | bit_AVX512BW;
    all.extendedEcx = bit_ABM;
    all.xcr0 = 0xE7;
    struct Case {
        const char* without;
        std::function<void(Words&)> clear;
        int best;
    };
    const auto off = [](std::uint32_t Words::*word, std::uint32_t bit) {
        return [word, bit](Words& w) { w.*word &= ~bit; };
    };
    const Case cases[] = {
        {"nothing", [](Words&) {}, 4},
        {"AVX512BW", off(&Words::leaf7Ebx, bit_AVX512BW), 3},
        {"AVX512VL", off(&Words::leaf7Ebx, bit_AVX512VL), 3},
        {"the zmm state", [](Words& w) { w.xcr0 = 0x7; }, 3},
        {"the opmask state", [](Words& w) { w.xcr0 = 0xC7; }, 3},
        {"LZCNT", off(&Words::extendedEcx, bit_ABM), 2},
        {"F16C", off(&Words::leaf1Ecx, bit_F16C), 2},
        {"BMI2", off(&Words::leaf7Ebx, bit_BMI2), 2},
        {"FMA", off(&Words::leaf1Ecx, bit_FMA), 2},
        {"the ymm state", [](Words& w) { w.xcr0 = 0x3; }, 2},
        {"OSXSAVE",
         [](Words& w) {
             w.leaf1Ecx &= ~bit_OSXSAVE;
             w.xcr0 = 0;
         },
         2},
        {"POPCNT", off(&Words::leaf1Ecx, bit_POPCNT), 1},
        {"AES", off(&Words::leaf1Ecx, bit_AES), 1},
        {"SSE4.2", off(&Words::leaf1Ecx, bit_SSE4_2), 1},
        {"SSE3", off(&Words::leaf1Ecx, bit_SSE3), 0},
        {"SSSE3", off(&Words::leaf1Ecx, bit_SSSE3), 0},
        {"SSE2", off(&Words::leaf1Edx, bit_SSE2), 0},
    };
    for (const Case& c : cases) {
        Words words = all;
        c.clear(words);
        const detail::X86InstructionSets sets = detail::x86InstructionSets(words);
        const int best = sets.avx3 ? 4 : sets.avx2 ? 3 : sets.sse4 ? 2 : sets.ssse3 ? 1 : 0;
        EXPECT_EQ(best, c.best) << "without " << c.without;
        // No set without the one below it.
        EXPECT_TRUE((!sets.avx3 || sets.avx2) && (!sets.avx2 || sets.sse4) && (!sets.sse4 || sets.ssse3)) << c.without;
    }
}
#endif

}  // namespace
}  // namespace rodtemp
