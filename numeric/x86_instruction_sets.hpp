#pragma once
// Which of the x86 instruction sets the vector kernels are compiled for this
// processor and its operating system run. Each set is Highway's target of
// that name, and needs every feature its code is compiled with (the target's
// attribute string in hwy/ops/set_macros-inl.h), and the wider registers'
// state saved by the operating system on a switch. Asked of the processor
// itself (cpuid and xgetbv), so that the core picks its kernel without
// Highway's shared library, whose load-time initialisers cost a
// single-case run most of its start.

namespace rodtemp::detail {

struct X86InstructionSets {
    bool ssse3 = false;  // SSE2, SSSE3
    bool sse4 = false;   // and SSE4.1, SSE4.2, PCLMUL, AES
    bool avx2 = false;   // and AVX, AVX2, BMI, BMI2, FMA, F16C; the ymm state
    bool avx3 = false;   // and AVX-512 F, VL, DQ, BW; the zmm and mask state
};

// All false on a processor that is not x86.
X86InstructionSets x86InstructionSets();

}  // namespace rodtemp::detail
