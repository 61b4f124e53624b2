#pragma once
// Every constant the proofs of rounding rest on, each with its derivation:
// the error bounds of the double-double evaluations, the domain where the
// cheaper sums are exact, the margins of the domain decision, 1/π in
// double-double, and the constants of the seed table. The code uses them by
// these names only, so that each is stated, and can be checked, once.
//
// Notation: u = 2^-53, the unit roundoff of a double; "scaled" quantities
// are 10¹⁰ times those of F, whose polynomial then has integer coefficients
// (temperature_polynomial.hpp); Σ|terms| is the sum of the absolute values of
// the terms of a polynomial at x, which bounds the error of Horner's rule.

#include <bit>
#include <cstdint>

#include "numeric/equation/temperature_polynomial.hpp"
#include "numeric/exact/double_double.hpp"

namespace rodtemp::detail {

// |x| as std::fabs computes it, usable in constant expressions.
constexpr double magnitude(double x) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & ~(std::uint64_t{1} << 63));
}

// ---- The conductivity integral at the arguments of the fast path -----------
// Σ|terms| of 10¹⁰·F(x): what the error of evaluating it is proportional to.
constexpr double scaledIntegralMagnitude(double x) {
    namespace poly = polynomial;
    const double ax = magnitude(x);
    return (((-poly::a10 * ax + poly::b10) * ax - poly::c10) * ax + poly::d10) * ax;
}

// Horner's rule of degree three in double errs by less than γ₆ < 6.01·u of
// Σ|terms|; 2^-50 = 8u covers that, and the rounding of the bound itself.
inline constexpr double kSlopeRelativeError = 0x1p-50;

// Σ|terms| of 10¹⁰·F′(x).
constexpr double scaledSlopeMagnitude(double x) {
    namespace poly = polynomial;
    const double ax = magnitude(x);
    return ((-4 * poly::a10 * ax + 3 * poly::b10) * ax - 2 * poly::c10) * ax + poly::d10;
}

// The error bound of 10¹⁰·F′(x) evaluated in double by Horner's rule.
constexpr double scaledSlopeError(double x) { return scaledSlopeMagnitude(x) * kSlopeRelativeError; }

// Where Fast2Sum, with the coefficient first, is as exact as TwoSum in the
// compensated Horner steps of 10¹⁰·F(x): there each coefficient outweighs
// the product added to it (|5x| ≤ 25025 < 53000; |(53000 − 5x)·x| ≤ 1.41e8
// < 1.822e8; |((53000 − 5x)·x − 1.822e8)·x| ≤ 2.12e11 < 3.4824e11, with room
// for any rounding). Every x the fast path evaluates at lies in it: T_s in
// [−273.15, T*), and roots clamped to the doubles around [−273.15, T*],
// T* ≈ 5004.51.
inline constexpr double kFastSumDomainLow = -274;
inline constexpr double kFastSumDomainHigh = 5005;

// A reach beyond that domain on both sides. Σ|terms| and the slope's error
// bound grow with |x|, so their values at 5100 hold for every argument of the
// fast path, and cost nothing per answer.
inline constexpr double kBoundReach = 5100;
inline constexpr double kMaxIntegralMagnitude = scaledIntegralMagnitude(kBoundReach);
inline constexpr double kMaxSlopeError = scaledSlopeError(kBoundReach);

// ---- The equation G(T) = 10¹⁰·F(T) − H in double-double ----------------------
// 10¹⁰·F in double-double by compensated Horner's rule errs by at most
// γ₇·γ₈·Σ|terms| (γₙ = n·u/(1 − n·u): a hair below 2^-100). H and
// G = 10¹⁰·F − H add a few double-double operations; 10¹⁰·F's low part
// carries the error of Horner's rule in double, up to γ₇·Σ|terms|, so each
// rounding of a sum of low parts adds up to 8u² of Σ|terms|: 80u² (2^-99.7)
// per Σ|terms| the bound carries in all. 2^-96 leaves a factor of 12 for the
// rounding of the bounds.
inline constexpr double kRelativeBound = 0x1p-96;

// Underflow in a product loses at most 2^-1075 absolutely (a sum of doubles
// never rounds there); such a loss is carried forward by factors below 1 in
// F and by at most 10¹⁰ (2^33.3) in a source term, apart from underflow in R²
// and r², which kSourceUnderflowFactor covers. Off the centre a linear source
// computes 10¹⁰·q′/π first and then multiplies it by 1 − ρ², up to
// 1 + kLinearRatioHigh² = 2^800: two dozen such losses stay below 2^-239.
inline constexpr double kUnderflowSlack = 0x1p-200;

// A volumetric source 10¹⁰·q·(R² − r²): underflow in R² and r² is
// multiplied by 10¹⁰·|q|, that is 10¹⁰·|q|·2^-1068 covers it with a factor
// of 64 to spare. A subnormal operand costs dozens of cycles, so the bound
// is |q|·2^-46 times 10¹⁰·2^-1022 (exact, and normal), and only |q| below
// 7000 makes the product subnormal; it is then short by at most 2^-1075,
// which kUnderflowSlack covers many times over.
inline constexpr double kSourceUnderflowFactor = 0x1p-46;
inline constexpr double kScaledSmallestNormal = polynomial::scale * 0x1p-1022;

// ---- A linear source 10¹⁰·q′·(1 − r²/R²)/π --------------------------------------
// 1/π as the double-double nearest it: hi = RN(1/π), lo = RN(1/π − hi).
// |lo| < ulp(hi)/2 = 2^-55, so lo is off by at most ulp(lo)/2 ≤ 2^-109, and
// 1/π > 2^-2: the pair is within 2^-107 of 1/π relatively (2^-107.87 in
// fact).
inline constexpr DoubleDouble kInversePi{0x1.45f306dc9c883p-2, -0x1.6b01ec5417056p-56};
inline constexpr double kInversePiRelativeError = 0x1p-107;

// The source in double-double errs by less than 2^-100 of
// S = 10¹⁰·|q′|/π·(1 + ρ²), ρ = r/R, computed in double (from kInversePi.hi
// and ρ's high part, within 8u of the exact value), which the equation's
// error adds to kRelativeBound·S:
//  • at the centre: q′·hi exact (twoProd), q′·lo, the sum of the low parts
//    and their scaling round to within 8u² (2^-103) of 10¹⁰·|q′|·hi, plus
//    kInversePiRelativeError for 1/π itself;
//  • elsewhere: ρ = ρhi + ρlo within 2^-106·ρ (the remainder r − ρhi·R is
//    a double, ρlo its quotient rounded), ρ² within 2^-102·ρ², 1 − ρ² within
//    2^-102·ρ² + 2^-103·(1 + ρ²) ≤ 2^-101·(1 + ρ²); 10¹⁰·q′/π by two products
//    of a double-double and a double within 2·2^-104 + 2^-107; their product
//    (double-double times double-double, 8u² = 2^-103): at most 6.1·2^-103 of
//    S in all.
// Both stay below 2^-100 with room for the 8u by which S's double may fall
// short of the exact value.
inline constexpr double kLinearSourceRelativeError = 0x1p-100;
static_assert(kInversePiRelativeError + 0x1p-103 < kLinearSourceRelativeError);

// Off the centre the ratio ρ = r/R is taken in double-double only where no
// step underflows or overflows: R ≥ 2^-500 keeps the remainder r − ρhi·R a
// double (its quantum is at least 2^-109·|r| ≥ 2^-1009), and ρhi in
// [2^-400, 2^400] keeps ρhi², its low part and 2·ρhi·ρlo normal. Elsewhere
// the exact path decides.
inline constexpr double kLinearRadiusLow = 0x1p-500;
inline constexpr double kLinearRatioLow = 0x1p-400;
inline constexpr double kLinearRatioHigh = 0x1p400;

// ---- A conductivity scaled by s: the source x = hi + lo divided by s ------------
// h = RN(hi/s), the remainder hi − h·s exactly (one fused multiply-add; it is
// a double, below u·|hi|(1 + u)), and (remainder + lo)/s in two roundings.
// x/s = h + (remainder + lo)/s exactly, so only those two roundings err:
// (2u + u²)·(|remainder| + |lo|)/s. Every source has |lo| ≤ 3u·(1 + u)³ of
// its magnitude M (its ledger in the proof tests), so the error is below
// (2u + u²)·(4u + 4u²)·M/s ≈ 8u² = 2^-103 of M/s. 2^-100 leaves room for M/s
// rounded down and for the rounding of the bound. The quotient's low part,
// up to 4u of M/s, is not normalised; kRelativeBound's room covers the
// sums it enters.
inline constexpr double kFactorDivisionRelativeError = 0x1p-100;
// The division carries by 1/s whatever the source lost to underflow, up to
// 2^-240.8 (a linear source far off the centre; kUnderflowSlack), and the
// slack of a volumetric one, up to 2^-10.8 for the largest |q|. The
// first must stay inside kUnderflowSlack, 1/s < 2^40; the second, with H's
// other errors (a few hundred), below kDomainMargin where the quick
// domain check takes H, 1/s < 2^30. 2^-20 leaves a factor of 1600 on the
// tighter. Above 1 the division shrinks the source, its losses and its
// slack alike: no bound limits the factor there, and 2^20 mirrors the low
// end. Factors outside [2^-20, 2^20], far from any conductivity (a factor
// of a few either way spans the measurements), go the exact path.
inline constexpr double kFactorLow = 0x1p-20;
inline constexpr double kFactorHigh = 0x1p20;

// ---- Answers other than a temperature (answer_enclosure.hpp) -------------------------
// 10¹⁰·(F(a) − F(b)) for a, b in the fast path's domain is evaluated as
// G(t) = 10¹⁰·F(t) − H with H = 10¹⁰·F(b) and no source (so H's sum is
// exact): the equation's and the residual's bounds, kRelativeBound·Σ|terms|
// each. Their underflow slack, a few 2^-1075 with no source, lies far
// inside their room.
inline constexpr double kIntegralDifferenceError = 2 * kRelativeBound * kMaxIntegralMagnitude;
// π as the double-double nearest it: hi = RN(π), lo = RN(π − hi). lo lies in
// [2^-53, 2^-52), so the pair is within ulp(lo)/2 = 2^-106 of π by its
// rounding alone; in fact π − (hi + lo) is −1.95·2^-109, 2^-109.7 of π
// relatively, which 2^-108 covers.
inline constexpr DoubleDouble kPi{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
inline constexpr double kPiRelativeError = 0x1p-108;
// Each step of an answer's chain errs by less than 9u² = 2^-102.8 of its
// normalised result hi: a double-double times a double (one rounding of the
// low parts, 2u²); divided by a double (the remainder exact, then two
// roundings of a low part below 2u·|hi|: 4u²); times π (the product of two
// double-doubles, 8u², and π's own error); a square root (the remainder
// exact, d = rest + lo below 3u·r², the correction d/(2r) within 2u of
// itself, below 1.5u·r: 3u²; and the second-order term, below
// (3u)²/8·r: 1.2u²); a sum of two, of |x.hi| + |y.hi| rather than of its
// result (the low parts' two roundings, 3u²; its Fast2Sum exact by
// kSumCancellationShare below). Every operand, and each result, is normalised,
// |lo| ≤ u·|hi|. 2^-100 leaves room for hi against the exact result, for
// the rounding of the bound, and for low parts lost to underflow (below
// 2^-1075 each, 2^-115 of a result in range).
inline constexpr double kAnswerStepRelativeError = 0x1p-100;
// A sum x + y (plus) normalises its TwoSum (s.hi, s.lo) and low parts t =
// RN(s.lo + RN(x.lo + y.lo)) by one Fast2Sum(s.hi, t), exact when |s.hi| ≥
// |t|. With M = |x.hi| + |y.hi| and the operands normalised, |t| ≤ u·(|s.hi|
// + M)·(1 + u)², so |s.hi| ≥ u·(1 + u)²·M/(1 − u·(1 + u)²), just over uM,
// suffices. The sum is tested on its result v.hi = RN(s.hi + t), |v.hi| ≤
// (|s.hi| + |t|)·(1 + u), against RN(M) ≥ (1 − u)·M: |v.hi| ≥ g·RN(M)
// gives |s.hi|·(1 + u(1 + u)²)(1 + u) ≥ (g(1 − u) − u(1 + u)³)·M, which
// holds the above for g ≥ 2.0000001u; g = 2^-50 = 8u leaves a factor of 4
// (g·RN(M) is exact: M ≥ 2^-961 where v.hi is in range). Only sums that
// cancel to below 2^-50 of their operands, far from any chain's nodes, go
// the exact path.
inline constexpr double kSumCancellationShare = 0x1p-50;
// The error carried in from the step before, times |y|, 1/|y| or π.hi, is
// rounded to nearest, as are its growth and the sum with the step's own
// error: three roundings that may take 3u of it, and π exceeds π.hi by
// 0.35u more. Grown by 2^-50 = 8u it stays at or above the exact product.
inline constexpr double kCarriedErrorGrowth = 1 + 0x1p-50;
// Where those bounds hold. A product of doubles with exponents a and b lies
// below 2^(a + b + 2), and its error, or a remainder, is a double when
// a + b ≥ −970. Each product of a step (x.hi·y, h·y, r²) lies within
// (1 − u)³ of an operand or a result, so operands and results of at least
// 2^-969/(1 − u)³ ensure it; 2^-960 leaves a factor of 2^9. Above, no bound
// rests on the range: a step that overflows gets an infinite error anyway,
// and 2^960 mirrors the low end.
inline constexpr double kAnswerRangeLow = 0x1p-960;
inline constexpr double kAnswerRangeHigh = 0x1p960;

// ---- The conductivity and its integral at one temperature -------------------------
// k(T) = s·10¹⁰·F′(T)/(4·10¹⁰) and s·10¹⁰·F(T)/10¹⁰ (unknowns.cpp) by the
// steps above: times s, divided by 4·10¹⁰ or 10¹⁰, each exact integers in
// double. They start from 10¹⁰·F′ and 10¹⁰·F in double-double, normalised
// by an exact TwoSum, within these shares of Σ|terms| of each.
//
// 10¹⁰·F′ by compensated Horner of degree 3 errs by at most γ₅·γ₆ of
// Σ|terms| (Graillat, Langlois and Louvet: the correction's Horner pass,
// 2·3 − 1 roundings, over error terms that sum to at most γ₆·Σ|terms|),
// 30u², 2^-101.1. Underflow can only strike for |x| below 1, where its five
// products each lose at most 2^-1075 and later steps shrink the loss; Σ|terms|
// is at least 10¹⁰·F′(0) = 3.48e11 (2^38.3), so that is below 2^-1110 of it.
// The bound is Σ|terms| in double (six roundings) times this (one more):
// 2^-98 leaves a factor of 8 over the ledger.
inline constexpr double kSlopeDoubleDoubleRelativeError = 0x1p-98;
// 10¹⁰·F by compensated Horner of degree 4 errs by at most γ₇·γ₈ of Σ|terms|,
// 56u², 2^-100.2. Its seven products may each lose 2^-1075 to underflow
// (eight counted); the steps take it only where its high part is at least
// kAnswerRangeLow = 2^-960, so Σ|terms|, at least |10¹⁰·F|, is too, within
// a hair, and the losses stay below 2^-112 of it. Σ|terms| in double (seven
// roundings) times this (one more): 2^-97 leaves a factor of 9.
inline constexpr double kIntegralDoubleDoubleRelativeError = 0x1p-97;
// ---- The chain: the cladding's logarithm (cladding_log.hpp) ---------------------------
// ln y for y = R_co/R_ci in [1, 2], reduced by the c = 1 + j/128 (j = 0 …
// 128) of a stored table nearest RN(y): ln y = ln c + 2·atanh(z),
// z = (y − c)/(y + c). |y − c| ≤ 1/256 + 2u and y + c ≥ 2, so
// |z| ≤ ζ = 2^-9·(1 + 2^-40).
inline constexpr int kLogTableSteps = 128;
// Each entry is ln c as the double-double nearest it (hi = RN(ln c), lo =
// RN(ln c − hi)): within ulp(lo)/2 ≤ 2^-107·|ln c|; the test measures each.
inline constexpr double kLogTableRelativeError = 0x1p-106;
// ln y − (ln c + 2z + (2/3)z³ + tail) per |ln c.hi| + 2|q|, z = q + zlo.
// The ledger:
//  • ln c: kLogTableRelativeError;
//  • z = N/D, N = R_co − c·R_ci exact (twoProd, Sterbenz, then TwoSum),
//    D = R_co + c·R_ci within 2u² (its low part rounded once), the
//    quotient's remainder exact, the rest ρ below 4u·|N| and its two
//    roundings 6u², 1/D.hi and the product by it 8u², D.hi for D 8u²: 24u²
//    of |z|, twice in 2z;
//  • (2/3)z³ from q: the cube as p + low, p = RN(q².hi·q) and low =
//    RN(q².lo·q + p's error), within 2u² (2^-104); its product by 2/3
//    11u² (the remainder p − 1.5·h exact and below 1.5u·|p|, the low
//    part's two roundings and 2/3's, of a low part up to 3.5u of p); zlo
//    enters it as 2q²·zlo, which drops 32u²ζ²;
//  • the tail (2/5)z⁵ + … + (2/11)z¹¹ in double from q: seven roundings
//    (7u of ≤ 0.4·ζ⁴·|z|), zlo's share beyond 2q⁴·zlo (8uζ⁶), the
//    truncation (2/13)·ζ¹²/(1 − ζ²) of |z|;
//  • the sum: two TwoSums exact, then four roundings of low parts, each u
//    of at most 2u·|ln c| + 14u·|q| and, in the last, the tail.
// 2.8u·ζ⁴ ≈ 2^-87.5 of |z| leads: 2^-88.3 of |ln c.hi| + 2|q| in all, with
// the rounding of the bound; 2^-85 leaves a factor of 10.
inline constexpr double kCladdingLogRelativeError = 0x1p-85;

// ---- The chain in the usual ranges (screened_chain.hpp) ------------------------------
// Inputs screened to [2^-150, 2^150]: a rise is q·R² (or q′ times 1/π's
// pair) over 2·R_co·h_film or 2·R·h_gap, or over 2·k_clad times ln(R_co/R_ci),
// which is at least 2^-54 where R_co > R_ci (by an ulp at least) and at most
// ln 2. So every operand and result of a step lies within [2^-760, 2^760],
// every product's error and remainder is a normal double, and the low parts,
// at least u² of a result or zero, never come near underflow; sums of
// doubles lose nothing to it. Inside [kAnswerRangeLow, kAnswerRangeHigh].
inline constexpr double kScreenLow = 0x1p-150;
inline constexpr double kScreenHigh = 0x1p150;
// The logarithm's last sum left unnormalised, sum.hi + low: |low| is at most
// u·sum.hi + u·|ln c.hi| + u·|head.hi| + |2·zlo| + |the cubic's low part| +
// |tail|, five roundings grown; the tail, up to 0.4ζ⁴·|q|, leads. With
// |q| ≤ 0.51·ln y (ln y ≥ 2z for j = 0; ln y ≥ ln(1 + 1/128) − 2·atanh ζ for
// j ≥ 1) that is 2^-38.3 of sum.hi; 2^-38 leaves a factor of 1.24 (the
// worst ratio a test meets reaches 0.79 of it).
inline constexpr double kCladdingLogLowShare = 0x1p-38;
// Each node of screenedChainNodes within this share of its high part. The
// ledger follows every pair hi + lo of the nodes' steps by λ, |lo| ≤ λ·hi,
// and ε, its error at most ε·hi, all positive:
//  • a product by a double, l = RN(x.lo·y + p.lo) after twoProd: λ ≤
//    (λx + u)(1 + u)², ε ≤ εx(1 + u) + u·λ;
//  • a product of pairs, x.lo·y.lo dropped and three low products and sums
//    rounded: λ ≤ (u + λx + λy)·(1 + u)³, ε ≤ λx·λy + 3u·λ + εx(1 + λy + εy)
//    + εy(1 + λx), grown by (1 + u);
//  • a quotient, the remainder exact, two roundings of the low part's
//    numerator and one of its quotient, the divisor's low part left out of
//    that quotient: λ ≤ (u + λx + λy)·(1 + u)³, ε ≤ 3u·λ + λy·λ + εx(1 +
//    2λy), grown by (1 + u);
//  • a sum of nonnegative pairs, the TwoSum exact and the low parts rounded
//    twice: λ ≤ (u + max λ)(1 + u)³, ε ≤ (max ε + 2u·max λ + u²)(1 + u)²;
//  • the logarithm: λ = kCladdingLogLowShare and ε = kCladdingLogRelativeError
//    times (|ln c.hi| + 2|q|)/ln y, at most 3.02 (at j = 1; 1 for j = 0).
// The logarithm's 3.02·2^-85 = 2^-83.4 leads, then its low part's share of
// the cladding's product (λx·λy and 3u·λ, 2^-88.4): 2^-83.3 in all for
// T_s; 2^-82 leaves a factor of 2.5 (the bound K·hi is exact: K is a power
// of two and hi, a sum with a rise in it, normal).
inline constexpr double kScreenedChainRelativeError = 0x1p-82;

// ---- The chain: the pellet's surface as a double-double T_s = hi + lo ± e -----------
// 10¹⁰·F(T_s) = 10¹⁰·F(hi) + F′(hi)·lo + [F′(hi)·ε + F″(ξ)·(lo + ε)²/2],
// |ε| ≤ e: the fast path adds c = RN(scaledSlopeDouble(hi)·lo) to F(hi)'s
// low part and bounds the rest. The largest |10¹⁰·F′| on [kFastSumDomainLow,
// kFastSumDomainHigh], where hi lies: F′ is largest at the cold end (4.63e11
// at −274 °C; 1.64e11 at its maximum inside, 3624 °C).
inline constexpr double kMaxScaledSlope = 5e11;
// Per |lo|: the slope's evaluation error (kMaxSlopeError), and c's rounding
// with the sums of low parts it then enters (in H, in each residual, in the
// domain's differences), eight roundings: 8u of |c| ≤ (kMaxScaledSlope +
// kMaxSlopeError)·|lo|·(1 + u). 2^-48 = 32u covers them.
inline constexpr double kSurfaceSlopeShare = kMaxSlopeError + 0x1p-48 * kMaxScaledSlope;
// The one rounding of F(hi)'s low part that c adds: u of |F.lo| ≤ (γ₇ +
// γ₇γ₈)·Σ|terms| (7u² = 2^-103.2 of it); 2^-102 leaves a factor of two.
inline constexpr double kSurfaceLowPartSlack = 0x1p-102 * kMaxIntegralMagnitude;
// |lo| + e at most this: the side decisions read T_s within 2^-30 of hi
// (guards 2^-29, exact beside −273.15 and T*, whose ulps are 2^-44 and
// 2^-40), and (|lo| + e)² stays far below the rest of the bound.
inline constexpr double kSurfaceErrorCap = 0x1p-30;

// ---- The domain F(−273.15) ≤ H ≤ F* ------------------------------------------------
// Far from both ends plain doubles decide: H lies inside when its high part
// lies more than this margin inside both ends and its error bound is below
// the margin. The low parts and the rounding of the differences add less
// than 1, and where the high part lies that far inside the bound is below
// 500: H and F(T_s) lie in [F(−273.15), F*] there, so the source is below
// 2·10^15 (scaled), and its magnitude at most 2^54 times that
// (|R² − r²| ≥ 2^-54·(R² + r²) for doubles R ≠ |r|, and likewise 1 − ρ²).
inline constexpr double kDomainMargin = 1e6;
// H − F(−273.15) and F* − H in double-double: each a sum of two
// double-doubles, within u·(2 + u) of their low parts and u² of their high
// parts. Neither H nor F* is normalised: each carries 10¹⁰·F's low part, up
// to γ₇·Σ|terms|, which the room in H's bound (kRelativeBound above) pays
// for; the rest of the low parts is at most 6u of |H| + |F*| (which bounds
// |F(−273.15)| and the source), 13u² of it in all. 2^-100 leaves room for
// the rounding of the bound.
inline constexpr double kDomainSumRelativeError = 0x1p-100;
// 10¹⁰·F(−273.15), an exact rational, to the nearest double-double: within
// 2^-104 of its magnitude; 2^-100 of its high part bounds that.
inline constexpr double kZeroIntegralRelativeError = 0x1p-100;
// F* − F(t) for t the double below T*: F′(T*) = 0, so it is at most
// max|10¹⁰·F″|/2 near T* (1.4e8) times ulp(5004)² = 2^-80, 1.2e-16 in
// scaled units; 1e-15 bounds it.
inline constexpr double kLimitIntegralSlack = 1e-15;

// ---- Signs of G at steps from a point ----------------------------------------------
// max |10¹⁰·F″|/2 on [−300, 5100]: |10¹⁰·F″| is largest at −300, 4.652e8,
// and stays below 5e8 down to −396, where the lowest decimal boundaries lie.
inline constexpr double kHalfCurvatureBound = 2.5e8;
// The fast path keeps away from the subnormal range, where half the gap
// between neighbouring doubles is no double.
inline constexpr double kTiny = 0x1p-900;
// A step δ = δhi + δlo (stepsToMidpoints) has |δlo| at most 2u·|δhi| and
// a rounding: |δ| ≤ |δhi|·(1 + 2^-50) covers that, and the rounding of the
// product.
inline constexpr double kStepLowPartBound = 0x1p-50;
// G(t) + δ·F′(t) evaluated in double as (Ghi + δhi·F′) + (Glo + δlo·F′):
// five roundings, each below u of what they round, which is below
// |Ghi| + |δ|·|F′| + |Glo|; 2^-50 = 8u of that bounds them all.
inline constexpr double kSignEvaluationError = 0x1p-50;
// A step to a midpoint in double-double, hi + lo: exact in the common case,
// and otherwise within 2^-105 of it (one rounding of the low parts); the
// bound 2^-100 of |hi| covers either.
inline constexpr double kStepRelativeError = 0x1p-100;
// One bound serves every Newton step up to this reach, so that it can be
// ready when the residual is: 2^-30, and less near 0 °C (2^-20 of the
// binade). Its terms in the reach then stay below 3 % of the largest |G| at
// a midpoint (the slope times half an ulp) anywhere up to 4000 °C, and far
// below it at the usual temperatures.
inline constexpr double kReachCap = 0x1p-30;
inline constexpr double kReachCapPerBinade = 0x1p-20;

// ---- Decimal boundaries ---------------------------------------------------------------
// A boundary digits·10^e/2 as a double-double: 10^e within 2^-105 (|e| ≤ 22),
// times an exact integer within 2^-104, halved exactly; its distance to t
// adds 2^-104 of both, and t lies within a factor of 10 of the boundary.
// That is at most 12.5·2^-104 of the boundary: 2^-100 of it bounds it all.
inline constexpr double kBoundaryRelativeError = 0x1p-100;

// ---- The seed table ---------------------------------------------------------------------
// Only where Newton's method starts depends on these, never the answer; the
// table and its error per piece are described in seed_table.hpp.
inline constexpr int kSeedDegree = 5;
inline constexpr double kSeedFarScale = 0x1p-41;  // far entry j holds w in [j − 1.5, j − 0.5]·2^41
inline constexpr double kSeedSplit = 0x1p45;      // from here on the far entries
inline constexpr int kSeedNearEntries = 17;       // s/h in [−0.5, 16.5], h = √(2^45)/16
inline constexpr int kSeedEntries = 368;          // to w = 366.5·2^41, past F* − F(−274) = 7.97e14

}  // namespace rodtemp::detail
