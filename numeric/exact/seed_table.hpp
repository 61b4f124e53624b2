#pragma once
// The constants of the model, computed once: T* and F* to the double, the
// ends of the domain, and the seed table from which Newton's method starts.
//
// The seed: T as a function of w = 10¹⁰·F* − H, from a table of quintics in
// a variable whose integer part picks the entry. Far from F* (w ≥ 2^45, T
// below about 4470 °C) the variable is w/2^41 itself: no square root, no
// division, and entry and offset come from the bits of one addition. There
// T(w) is smooth, but the complex zeros of F′ (1473 ± 1145i °C) would make
// a cubic need thousands of entries; quintics on steps of 2^41 (about 220
// in °C units of F) give starts within 2e-11 °C below 4000 °C and 4e-10 °C
// up to 4470 °C. Near F*, where T(w) has a square-root singularity, the
// variable is s = √w, in which T is smooth, s = 0 included: within 4e-10 °C
// up to 5000 °C, 2e-8 °C up to 5004.4 °C; closer to T* the rounding of w
// itself dominates. From starts this close one Newton step lands on the
// answer, and the proof of its rounding, which loses δ²·max|F″|/2 to the
// step δ, almost never fails.
//
// Each entry is the quintic through the roots at the six Chebyshev nodes of
// its piece, the roots found by Newton's method in double from the entry
// before (buildModel). Only where the solver starts depends on the table,
// never an answer.
//
// A run does not derive the table: that takes half a millisecond, a good
// part of a single case's whole run. seed_table_data.cpp holds it as
// buildModel derives it, written by numeric/exact/seed_table_writer.cpp, and a
// test derives it again and compares the two bit for bit.

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

#include "numeric/exact/double_double.hpp"
#include "numeric/exact/error_bounds.hpp"

namespace rodtemp::detail {

struct Model {
    double belowLimit = 0;                 // the largest double below T*
    double aboveLimit = 0;                 // the smallest double above T*
    bool limitMidpointBelowLimit = false;  // whether their midpoint lies below T*
    DoubleDouble limitIntegral;            // 10¹⁰·F*, within limitIntegralError
    double limitIntegralError = 0;
    DoubleDouble zeroIntegralDD;  // 10¹⁰·F(−273.15), within zeroIntegralError
    double zeroIntegralError = 0;
    double lowestKeyBelow = 0;  // a double whose upper midpoint lies below −273.15
    double seedNearScale = 0;   // near entries per unit of s
    // Entry j's quintic in u = v − j, u in [−1/2, 1/2], for v as above; one
    // cache line each.
    struct alignas(64) SeedQuintic {
        double c[kSeedDegree + 1];
    };
    std::array<SeedQuintic, kSeedEntries> seed{};
};

// Every constant: T* to the double and the midpoint's side by exact signs,
// F(−273.15) rounded from its exact value, and the seed table by Newton's
// method at Chebyshev nodes. Half a millisecond, most of it the table.
Model buildModel();

// The rest from belowLimit, limitMidpointBelowLimit and zeroIntegralDD, in
// double arithmetic: F* and the errors, which rest on the error bounds.
void completeModel(Model& m);

// What exact arithmetic decided, and the seed table entry by entry, each
// entry's coefficients in order: buildModel's, as seed_table_data.cpp
// stores them. A flat table, so that a change of its shape leaves the file
// compiling (and numeric/exact/seed_table_writer.cpp buildable) and only the test fails.
struct StoredDecisions {
    double belowLimit;
    bool limitMidpointBelowLimit;
    DoubleDouble zeroIntegralDD;
};
extern const StoredDecisions kStoredDecisions;
extern const std::span<const double> kStoredSeedCoefficients;

// The model from what is stored, the rest completed. No GMP: a single case
// on the fast path never calls it.
Model storedModel();

// −273.15 and 10¹⁰·F there, exactly, for the rare rational decisions;
// made on first use.
const mpq_class& absoluteZeroExact();
const mpq_class& zeroIntegralExact();

// Made on first use. Hidden from other shared objects, so that code
// compiled to be position-independent reaches it directly rather than
// through the global offset table, on every answer.
[[gnu::visibility("hidden")]] inline const Model& model() {
    static const Model m = storedModel();
    return m;
}

// v + 1.5·2^52 is v rounded to an integer, held in the low bits, for
// 0 ≤ v < 2^51; both subtractions of seedFor are exact.
inline constexpr double kSeedRound = 0x1.8p52;

// A starting point for the root of 10¹⁰·F(T) = 10¹⁰·F* − w, for any double
// w. Only where Newton's method starts depends on it, never the answer.
inline double seedFor(const Model& m, double w) {
    double v;
    if (w >= kSeedSplit) {
        // The clamp also takes w = ∞.
        v = std::min(w * kSeedFarScale + 1, double{kSeedEntries - 1});
    } else {
        // std::max turns a NaN into 0, the entry of T*.
        v = std::sqrt(std::max(0.0, w)) * m.seedNearScale;
    }
    // The entry's index from the bits of one addition (kSeedRound).
    const double rounded = v + kSeedRound;
    const double u = v - (rounded - kSeedRound);
    const auto j = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(rounded));
    const double* c = m.seed[j].c;
    const double u2 = u * u;
    return ((c[0] + c[1] * u) + u2 * (c[2] + c[3] * u)) + (u2 * u2) * (c[4] + c[5] * u);
}

}  // namespace rodtemp::detail
