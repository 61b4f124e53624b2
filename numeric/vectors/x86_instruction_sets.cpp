// The x86 instruction sets this processor and its operating system run
// (x86_instruction_sets.hpp), from cpuid and xgetbv.

#include "numeric/vectors/x86_instruction_sets.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace rodtemp::detail {

#if defined(__x86_64__) || defined(__i386__)
namespace {

bool all(std::uint32_t word, std::uint32_t bits) { return (word & bits) == bits; }

// XCR0's bits: 1 SSE (xmm), 2 AVX (upper ymm), 5 opmask, 6 and 7 the upper
// zmm registers.
constexpr std::uint64_t kYmmState = 0x6;
constexpr std::uint64_t kZmmState = 0xE6;

struct Registers {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// cpuid's leaf and subleaf; all zero where the processor has no such leaf.
Registers cpuid(unsigned leaf, unsigned subleaf) {
    Registers r;
    if (!__get_cpuid_count(leaf, subleaf, &r.eax, &r.ebx, &r.ecx, &r.edx)) return Registers{};
    return r;
}

// XCR0, by an asm statement: the intrinsic would need the xsave feature for
// the whole file.
std::uint64_t enabledRegisterStates() {
    std::uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

}  // namespace

X86InstructionSets x86InstructionSets(const X86FeatureWords& w) {
    X86InstructionSets sets;
    sets.ssse3 = all(w.leaf1Edx, bit_SSE2) && all(w.leaf1Ecx, bit_SSE3 | bit_SSSE3);
    sets.sse4 = sets.ssse3 && all(w.leaf1Ecx, bit_SSE4_1 | bit_SSE4_2 | bit_POPCNT | bit_PCLMUL | bit_AES);
    // LZCNT is AMD's ABM bit, on Intel's processors too.
    sets.avx2 = sets.sse4 && all(w.leaf1Ecx, bit_OSXSAVE | bit_AVX | bit_FMA | bit_F16C) &&
                (w.xcr0 & kYmmState) == kYmmState && all(w.leaf7Ebx, bit_AVX2 | bit_BMI | bit_BMI2) &&
                all(w.extendedEcx, bit_ABM);
    sets.avx3 = sets.avx2 && (w.xcr0 & kZmmState) == kZmmState &&
                all(w.leaf7Ebx, bit_AVX512F | bit_AVX512VL | bit_AVX512DQ | bit_AVX512BW);
    return sets;
}

X86InstructionSets x86InstructionSets() {
    const Registers basic = cpuid(1, 0);
    X86FeatureWords words;
    words.leaf1Ecx = basic.ecx;
    words.leaf1Edx = basic.edx;
    words.leaf7Ebx = cpuid(7, 0).ebx;
    words.extendedEcx = cpuid(0x80000001, 0).ecx;
    // xgetbv only where the operating system has enabled it.
    if (all(basic.ecx, bit_OSXSAVE)) words.xcr0 = enabledRegisterStates();
    return x86InstructionSets(words);
}

#else

X86InstructionSets x86InstructionSets(const X86FeatureWords&) { return {}; }

X86InstructionSets x86InstructionSets() { return {}; }

#endif

}  // namespace rodtemp::detail
