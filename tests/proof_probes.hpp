#pragma once
// The proof constants (numeric/exact/error_bounds.hpp) and the fast path's
// evaluations, as the proof tests see them: through proof_probes.cpp alone,
// so that changing one constant (tools/mutate.sh) rebuilds that file and the
// core, not every test. The names are the constants' own.

#include <gmpxx.h>

#include <array>
#include <optional>

#include "numeric/exact/double_double.hpp"
#include "numeric/exact/exact_temperature.hpp"

namespace rodtemp::testing::proofs {

namespace constants {
extern const double kSlopeRelativeError, kFastSumDomainLow, kFastSumDomainHigh, kBoundReach, kMaxIntegralMagnitude,
    kMaxSlopeError, kRelativeBound, kUnderflowSlack, kSourceUnderflowFactor, kScaledSmallestNormal,
    kInversePiRelativeError, kLinearSourceRelativeError, kLinearRadiusLow, kLinearRatioLow, kLinearRatioHigh,
    kDomainMargin, kDomainSumRelativeError, kZeroIntegralRelativeError, kLimitIntegralSlack, kHalfCurvatureBound, kTiny,
    kStepLowPartBound, kSignEvaluationError, kStepRelativeError, kReachCap, kReachCapPerBinade, kBoundaryRelativeError,
    kSeedFarScale, kSeedSplit, kFactorDivisionRelativeError, kFactorLow, kFactorHigh, kIntegralDifferenceError,
    kPiRelativeError, kAnswerStepRelativeError, kCarriedErrorGrowth, kAnswerRangeLow, kAnswerRangeHigh,
    kSlopeDoubleDoubleRelativeError, kIntegralDoubleDoubleRelativeError, kLogTableRelativeError,
    kCladdingLogRelativeError, kMaxScaledSlope, kSurfaceSlopeShare, kSurfaceLowPartSlack, kSurfaceErrorCap,
    kSumCancellationShare, kScreenLow, kScreenHigh, kCladdingLogLowShare, kScreenedChainRelativeError;
extern const detail::DoubleDouble kInversePi, kPi;
extern const int kSeedDegree, kSeedNearEntries, kSeedEntries, kLogTableSteps;
// The cladding's table of ln(1 + j/kLogTableSteps).
detail::DoubleDouble logTableEntry(int j);
}  // namespace constants

// The model's constants (seed_table.hpp) but its table.
struct ModelView {
    double belowLimit, aboveLimit;
    bool limitMidpointBelowLimit;
    detail::DoubleDouble limitIntegral;
    double limitIntegralError;
    mpq_class absoluteZero, zeroIntegral;
    detail::DoubleDouble zeroIntegralDD;
    double zeroIntegralError;
    double lowestKeyBelow;
    double seedNearScale;
};
const ModelView& modelView();

// The seed table's start for w = 10¹⁰·F* − H (seedFor).
double seedStart(double w);

// scaledSlopeError(x): the error bound of 10¹⁰·F′(x) in double.
double slopeErrorAt(double x);

// A source term (divided by the point's conductivity factor, as the
// equation takes it), an equation and a residual (proven_fast_path.hpp):
// each a double-double with the bound the fast path attaches to it.
// `inDomain` takes the Fast2Sum evaluation of 10¹⁰·F, as the fast path does.
struct Bounded {
    detail::DoubleDouble value;
    double magnitude;  // a source's magnitude; 0 otherwise
    double error;      // a source's slack, an equation's or a residual's bound
};
Bounded sourceOf(const RodPoint& point);
Bounded equationOf(const RodPoint& point, bool inDomain);
Bounded residualOf(const RodPoint& point, double t, bool inDomain);

// The steps from t to the midpoints around next (stepsToMidpoints), and the
// largest step the sign bound takes them to be.
struct Steps {
    double hi[2], lo[2], error;
    double reach;
};
Steps stepsBetween(double t, double next);

// An answer other than a temperature in double-double, within `error` (∞
// where no bound holds): the steps of answer_enclosure.hpp, the chains
// unknowns.cpp builds from them, and the rounding the enclosure proves.
struct Enclosed {
    detail::DoubleDouble value;
    double error;
};
Enclosed integralDifference(double a, double b);  // 10¹⁰·(F(a) − F(b))
Enclosed times(const Enclosed& x, double y);
Enclosed dividedBy(const Enclosed& x, double y);
Enclosed timesPi(const Enclosed& x);
Enclosed squareRoot(const Enclosed& x);
std::optional<double> provenNearest(const Enclosed& x);
Enclosed powerDensityChain(double Tc, double R, double Ts, double s);  // q = s·D/R²
Enclosed linearPowerChain(double Tc, double Ts, double s);             // q′ = π·s·D
Enclosed radiusChain(double q, double Tc, double Ts, double s);        // R = √(s·D/q)
Enclosed conductivityChain(double T, double s);                        // k = s·F′(T)/4
Enclosed conductivityIntegralChain(double T, double s);                // s·F(T)

// The chain's fast path (chain_fast_path.hpp): its further steps, the
// cladding's logarithm ln(R_co/R_ci), the nodes T_co, T_ci and T_s of
// a chain, and H for its centre from T_s's enclosure.
Enclosed times(const Enclosed& x, const Enclosed& y);
Enclosed timesInversePi(const Enclosed& x);
Enclosed plus(const Enclosed& x, const Enclosed& y);
Enclosed dividedBy(const Enclosed& x, detail::DoubleDouble exactDivisor);
Enclosed claddingLog(double Rco, double Rci);
Enclosed claddingLogUnnormalised(double Rco, double Rci);  // sum.hi + low as its last sum leaves them
struct ChainInputs {
    double q, R;
    bool linearPower;
    double s;
    int entry;  // 0 the coolant, 1 T_co, 2 T_ci
    double T, hfilm, Rco, Rci, kclad, hgap;
};
std::array<Enclosed, 3> chainNodes(const ChainInputs& chain);
// A chain that screened_chain.hpp screens in: its nodes as the fast path
// bounds them, each normalised, and T_s again as the centre takes it, its
// low part as the unnormalised steps leave it; none for other chains.
struct ScreenedNodes {
    std::array<Enclosed, 3> nodes;
    Enclosed surface;
};
std::optional<ScreenedNodes> screenedChainNodes(const ChainInputs& chain);
Bounded surfaceEquation(const ChainInputs& chain, const Enclosed& Ts);

}  // namespace rodtemp::testing::proofs
