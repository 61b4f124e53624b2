// The one place the proof tests see numeric/exact/error_bounds.hpp and the fast
// path's evaluations (proof_probes.hpp). No test framework here: it is what
// tools/mutate.sh rebuilds, with the core, for each changed constant.

#include "proof_probes.hpp"

#include "numeric/exact/answer_enclosure.hpp"
#include "numeric/exact/chain_fast_path.hpp"
#include "numeric/exact/error_bounds.hpp"
#include "numeric/exact/proven_fast_path.hpp"
#include "numeric/exact/seed_table.hpp"

namespace rodtemp::testing::proofs {

namespace constants {
// Defines one namespace-scope object per constant, copied from detail. A const object would
// normally be local to its source file; the extern declaration in the header is what gives it
// external linkage, so a new entry needs both, with the same type. Tests read the object at link
// time and never see the value in a header, so a changed constant reaches them by relinking alone.
#define RODTEMP_PROBE(type, name) const type name = detail::name;
RODTEMP_PROBE(double, kSlopeRelativeError)
RODTEMP_PROBE(double, kFastSumDomainLow)
RODTEMP_PROBE(double, kFastSumDomainHigh)
RODTEMP_PROBE(double, kBoundReach)
RODTEMP_PROBE(double, kMaxIntegralMagnitude)
RODTEMP_PROBE(double, kMaxSlopeError)
RODTEMP_PROBE(double, kRelativeBound)
RODTEMP_PROBE(double, kUnderflowSlack)
RODTEMP_PROBE(double, kSourceUnderflowFactor)
RODTEMP_PROBE(double, kScaledSmallestNormal)
RODTEMP_PROBE(double, kInversePiRelativeError)
RODTEMP_PROBE(double, kLinearSourceRelativeError)
RODTEMP_PROBE(double, kLinearRadiusLow)
RODTEMP_PROBE(double, kLinearRatioLow)
RODTEMP_PROBE(double, kLinearRatioHigh)
RODTEMP_PROBE(double, kDomainMargin)
RODTEMP_PROBE(double, kDomainSumRelativeError)
RODTEMP_PROBE(double, kZeroIntegralRelativeError)
RODTEMP_PROBE(double, kLimitIntegralSlack)
RODTEMP_PROBE(double, kHalfCurvatureBound)
RODTEMP_PROBE(double, kTiny)
RODTEMP_PROBE(double, kStepLowPartBound)
RODTEMP_PROBE(double, kSignEvaluationError)
RODTEMP_PROBE(double, kStepRelativeError)
RODTEMP_PROBE(double, kReachCap)
RODTEMP_PROBE(double, kReachCapPerBinade)
RODTEMP_PROBE(double, kBoundaryRelativeError)
RODTEMP_PROBE(double, kSeedFarScale)
RODTEMP_PROBE(double, kSeedSplit)
RODTEMP_PROBE(double, kFactorDivisionRelativeError)
RODTEMP_PROBE(double, kFactorLow)
RODTEMP_PROBE(double, kFactorHigh)
RODTEMP_PROBE(double, kIntegralDifferenceError)
RODTEMP_PROBE(double, kPiRelativeError)
RODTEMP_PROBE(double, kAnswerStepRelativeError)
RODTEMP_PROBE(double, kCarriedErrorGrowth)
RODTEMP_PROBE(double, kAnswerRangeLow)
RODTEMP_PROBE(double, kAnswerRangeHigh)
RODTEMP_PROBE(double, kSlopeDoubleDoubleRelativeError)
RODTEMP_PROBE(double, kIntegralDoubleDoubleRelativeError)
RODTEMP_PROBE(double, kLogTableRelativeError)
RODTEMP_PROBE(double, kCladdingLogRelativeError)
RODTEMP_PROBE(double, kMaxScaledSlope)
RODTEMP_PROBE(double, kSurfaceSlopeShare)
RODTEMP_PROBE(double, kSurfaceLowPartSlack)
RODTEMP_PROBE(double, kSurfaceErrorCap)
RODTEMP_PROBE(double, kSumCancellationShare)
RODTEMP_PROBE(double, kScreenLow)
RODTEMP_PROBE(double, kScreenHigh)
RODTEMP_PROBE(double, kCladdingLogLowShare)
RODTEMP_PROBE(double, kScreenedChainRelativeError)
RODTEMP_PROBE(int, kLogTableSteps)
RODTEMP_PROBE(detail::DoubleDouble, kInversePi)
RODTEMP_PROBE(detail::DoubleDouble, kPi)
RODTEMP_PROBE(int, kSeedDegree)
RODTEMP_PROBE(int, kSeedNearEntries)
RODTEMP_PROBE(int, kSeedEntries)
#undef RODTEMP_PROBE
detail::DoubleDouble logTableEntry(int j) { return detail::kLogTable[static_cast<std::size_t>(j)]; }
}  // namespace constants

const ModelView& modelView() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const ModelView view = [] {
        const detail::Model& m = detail::model();
        // The values are matched to ModelView's members by position. Several neighbours are plain
        // doubles, so an exchanged pair would still compile and would hand the tests the wrong
        // bound; keep this order in step with the struct.
        return ModelView{m.belowLimit,
                         m.aboveLimit,
                         m.limitMidpointBelowLimit,
                         m.limitIntegral,
                         m.limitIntegralError,
                         detail::absoluteZeroExact(),
                         detail::zeroIntegralExact(),
                         m.zeroIntegralDD,
                         m.zeroIntegralError,
                         m.lowestKeyBelow,
                         m.seedNearScale};
    }();
    return view;
}

// Goes to the model itself, since ModelView leaves out the table this lookup needs.
double seedStart(double w) { return detail::seedFor(detail::model(), w); }

double slopeErrorAt(double x) { return detail::scaledSlopeError(x); }

Bounded sourceOf(const RodPoint& p) {
    detail::SourceTerm s = p.linearPower ? detail::linearSource(p) : detail::volumetricSource(p);
    // With a factor of 1 the division is skipped, so the source keeps the bound it was built with
    // and takes on no share for a quotient. The slack returned below is therefore the one before
    // or after division, depending on the point.
    if (p.conductivityFactor != 1) s = detail::perConductivityFactor(s, p.conductivityFactor);
    return {s.value, s.magnitude, s.slack};
}

namespace {
// The flag picks the evaluation of 10¹⁰·F by template argument. True is the caller's promise that
// the temperatures lie within the fast-sum domain, because Fast2Sum is exact only when its
// operands come in the right order of size; the flag is passed on untested.
detail::Equation equation(const RodPoint& p, bool inDomain) {
    return inDomain ? detail::equationOf<detail::scaledIntegralDoubleDoubleInDomain>(p) : detail::equationOf(p);
}
}  // namespace

Bounded equationOf(const RodPoint& p, bool inDomain) {
    const detail::Equation e = equation(p, inDomain);
    return {e.rhs, 0, e.rhsError};
}

Bounded residualOf(const RodPoint& p, double t, bool inDomain) {
    // The same flag selects the evaluation in the equation and in the residual, so both sides of
    // the difference come from one scheme and the returned bound belongs to that scheme.
    const detail::Equation e = equation(p, inDomain);
    const detail::Residual g =
        inDomain ? detail::residualAt<detail::scaledIntegralDoubleDoubleInDomain>(e, t) : detail::residualAt(e, t);
    return {g.value, 0, g.error};
}

Steps stepsBetween(double t, double next) {
    // For t = next = 1 the midpoints are 1 + 2^-53 and 1 − 2^-54, so the steps are 2^-53 and
    // −2^-54. The reach then starts from the larger high part, is widened by a relative share for
    // its low part, and last by the absolute error common to both steps.
    const detail::DeltaPair d = detail::stepsToMidpoints(t, next);
    // The step signBound takes for the larger of the two, as it computes it.
    const double reach = detail::largerStep(d) * (1 + detail::kStepLowPartBound) + d.error;
    return {{d.hi[0], d.hi[1]}, {d.lo[0], d.lo[1]}, d.error, reach};
}

namespace {
// Both conversions copy the fields unchanged, so no rounding slips in between what the core
// computes and what a test checks, and an infinite error stays infinite.
detail::Enclosure enclosure(const Enclosed& x) { return {x.value, x.error}; }
Enclosed view(const detail::Enclosure& x) { return {x.value, x.error}; }
}  // namespace

Enclosed integralDifference(double a, double b) { return view(detail::scaledIntegralDifference(a, b)); }
Enclosed times(const Enclosed& x, double y) { return view(detail::times(enclosure(x), y)); }
Enclosed dividedBy(const Enclosed& x, double y) { return view(detail::dividedBy(enclosure(x), y)); }
Enclosed timesPi(const Enclosed& x) { return view(detail::timesPi(enclosure(x))); }
Enclosed squareRoot(const Enclosed& x) { return view(detail::squareRoot(enclosure(x))); }
// Empty when the enclosure cannot settle on one double. Around 1, an error of 2^-50 spans several
// doubles and proves none, while 2^-60 stays well inside the midpoints 1 − 2^-54 and 1 + 2^-53.
std::optional<double> provenNearest(const Enclosed& x) { return detail::provenNearest(enclosure(x)); }
Enclosed powerDensityChain(double Tc, double R, double Ts, double s) {
    return view(detail::powerDensityEnclosure(Tc, R, Ts, s));
}
Enclosed linearPowerChain(double Tc, double Ts, double s) { return view(detail::linearPowerEnclosure(Tc, Ts, s)); }
// The density comes first here, before the temperatures, unlike in the other chains; with doubles
// throughout, the compiler will not notice a swap.
Enclosed radiusChain(double q, double Tc, double Ts, double s) { return view(detail::radiusEnclosure(q, Tc, Ts, s)); }
Enclosed conductivityChain(double T, double s) { return view(detail::conductivityEnclosure(T, s)); }
Enclosed conductivityIntegralChain(double T, double s) { return view(detail::conductivityIntegralEnclosure(T, s)); }

Enclosed times(const Enclosed& x, const Enclosed& y) { return view(detail::times(enclosure(x), enclosure(y))); }
Enclosed timesInversePi(const Enclosed& x) { return view(detail::timesInversePi(enclosure(x))); }
Enclosed plus(const Enclosed& x, const Enclosed& y) { return view(detail::plus(enclosure(x), enclosure(y))); }
// The divisor counts as exact and brings no error of its own, unlike the second factor of the
// product of two enclosures above.
Enclosed dividedBy(const Enclosed& x, detail::DoubleDouble exactDivisor) {
    return view(detail::dividedBy(enclosure(x), exactDivisor));
}
Enclosed claddingLog(double Rco, double Rci) { return view(detail::claddingLog(Rco, Rci)); }
// The value is still hi + lo, but hi need not be that sum rounded to nearest, so a check has to
// take both parts together.
Enclosed claddingLogUnnormalised(double Rco, double Rci) { return view(detail::claddingLogUnnormalised(Rco, Rci)); }

namespace {
// The entry number is cast as it is, so 0, 1 and 2 must stay in step with ChainEntry's
// enumerators. Everything from the entry onwards fills the nested aggregate, again by position.
ChainRod rodOf(const ChainInputs& c) {
    return {
        c.q, c.R, c.linearPower, c.s, {static_cast<ChainEntry>(c.entry), c.T, c.hfilm, c.Rco, c.Rci, c.kclad, c.hgap}};
}
}  // namespace

std::array<Enclosed, 3> chainNodes(const ChainInputs& chain) {
    const std::array<detail::Enclosure, 3> T = detail::chainNodes(rodOf(chain));
    return {view(T[0]), view(T[1]), view(T[2])};
}

std::optional<ScreenedNodes> screenedChainNodes(const ChainInputs& chain) {
    const ChainRod rod = rodOf(chain);
    // The screen comes first because the enclosures below are meant for chains that pass it. An
    // empty result means the chain was screened out, which differs from a node whose error is
    // infinite.
    if (!detail::screenedChain(rod)) return std::nullopt;
    const detail::NodeEnclosures T = detail::screenedNodeEnclosures(rod);
    return ScreenedNodes{{view(T.nodes[0]), view(T.nodes[1]), view(T.nodes[2])}, view(T.surface)};
}

// The point carries only the high part of T_s; its low part and error reach the equation through
// the enclosure passed beside it, so the returned bound can account for an inexact surface
// temperature.
Bounded surfaceEquation(const ChainInputs& c, const Enclosed& Ts) {
    const RodPoint p{c.q, c.R, Ts.value.hi, 0, c.linearPower, c.s};
    const detail::Equation e = detail::surfaceEquation(p, enclosure(Ts));
    return {e.rhs, 0, e.rhsError};
}

}  // namespace rodtemp::testing::proofs
