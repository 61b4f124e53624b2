#pragma once
// Which of the x86 instruction sets the vector kernels are compiled for this
// processor and its operating system run. Each set is Highway's target of
// that name. It needs every feature the compiler turns on for the target's
// attribute string (hwy/ops/set_macros-inl.h: "ssse3" brings SSE3 along,
// "sse4.2" POPCNT), every feature Highway's own check asks for (LZCNT for
// AVX2), and the wider registers' state saved by the operating system on a
// switch. Asked of the processor itself (cpuid and xgetbv), so that the
// core picks its kernel without Highway's shared library, whose load-time
// initialisers cost a single case a good part of its start.

#include <cstdint>

namespace rodtemp::detail {

struct X86InstructionSets {
    bool ssse3 = false;  // SSE2, SSE3, SSSE3
    bool sse4 = false;   // and SSE4.1, SSE4.2, POPCNT, PCLMUL, AES
    bool avx2 = false;   // and AVX, AVX2, BMI, BMI2, FMA, F16C, LZCNT; the ymm state
    bool avx3 = false;   // and AVX-512 F, VL, DQ, BW; the zmm and mask state
};

// The words of cpuid and xgetbv the sets are read from; zero where the
// processor has no such leaf, or (xcr0) no xgetbv.
struct X86FeatureWords {
    std::uint32_t leaf1Ecx = 0, leaf1Edx = 0;  // leaf 1
    std::uint32_t leaf7Ebx = 0;                // leaf 7, subleaf 0
    std::uint32_t extendedEcx = 0;             // leaf 0x80000001
    std::uint64_t xcr0 = 0;                    // XCR0, where leaf 1 says OSXSAVE
};

X86InstructionSets x86InstructionSets(const X86FeatureWords& words);

// This processor's; all false on one that is not x86.
X86InstructionSets x86InstructionSets();

}  // namespace rodtemp::detail
