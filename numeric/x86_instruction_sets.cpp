// The x86 instruction sets this processor and its operating system run
// (x86_instruction_sets.hpp), from cpuid and xgetbv.

#include "x86_instruction_sets.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

#include <cstdint>
#endif

namespace rodtemp::detail {

#if defined(__x86_64__) || defined(__i386__)
namespace {

struct Registers {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// cpuid's leaf and subleaf; all zero where the processor has no such leaf.
Registers cpuid(unsigned leaf, unsigned subleaf) {
    Registers r;
    if (!__get_cpuid_count(leaf, subleaf, &r.eax, &r.ebx, &r.ecx, &r.edx)) return Registers{};
    return r;
}

bool all(unsigned word, unsigned bits) { return (word & bits) == bits; }

// XCR0: which register states the operating system saves. Read only where
// cpuid says it has enabled xgetbv (OSXSAVE); an asm statement, since the
// intrinsic would need the xsave feature for the whole file.
std::uint64_t enabledRegisterStates() {
    std::uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// XCR0's bits: 1 SSE (xmm), 2 AVX (upper ymm), 5 opmask, 6 and 7 the upper
// zmm registers.
constexpr std::uint64_t kYmmState = 0x6;
constexpr std::uint64_t kZmmState = 0xE6;

}  // namespace

X86InstructionSets x86InstructionSets() {
    const Registers basic = cpuid(1, 0);
    const Registers extended = cpuid(7, 0);
    X86InstructionSets sets;
    sets.ssse3 = all(basic.edx, bit_SSE2) && all(basic.ecx, bit_SSSE3);
    sets.sse4 = sets.ssse3 && all(basic.ecx, bit_SSE4_1 | bit_SSE4_2 | bit_PCLMUL | bit_AES);
    if (!sets.sse4 || !all(basic.ecx, bit_OSXSAVE)) return sets;
    const std::uint64_t states = enabledRegisterStates();
    sets.avx2 = (states & kYmmState) == kYmmState && all(basic.ecx, bit_AVX | bit_FMA | bit_F16C) &&
                all(extended.ebx, bit_AVX2 | bit_BMI | bit_BMI2);
    sets.avx3 = sets.avx2 && (states & kZmmState) == kZmmState &&
                all(extended.ebx, bit_AVX512F | bit_AVX512VL | bit_AVX512DQ | bit_AVX512BW);
    return sets;
}

#else

X86InstructionSets x86InstructionSets() { return {}; }

#endif

}  // namespace rodtemp::detail
