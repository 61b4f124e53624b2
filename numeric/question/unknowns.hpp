#pragma once
// Any one of the model's five quantities from the others. With
// D = F(T_c) − F(T_s) and a conductivity scaled by s, the model is
//     s·D = q·R² = q′/π,
// q in W/m³, q′ = π·R²·q in W/m, R in m, T_s and T_c in °C. Each answer is
// the double nearest the exact one (π exact where it enters), or none, with
// the reason, where the exact answer does not exist or is not finite.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/exact/exact_temperature.hpp"
#include "numeric/question/domain.hpp"

namespace rodtemp {

// The five quantities, by the names every front end uses.
enum class Unknown { q, ql, R, Ts, Tc };
inline constexpr std::array<Unknown, 5> kQuantities{Unknown::q, Unknown::ql, Unknown::R, Unknown::Ts, Unknown::Tc};
inline constexpr std::size_t indexOf(Unknown u) { return static_cast<std::size_t>(u); }

// "q", "ql", "R", "Ts", "Tc"; and back (exact names only).
const char* nameOf(Unknown u);
std::optional<Unknown> quantityNamed(std::string_view name);
// The unit each is given and found in: "W/m³", "W/m", "m", "°C".
const char* unitOf(Unknown u);

// Which quantities a question gives, by index.
using Given = std::array<bool, 5>;

// Empty when `given` suffices to find `find` and holds nothing the answer
// does not use; else what is wrong, as a sentence naming what is needed:
//   Tc from T_s with q and R, or with q′ (R then optional);
//   Ts from T_c with q and R, or with q′ (R optional);
//   q from T_c, T_s and R;  q′ from T_c and T_s;  R from q, T_c and T_s.
std::string questionError(Unknown find, const Given& given);

// The one quantity `given` lets be found, or none with `error` saying why
// (nothing fits, or more than one does and the question must say which).
std::optional<Unknown> impliedUnknown(const Given& given, std::string& error);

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

// "no physical solution: " and why, for any question's reason; the numbers
// written by `number`.
std::string noAnswerMessage(Unknown find, const Given& given, const Values& values, NoSolutionReason reason,
                            double conductivityFactor = 1,
                            const std::function<std::string(double)>& number = shortestText);

// k(T) = F′(T)/4 in W/(m·K), and F(T) = 4∫₀ᵀ k dT in W/m, each times the
// conductivity factor s, the double nearest the exact value, for
// −273.15 ≤ T < T* and s > 0; NaN elsewhere, and where the exact value is
// beyond the largest double (a factor near it).
double conductivity(double T, double conductivityFactor = 1);
double conductivityIntegralAt(double T, double conductivityFactor = 1);

}  // namespace rodtemp
