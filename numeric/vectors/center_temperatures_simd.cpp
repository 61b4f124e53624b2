// centerTemperatures with vector instructions: the proven fast path of
// proven_fast_path.hpp for the centre of a rod with a volumetric source,
// lane by lane in Highway's vectors, for each instruction set Highway
// compiles for and the best the processor has picked at run time (in
// WebAssembly, Highway's portable 128-bit target, as f64x2 lanes). The
// scalar path is the reference: each lane repeats its operations in its
// order, so that whatever a lane proves is the bit the scalar path returns,
// and every lane that would leave the common road there (an input outside
// the usual ranges, a domain in doubt, a step between binades, a proof that
// fails twice) is answered by centerTemperature itself.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "numeric/vectors/center_temperatures_simd.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/equation/temperature_polynomial.hpp"
#include "numeric/exact/error_bounds.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/exact/fused_multiply_add.hpp"
#include "numeric/exact/ordered_grid.hpp"
#include "numeric/exact/seed_table.hpp"
#include "numeric/vectors/center_temperatures.hpp"
#include "numeric/vectors/center_temperatures_targets.hpp"
#include "numeric/vectors/x86_instruction_sets.hpp"

HWY_BEFORE_NAMESPACE();
namespace rodtemp::detail::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
namespace poly = polynomial;

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;
using M = hn::Mask<D>;

#include "numeric/vectors/center_temperatures_lanes-inl.hpp"

// What the first half of the fast path leaves for the second, for a vector
// of rods: the equation, the start, and which lanes go on or have no answer.
struct Start {
    V rhsHi;
    V rhsLo;
    V rhsError;
    V t;
    M active;
    M outside;
};

// equationOf, fastVerdict and the seed; with kFactor, for a conductivity
// scaled by s in each lane.
template <bool kFactor>
HWY_INLINE Start Prepare(D d, const Model& m, V q, V R, V Ts, V s) {
    const V zero = hn::Zero(d);
    const V margin = hn::Set(d, kDomainMargin);
    const V belowLimit = hn::Set(d, m.belowLimit);
    // The rods the fast path takes whole: finite, R > 0, q ≠ 0, and
    // −273.15 ≤ T_s ≤ the double below T*. The rest (no answer, or T_s
    // itself) the scalar checks answer.
    // (The range of T_s rules out NaN and infinities there.)
    M taken = hn::And(Finite(d, q), Finite(d, R));
    taken = hn::And(taken, hn::And(hn::Gt(R, zero), hn::Ne(q, zero)));
    taken = hn::And(taken, hn::And(hn::Ge(Ts, hn::Set(d, kAbsoluteZeroCelsius)), hn::Le(Ts, belowLimit)));
    // A factor outside [kFactorLow, kFactorHigh] (NaN included) is the
    // scalar path's, as is the rod.
    if constexpr (kFactor) {
        taken = hn::And(taken, hn::And(hn::Ge(s, hn::Set(d, kFactorLow)), hn::Le(s, hn::Set(d, kFactorHigh))));
        s = hn::IfThenElse(taken, s, hn::Set(d, 1.0));
    }
    q = hn::IfThenElse(taken, q, hn::Set(d, kSafeQ));
    R = hn::IfThenElse(taken, R, hn::Set(d, kSafeR));
    Ts = hn::IfThenElse(taken, Ts, hn::Set(d, kSafeTs));
    M exact = taken;

    // equationOf: H = 10¹⁰·(F(T_s) + q·R²) in double-double, within rhsError.
    const DD R2 = TwoProd(d, R, R, exact);
    const DD qR2 = TwoProd(d, R2.hi, q, exact);
    const V scale = hn::Set(d, poly::scale);
    const DD scaled = TwoProd(d, qR2.hi, scale, exact);
    DD source{scaled.hi, scaled.lo + (qR2.lo + R2.lo * q) * scale};
    const V absQ = hn::Abs(q);
    V magnitude = absQ * (R * R + zero * zero) * scale;
    V slack = absQ * hn::Set(d, kSourceUnderflowFactor) * hn::Set(d, kScaledSmallestNormal);
    if constexpr (kFactor) PerConductivityFactor(d, s, source, magnitude, slack, exact);
    const DD F = ScaledIntegral(d, Ts, exact);
    const DD sum = TwoSum(F.hi, source.hi);
    const DD rhs{sum.hi, sum.lo + (F.lo + source.lo)};
    const V rhsError = hn::Set(d, kRelativeBound) * (hn::Set(d, kMaxIntegralMagnitude) + magnitude) + slack +
                       hn::Set(d, kUnderflowSlack);

    // fastVerdict. Plain doubles decide nearly every rod inside; the
    // rest, and the rods outside, in double-double. A domain in doubt
    // is the scalar path's.
    const V zeroIntegral = hn::Set(d, m.zeroIntegralDD.hi);
    const V limitIntegral = hn::Set(d, m.limitIntegral.hi);
    const M finite = hn::And(Finite(d, rhs.hi), Finite(d, rhsError));
    const M farInside = hn::And(hn::And(hn::Gt(rhs.hi - zeroIntegral, margin), hn::Gt(limitIntegral - rhs.hi, margin)),
                                hn::Lt(rhsError, margin));
    // An infinite H from a finite R² lies far outside either end.
    const M outsideByOverflow = hn::And(Infinite(d, rhs.hi), Finite(d, R * R));
    M outside = hn::And(exact, outsideByOverflow);
    M active = hn::AndNot(outsideByOverflow, hn::And(exact, farInside));
    if (!hn::AllTrue(d, hn::Or(farInside, hn::Not(exact)))) {
        const DD fromZero = Add(d, rhs, {hn::Neg(zeroIntegral), hn::Set(d, -m.zeroIntegralDD.lo)});
        const DD toLimit = Add(d, {limitIntegral, hn::Set(d, m.limitIntegral.lo)}, {hn::Neg(rhs.hi), hn::Neg(rhs.lo)});
        const V sumError = (hn::Abs(rhs.hi) + hn::Abs(limitIntegral)) * hn::Set(d, kDomainSumRelativeError);
        const V zeroError = rhsError + hn::Set(d, m.zeroIntegralError) + sumError;
        const V limitError = rhsError + hn::Set(d, m.limitIntegralError) + sumError;
        const M outsideByBounds =
            hn::Or(hn::Lt(fromZero.hi, hn::Neg(zeroError)), hn::Lt(toLimit.hi, hn::Neg(limitError)));
        const M insideByBounds = hn::Not(hn::Or(hn::Le(fromZero.hi, zeroError), hn::Le(toLimit.hi, limitError)));
        const M decided = hn::AndNot(hn::Or(farInside, outsideByOverflow), hn::And(exact, finite));
        outside = hn::Or(outside, hn::And(decided, outsideByBounds));
        active = hn::Or(active, hn::And(decided, hn::AndNot(outsideByBounds, insideByBounds)));
    }

    V t = Seed(d, m, hn::Set(d, m.limitIntegral.hi) - rhs.hi);
    t = hn::IfThenElse(Finite(d, t), Clamped(d, m, t), belowLimit);
    active = hn::And(active, hn::Ge(hn::Abs(t), hn::Set(d, kTiny)));

    return {rhs.hi, rhs.lo, rhsError, t, active, outside};
}

// The Newton steps and their proofs from a Start; the rods of the lanes
// neither proves are answered by the scalar path. Writes out[0, lanes) for
// the rods at qs, Rs, Tss (and factors, or nullptr for 1); returns how many
// went to the scalar path.
HWY_INLINE std::size_t Finish(D d, const Model& m, const Start& start, const double* qs, const double* Rs,
                              const double* Tss, const double* factors, double* outAt, std::size_t lanes) {
    const std::size_t N = hn::Lanes(d);
    const DD rhs{start.rhsHi, start.rhsLo};
    const M outside = start.outside;
    M active = start.active;
    V t = start.t;
    // Outside the domain there is no answer.
    M proven = outside;
    V answer = hn::IfThenElse(outside, hn::Set(d, std::numeric_limits<double>::quiet_NaN()), hn::Zero(d));
    // Two Newton steps at most: the seed is close enough that the first
    // almost always proves its result, and a lane that needs more goes
    // to the scalar path, which repeats these steps and takes more.
    for (int iteration = 0; iteration < 2 && !hn::AllFalse(d, active); ++iteration) {
        const Step st = NewtonStep(d, m, rhs, start.rhsError, t, active);
        const Midpoints mid = MidpointsAround(d, m, st, t);
        active = hn::And(st.exact, mid.inBinade);
        // By the bound for the capped reach, then by the step's own.
        const M byCap = ProvenByCap(st, mid);
        M provenNow = hn::And(active, byCap);
        if (!hn::AllTrue(d, hn::Or(provenNow, hn::Not(active)))) {
            const V ownBound = SignBound(d, st.g, mid.largerStep, mid.largerStep * hn::Set(d, kStepRelativeError));
            const M lowerBelow = hn::AndNot(mid.lowerBeyondLimit, hn::Lt(mid.lowerValue, hn::Neg(ownBound)));
            const M upperAbove = hn::Or(mid.upperBeyondLimit, hn::Gt(mid.upperValue, ownBound));
            provenNow = hn::And(active, hn::Or(byCap, hn::And(lowerBelow, upperAbove)));
        }

        answer = hn::IfThenElse(provenNow, st.next, answer);
        proven = hn::Or(proven, provenNow);
        // The scalar path steps on from next when it moved; anything
        // else it does is left to it.
        active = hn::AndNot(provenNow, hn::And(active, hn::Ne(st.next, t)));
        t = st.next;
    }

    if (lanes == N && hn::AllTrue(d, proven)) {
        hn::StoreU(answer, d, outAt);
        return 0;
    }
    constexpr std::size_t kMaxLanes = HWY_MAX_BYTES / sizeof(double);
    HWY_ALIGN double answers[kMaxLanes], done[kMaxLanes];
    hn::Store(answer, d, answers);
    hn::Store(hn::VecFromMask(d, proven), d, done);
    std::size_t scalarRods = 0;
    for (std::size_t i = 0; i < lanes; ++i) {
        if (std::bit_cast<std::uint64_t>(done[i]) != 0) {
            outAt[i] = answers[i];
        } else {
            const std::optional<double> T = factors == nullptr
                                                ? centerTemperature(qs[i], Rs[i], Tss[i])
                                                : exactTemperature({qs[i], Rs[i], Tss[i], 0, false, factors[i]});
            outAt[i] = T.value_or(std::numeric_limits<double>::quiet_NaN());
            ++scalarRods;
        }
    }
    return scalarRods;
}

// Rods through the vector path `Lanes(d)` at a time; returns how many went
// to the scalar path. A few vectors of rods go through each stage of the
// path in turn: the equation and the seed (Prepare), the Newton step
// (NewtonStep), and its proof. The vectors of a stage do not wait for each
// other, and the processor overlaps them, where one vector's chain of
// dependent operations through the whole path left it waiting. A vector
// that the first step's proof by the capped bound does not finish, and the
// last, part-filled one, go through Finish from their Start.
template <bool kFactor>
HWY_INLINE std::size_t Run(const double* qs, const double* Rs, const double* Tss, const double* factors, double* out,
                           std::size_t count) {
    const D d;
    const std::size_t N = hn::Lanes(d);
    const Model& m = model();

    constexpr std::size_t kMaxLanes = HWY_MAX_BYTES / sizeof(double);
    constexpr std::size_t kVectors = 8;
    HWY_ALIGN double qTail[kMaxLanes], RTail[kMaxLanes], TsTail[kMaxLanes], sTail[kMaxLanes];
    // The Starts of a few vectors (rhsHi, rhsLo, rhsError, t, active,
    // outside), then their steps (g.hi, g.lo, g.slope, next, reachCap,
    // capBound, exact).
    HWY_ALIGN double stash[6][kVectors * kMaxLanes];
    HWY_ALIGN double steps[7][kVectors * kMaxLanes];
    std::size_t scalarRods = 0;
    const auto startOf = [&](std::size_t v) {
        return Start{hn::Load(d, stash[0] + v * N),
                     hn::Load(d, stash[1] + v * N),
                     hn::Load(d, stash[2] + v * N),
                     hn::Load(d, stash[3] + v * N),
                     hn::MaskFromVec(hn::Load(d, stash[4] + v * N)),
                     hn::MaskFromVec(hn::Load(d, stash[5] + v * N))};
    };

    for (std::size_t chunk = 0; chunk < count; chunk += kVectors * N) {
        const std::size_t vectors = std::min(kVectors, (count - chunk + N - 1) / N);
        for (std::size_t v = 0; v < vectors; ++v) {
            const std::size_t begin = chunk + v * N;
            const std::size_t lanes = std::min(N, count - begin);
            const double* qAt = qs + begin;
            const double* RAt = Rs + begin;
            const double* TsAt = Tss + begin;
            const double* sAt = kFactor ? factors + begin : nullptr;
            if (lanes < N) {
                for (std::size_t i = 0; i < N; ++i) {
                    qTail[i] = i < lanes ? qAt[i] : kSafeQ;
                    RTail[i] = i < lanes ? RAt[i] : kSafeR;
                    TsTail[i] = i < lanes ? TsAt[i] : kSafeTs;
                    sTail[i] = kFactor && i < lanes ? sAt[i] : 1.0;
                }
                qAt = qTail;
                RAt = RTail;
                TsAt = TsTail;
                sAt = sTail;
            }
            const V s = kFactor ? hn::LoadU(d, sAt) : hn::Set(d, 1.0);
            const Start start = Prepare<kFactor>(d, m, hn::LoadU(d, qAt), hn::LoadU(d, RAt), hn::LoadU(d, TsAt), s);
            hn::Store(start.rhsHi, d, stash[0] + v * N);
            hn::Store(start.rhsLo, d, stash[1] + v * N);
            hn::Store(start.rhsError, d, stash[2] + v * N);
            hn::Store(start.t, d, stash[3] + v * N);
            hn::Store(hn::VecFromMask(d, start.active), d, stash[4] + v * N);
            hn::Store(hn::VecFromMask(d, start.outside), d, stash[5] + v * N);
        }
        for (std::size_t v = 0; v < vectors; ++v) {
            const Start start = startOf(v);
            const Step st = NewtonStep(d, m, {start.rhsHi, start.rhsLo}, start.rhsError, start.t, start.active);
            hn::Store(st.g.hi, d, steps[0] + v * N);
            hn::Store(st.g.lo, d, steps[1] + v * N);
            hn::Store(st.g.slope, d, steps[2] + v * N);
            hn::Store(st.next, d, steps[3] + v * N);
            hn::Store(st.reachCap, d, steps[4] + v * N);
            hn::Store(st.capBound, d, steps[5] + v * N);
            hn::Store(hn::VecFromMask(d, st.exact), d, steps[6] + v * N);
        }
        for (std::size_t v = 0; v < vectors; ++v) {
            const std::size_t begin = chunk + v * N;
            const std::size_t lanes = std::min(N, count - begin);
            const Start start = startOf(v);
            // g.error is not read by the signs at the capped reach.
            const Step st{{hn::Load(d, steps[0] + v * N), hn::Load(d, steps[1] + v * N), hn::Zero(d),
                           hn::Load(d, steps[2] + v * N)},
                          hn::Load(d, steps[3] + v * N),
                          hn::Load(d, steps[4] + v * N),
                          hn::Load(d, steps[5] + v * N),
                          hn::MaskFromVec(hn::Load(d, steps[6] + v * N))};
            const Midpoints mid = MidpointsAround(d, m, st, start.t);
            const M proven = hn::And(hn::And(st.exact, mid.inBinade), ProvenByCap(st, mid));
            if (lanes == N && hn::AllTrue(d, hn::Or(start.outside, proven))) {
                const V nan = hn::Set(d, std::numeric_limits<double>::quiet_NaN());
                hn::StoreU(hn::IfThenElse(start.outside, nan, st.next), d, out + begin);
            } else {
                scalarRods += Finish(d, m, start, qs + begin, Rs + begin, Tss + begin,
                                     kFactor ? factors + begin : nullptr, out + begin, lanes);
            }
        }
    }
    return scalarRods;
}

// The kernel: with factors nullptr, a conductivity factor of 1 for every rod.
std::size_t CenterTemperatures(const double* qs, const double* Rs, const double* Tss, const double* factors,
                               double* out, std::size_t count) {
    return factors == nullptr ? Run<false>(qs, Rs, Tss, nullptr, out, count)
                              : Run<true>(qs, Rs, Tss, factors, out, count);
}

}  // namespace rodtemp::detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace rodtemp {
namespace detail {
namespace {

using Kernel = std::size_t(const double*, const double*, const double*, const double*, double*, std::size_t);

struct Target {
    const char* name;
    Kernel* run;
};

// The kernels compiled here that this processor runs, best first. The last
// is the build's baseline, which runs wherever the program does. The choice
// is ours rather than HWY_DYNAMIC_DISPATCH's, which would link Highway's
// shared library and its load-time initialisers into every run; the build
// links no part of that library, so a kernel that used it would not link.
// Highway's x86 targets not listed (such as AVX3_DL, where enabled) are
// simply not offered. Trivially destructible, as Highway's own table is: a
// thread still in a kernel while the process exits finds it intact.
struct Targets {
    std::array<Target, 5> list{};
    std::size_t count = 0;
    void add(const char* name, Kernel* run) { list.at(count++) = {name, run}; }
    std::span<const Target> all() const { return {list.data(), count}; }
};

Targets targetsHere() {
    Targets targets;
#if HWY_ARCH_X86
    [[maybe_unused]] const X86InstructionSets x86 = x86InstructionSets();
#endif
#if (HWY_TARGETS & HWY_AVX3) && HWY_AVX3 < HWY_STATIC_TARGET
    if (x86.avx3) targets.add(hwy::TargetName(HWY_AVX3), &N_AVX3::CenterTemperatures);
#endif
#if (HWY_TARGETS & HWY_AVX2) && HWY_AVX2 < HWY_STATIC_TARGET
    if (x86.avx2) targets.add(hwy::TargetName(HWY_AVX2), &N_AVX2::CenterTemperatures);
#endif
#if (HWY_TARGETS & HWY_SSE4) && HWY_SSE4 < HWY_STATIC_TARGET
    if (x86.sse4) targets.add(hwy::TargetName(HWY_SSE4), &N_SSE4::CenterTemperatures);
#endif
#if (HWY_TARGETS & HWY_SSSE3) && HWY_SSSE3 < HWY_STATIC_TARGET
    if (x86.ssse3) targets.add(hwy::TargetName(HWY_SSSE3), &N_SSSE3::CenterTemperatures);
#endif
    targets.add(hwy::TargetName(HWY_STATIC_TARGET), &HWY_STATIC_DISPATCH(CenterTemperatures));
    return targets;
}

std::span<const Target> targets() {
    static const Targets here = targetsHere();
    return here.all();
}

// The target in use: the best, unless a test forced another.
std::atomic<const Target*> forced{nullptr};

const Target& chosen() {
    const Target* target = forced.load(std::memory_order_acquire);
    return target != nullptr ? *target : targets().front();
}

}  // namespace

std::vector<const char*> centerTemperaturesTargets() {
    std::vector<const char*> names;
    for (const Target& target : targets()) names.push_back(target.name);
    return names;
}

bool forceCenterTemperaturesTarget(const char* name) {
    if (name == nullptr) {
        forced.store(nullptr, std::memory_order_release);
        return true;
    }
    for (const Target& target : targets()) {
        if (std::string_view(target.name) == name) {
            forced.store(&target, std::memory_order_release);
            return true;
        }
    }
    return false;
}

}  // namespace detail

std::size_t centerTemperatures(std::span<const double> q, std::span<const double> R, std::span<const double> Ts,
                               std::span<double> out) {
    return detail::chosen().run(q.data(), R.data(), Ts.data(), nullptr, out.data(), out.size());
}

std::size_t centerTemperatures(std::span<const double> q, std::span<const double> R, std::span<const double> Ts,
                               std::span<const double> conductivityFactor, std::span<double> out) {
    return detail::chosen().run(q.data(), R.data(), Ts.data(), conductivityFactor.data(), out.data(), out.size());
}

const char* centerTemperaturesTarget() { return detail::chosen().name; }

}  // namespace rodtemp
#endif  // HWY_ONCE
