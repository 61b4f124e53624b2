#pragma once
// Any one of the model's five quantities from the others. With
// D = F(T_c) − F(T_s) and a conductivity scaled by s, the model is
//     s·D = q·R² = q′/π,
// q in W/m³, q′ = π·R²·q in W/m, R in m, T_s and T_c in °C. Each answer is
// the double nearest the exact one (π exact where it enters), or none, with
// the reason, where the exact answer does not exist or is not finite.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/exact/exact_temperature.hpp"
#include "numeric/question/chain.hpp"
#include "numeric/question/domain.hpp"

namespace rodtemp {

// The five quantities, by the names every front end uses.
enum class Unknown { q, ql, R, Ts, Tc };
inline constexpr std::array<Unknown, 5> kQuantities{Unknown::q, Unknown::ql, Unknown::R, Unknown::Ts, Unknown::Tc};
inline constexpr std::size_t indexOf(Unknown u) { return static_cast<std::size_t>(u); }

// "q", "ql", "R", "Ts", "Tc"; and back (exact names only).
const char* nameOf(Unknown u);
std::optional<Unknown> quantityNamed(std::string_view name);

// Which quantities a question gives, by index.
using Given = std::array<bool, 5>;

// Why a question cannot be asked, as a value each front end words
// (answer/reason_text.hpp).
enum class QuestionFault {
    unknownGiven,           // the unknown is among the knowns
    bothPowers,             // q and q′ both given
    radiusFromLinearPower,  // R asked for with q′, which fixes T_c whatever R
    missingKnowns,          // `missing` of `needs` not given
    unusedKnown,            // `unused` given but not used by the answer
    noUnknownFits,          // no single unknown fits the knowns
    severalUnknownsFit,     // `fitting` all fit: the question must name one
    marginWithoutSurface,   // the margin asked for with T_s the unknown
    // With a chain of layers outside the pellet:
    chainFindsOnlyTc,   // another unknown asked for
    chainWithMargin,    // the margin asked for
    chainWithSurface,   // T_s given as well
    chainTemperatures,  // `chainNames`: more than one temperature of the chain
    chainMissing,       // `chainNames` (and `missing`) not given
    chainUnused,        // `chainNames` given but not used from this entry
    chainNoRod,         // `chainFault`: the chain is no rod
    chainRadius,        // `chainNames`: a radius asked for, which a chain takes as known
};
struct QuestionProblem {
    QuestionFault fault;
    Unknown find = Unknown::Tc;
    std::vector<Unknown> needs{};    // what the answer uses, in the order a sentence names them
    std::vector<Unknown> missing{};  // of those, the ones not given
    bool linearAlternative = false;  // q′ with the last of `needs` would do too, R then optional
    Unknown unused = Unknown::q;
    std::vector<Unknown> fitting{};
    std::vector<ChainName> chainNames{};
    ChainFault chainFault = ChainFault::none;
};

// None when `given` suffices to find `find` and holds nothing the answer
// does not use; else what is wrong:
//   Tc from T_s with q and R, or with q′ (R then optional);
//   Ts from T_c with q and R, or with q′ (R optional);
//   q from T_c, T_s and R;  q′ from T_c and T_s;  R from q, T_c and T_s.
std::optional<QuestionProblem> questionError(Unknown find, const Given& given);

// The one quantity `given` lets be found, or none with `problem` saying why
// (nothing fits, or more than one does and the question must say which).
std::optional<Unknown> impliedUnknown(const Given& given, std::optional<QuestionProblem>& problem);

// The knowns a table with columns `present` answers `find` from, in the
// order q (or ql), R, Ts, Tc; none when a column is missing. For Tc and Ts,
// q and R when both are present, else ql, with R when present (a linear
// heat rate needs a rod to spread over, whatever its radius).
std::optional<std::vector<Unknown>> knownsFor(Unknown find, const Given& present);

// Whether an answered question's rod melts: a found centre at or above the
// melting point Tm, a given one above it (at it, the question is the limit
// itself), or a surface above it.
inline bool meltsAt(Unknown find, double Tc, double Ts, double Tm) {
    return (find == Unknown::Tc ? Tc >= Tm : Tc > Tm) || Ts > Tm;
}

// The values of a question, by index; those not given are ignored.
using Values = std::array<double, 5>;

// The value alone: the double nearest the exact answer, or why there is none.
struct Solution {
    std::optional<double> value;
    NoSolutionReason reason = NoSolutionReason::none;
};

// The answer to a question that questionError accepts, for a conductivity
// factor s (k scaled by s; s ≤ 0 or not finite has no answer).
Solution solve(Unknown find, const Given& given, const Values& values, double conductivityFactor = 1);

// The answer `nearest` that solve gave, as the exact answer rounded to
// `significant` significant digits (1 to 17): what a culture shows.
Decimal answerDigits(Unknown find, const Given& given, const Values& values, double nearest, int significant,
                     double conductivityFactor = 1);

// The linear heat rate that brings the centre to the melting point Tm:
// q′ = π·s·(F(Tm) − F(T_s)), independent of R (negative when the surface is
// above Tm); none outside the model's temperatures.
std::optional<double> meltingLinearPower(double Ts, double meltingPoint, double conductivityFactor = 1);

// For a rod whose centre T_c is the exact root (q, or q′ when linearPower,
// R, T_s, s) or a given double: the margin Tm − T_c in °C and the share
// q′/q′_melt = (F(T_c) − F(T_s))/(F(Tm) − F(T_s)), each the double nearest
// the exact value (the share none when T_s = Tm). Decided in exact
// arithmetic where the rounded T_c cannot tell: microseconds, not
// nanoseconds.
struct Margin {
    double toMelting;             // °C
    std::optional<double> share;  // q′/q′_melt
};
Margin marginOfFoundCentre(const RodPoint& rod, double Tc, double meltingPoint);
Margin marginOfGivenCentre(double Tc, double Ts, double meltingPoint, double conductivityFactor = 1);

// The margin of an answered question whose unknown is not T_s: `values`
// holds the answer under `find`, and a found T_c is the exact root.
Margin marginOfAnswer(Unknown find, const Given& given, const Values& values, double meltingPoint,
                      double conductivityFactor = 1);

// k(T) = F′(T)/4 in W/(m·K), and F(T) = 4∫₀ᵀ k dT in W/m, each times the
// conductivity factor s, the double nearest the exact value, for
// −273.15 ≤ T < T* and s > 0; NaN elsewhere, and where the exact value is
// beyond the largest double (a factor near it).
double conductivity(double T, double conductivityFactor = 1);
double conductivityIntegralAt(double T, double conductivityFactor = 1);

}  // namespace rodtemp
