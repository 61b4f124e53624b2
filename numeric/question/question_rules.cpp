// The vocabulary of questions (unknowns.hpp): the five names, and which of
// them a question needs.

#include <algorithm>
#include <vector>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/unknowns.hpp"

namespace rodtemp {

namespace {
// Decides whether a set of known quantities and an asked-for unknown make a question that can be
// answered, by looking only at which quantities are present and never at their values.
// questionError holds the strict rules for one unknown, and impliedUnknown finds an unnamed one by
// trying those rules on each quantity not given. knownsFor is the lenient counterpart for tables:
// it picks the knowns to use and ignores surplus columns. The names stand in the order of the enum
// Unknown, since indexOf casts the enumerator to the index.
constexpr std::array<const char*, 5> kNames{"q", "ql", "R", "Ts", "Tc"};

bool has(const Given& given, Unknown u) { return given[indexOf(u)]; }

}  // namespace

const char* nameOf(Unknown u) { return kNames[indexOf(u)]; }

std::optional<Unknown> quantityNamed(std::string_view name) {
    for (const Unknown u : kQuantities) {
        if (name == kNames[indexOf(u)]) return u;
    }
    return std::nullopt;
}

// The first fault found is the one reported. Past the check for both powers, at most one of q and
// ql is given, which the cases below rely on.
std::optional<QuestionProblem> questionError(Unknown find, const Given& given) {
    // The fault starts as unknownGiven, so each later failing return must set its own first.
    QuestionProblem problem{.fault = QuestionFault::unknownGiven, .find = find};
    if (has(given, find)) return problem;
    if (has(given, Unknown::q) && has(given, Unknown::ql)) {
        problem.fault = QuestionFault::bothPowers;
        return problem;
    }
    // What the answer uses, in the order a sentence names them.
    std::vector<Unknown> allowed;
    switch (find) {
        case Unknown::Tc:
        case Unknown::Ts: {
            const Unknown other = find == Unknown::Tc ? Unknown::Ts : Unknown::Tc;
            if (has(given, Unknown::ql)) {
                problem.needs = {Unknown::ql, other};
                // R is tolerated but not required here: for Tc, {ql, Ts} and {ql, R, Ts} both
                // pass.
                allowed = {Unknown::R};
            } else {
                problem.needs = {Unknown::q, Unknown::R, other};
                problem.linearAlternative = true;
            }
            break;
        }
        case Unknown::q:
            problem.needs = {Unknown::Tc, Unknown::R, Unknown::Ts};
            break;
        case Unknown::ql:
            problem.needs = {Unknown::Tc, Unknown::Ts};
            break;
        case Unknown::R:
            // Tested before the missing knowns, because with ql given no further known would make
            // R answerable.
            if (has(given, Unknown::ql)) {
                problem.fault = QuestionFault::radiusFromLinearPower;
                return problem;
            }
            problem.needs = {Unknown::q, Unknown::Tc, Unknown::Ts};
            break;
    }
    for (const Unknown u : problem.needs) {
        if (!has(given, u)) problem.missing.push_back(u);
    }
    // Missing knowns win over unused ones: q asked from {ql, Ts} reports Tc and R missing, not ql
    // unused.
    if (!problem.missing.empty()) {
        problem.fault = QuestionFault::missingKnowns;
        return problem;
    }
    // Stops at the first surplus known in kQuantities order; ql asked from {R, Ts, Tc} reports R.
    for (const Unknown u : kQuantities) {
        if (!has(given, u) || u == find) continue;
        const bool used = std::find(problem.needs.begin(), problem.needs.end(), u) != problem.needs.end() ||
                          std::find(allowed.begin(), allowed.end(), u) != allowed.end();
        if (!used) {
            problem.fault = QuestionFault::unusedKnown;
            problem.unused = u;
            return problem;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<Unknown>> knownsFor(Unknown find, const Given& present) {
    using enum Unknown;
    // Yields the names in the order listed, or none if one is absent, so the lists below fix the
    // order callers receive.
    auto all = [&](std::initializer_list<Unknown> names) -> std::optional<std::vector<Unknown>> {
        for (const Unknown u : names) {
            if (!has(present, u)) return std::nullopt;
        }
        return std::vector<Unknown>(names);
    };
    switch (find) {
        case Tc:
            // The order of attempts sets the preference. The set with R must come before {ql, Ts},
            // or a present R would be dropped; columns q, ql and Ts without R fall through to {ql,
            // Ts}.
            if (auto k = all({q, R, Ts})) return k;
            if (auto k = all({ql, R, Ts})) return k;
            return all({ql, Ts});
        case Ts:
            if (auto k = all({q, R, Tc})) return k;
            if (auto k = all({ql, R, Tc})) return k;
            return all({ql, Tc});
        case q:
            return all({R, Ts, Tc});
        case ql:
            return all({Ts, Tc});
        case R:
            return all({q, Ts, Tc});
    }
    return std::nullopt;
}

std::optional<Unknown> impliedUnknown(const Given& given, std::optional<QuestionProblem>& problem) {
    // Checked up front because questionError would reject every candidate for this, and the result
    // would be noUnknownFits instead.
    if (has(given, Unknown::q) && has(given, Unknown::ql)) {
        problem = QuestionProblem{.fault = QuestionFault::bothPowers};
        return std::nullopt;
    }
    std::vector<Unknown> fitting;
    // The ban on unused knowns separates the candidates: {R, Ts, Tc} gives q, as R is surplus for
    // ql, while {Ts, Tc} gives ql, as q lacks R.
    for (const Unknown u : {Unknown::Tc, Unknown::Ts, Unknown::q, Unknown::ql, Unknown::R}) {
        if (!has(given, u) && !questionError(u, given)) fitting.push_back(u);
    }
    if (fitting.size() == 1) return fitting.front();
    problem =
        QuestionProblem{.fault = fitting.empty() ? QuestionFault::noUnknownFits : QuestionFault::severalUnknownsFit,
                        .fitting = fitting};
    return std::nullopt;
}

}  // namespace rodtemp
