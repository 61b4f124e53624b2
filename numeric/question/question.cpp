// The question engine (question.hpp).
#include "numeric/question/question.hpp"

#include <algorithm>
#include <vector>

namespace rodtemp {

// The power is marked as given under ql or q, never both, and the mark tells later steps which
// unit it is in.
Question centreQuestion(double q, double R, double Ts, bool linearPower, const ModelSettings& settings) {
    Question question;
    question.find = Unknown::Tc;
    question.give(linearPower ? Unknown::ql : Unknown::q, q);
    question.give(Unknown::R, R);
    question.give(Unknown::Ts, Ts);
    question.settings = settings;
    return question;
}

// The rod counts as linear only when ql is a given. Where ql is the unknown, the flag comes out
// false and q holds whatever is stored under q, so callers that look for the power set linearPower
// or q themselves.
ChainRod Question::chainRod() const {
    const bool linear = gives(Unknown::ql);
    return {linear ? (*this)[Unknown::ql] : (*this)[Unknown::q], (*this)[Unknown::R], linear,
            settings.conductivityFactor, layersOf(chainGiven, chainValues, findInChain)};
}

namespace {
// The rules of a question behind a chain: Tc from q (or q′), R and the
// layers from the entry inwards, nothing else; with `numbers`, the chain a
// rod as well.
std::optional<QuestionProblem> chainProblem(const Question& question, bool numbers) {
    // The fault starts as chainFindsOnlyTc, so the bare return for an unsupported unknown below
    // reports it without setting anything. The checks run from what is asked, to what clashes, to
    // what is missing, to what is superfluous, and the first that fails decides the message.
    QuestionProblem problem{.fault = QuestionFault::chainFindsOnlyTc, .find = question.find};
    const std::optional<ChainName> inChain = question.findInChain;
    // chainAnswer and answerDigits dereference chainUnknownOf without a check, and rely on this
    // refusal having come first.
    if (inChain && !chainUnknownOf(*inChain)) {
        problem.fault = QuestionFault::chainRadius;
        problem.chainNames = {*inChain};
        return problem;
    }
    // With the chain's own unknown, or ql, the centre is a known.
    const bool fromCentre = inChain || question.find == Unknown::ql;
    const bool findsPower = !inChain && question.find == Unknown::ql;
    if (!inChain && question.find == Unknown::R) {
        problem.fault = QuestionFault::chainRadius;
        return problem;
    }
    if (!inChain && question.find != Unknown::Tc && !findsPower) return problem;
    // Looking for ql while q is given counts as giving the unknown, since both state the rod's
    // power.
    if (inChain ? question.gives(*inChain)
                : question.gives(question.find) || (findsPower && question.gives(Unknown::q))) {
        problem.fault = QuestionFault::unknownGiven;
        if (inChain) problem.chainNames = {*inChain};
        return problem;
    }
    if (question.withMargin) {
        problem.fault = QuestionFault::chainWithMargin;
        return problem;
    }
    if (question.gives(Unknown::Ts)) {
        problem.fault = QuestionFault::chainWithSurface;
        return problem;
    }
    if (question.gives(Unknown::q) && question.gives(Unknown::ql)) {
        problem.fault = QuestionFault::bothPowers;
        return problem;
    }
    // One temperature of the chain, given or the unknown, is its entry.
    for (const ChainName n : {ChainName::Tcool, ChainName::Tco, ChainName::Tci}) {
        // Given Tcool and Tco, for example, the list ends with two names, so the fault below is
        // raised and names both.
        if (question.gives(n) || inChain == n) problem.chainNames.push_back(n);
    }
    if (problem.chainNames.size() > 1) {
        problem.fault = QuestionFault::chainTemperatures;
        return problem;
    }
    // The list held entry temperatures; from here it collects missing names, and an entry left in
    // it would be reported as missing.
    problem.chainNames.clear();
    const std::optional<ChainEntry> entry = entryOf(question.chainGiven, inChain);
    // With no entry to go by, the question is told that Tcool is missing.
    const std::vector<ChainName> needed = entry ? namesNeeded(*entry) : std::vector{ChainName::Tcool};
    if (fromCentre && !question.gives(Unknown::Tc)) problem.missing.push_back(Unknown::Tc);
    // Either power will do, so one is missing only when both are, and it is then reported as ql.
    if (!findsPower && !question.gives(Unknown::q) && !question.gives(Unknown::ql)) {
        problem.missing.push_back(Unknown::ql);
    }
    if (!question.gives(Unknown::R)) problem.missing.push_back(Unknown::R);
    for (const ChainName n : needed) {
        // The chain's own unknown is needed too, but it is what the question asks for, so it is
        // not reported as missing.
        if (!question.gives(n) && n != inChain) problem.chainNames.push_back(n);
    }
    if (!problem.missing.empty() || !problem.chainNames.empty()) {
        problem.fault = QuestionFault::chainMissing;
        return problem;
    }
    // A given that this entry does not use is refused rather than silently ignored. chainNames is
    // empty again here, because the check above returned otherwise.
    for (const ChainName n : kChainNames) {
        if (question.gives(n) && std::find(needed.begin(), needed.end(), n) == needed.end()) {
            problem.chainNames.push_back(n);
        }
    }
    if (!problem.chainNames.empty()) {
        problem.fault = QuestionFault::chainUnused;
        return problem;
    }
    // A header has no numbers yet, so only the names are judged and chainFault is left to the
    // rows.
    if (!numbers) return std::nullopt;
    ChainRod rod = question.chainRod();
    // The unknown's own number is not checked: the search finds it.
    if (inChain == ChainName::hfilm) rod.layers.hfilm = 1;
    // As with hfilm, the 1 only stands in for the unknown in this local copy, so that chainFault
    // judges the other numbers. The question itself is unchanged.
    if (inChain == ChainName::kclad) rod.layers.kclad = 1;
    if (inChain == ChainName::hgap) rod.layers.hgap = 1;
    if (findsPower) rod.q = 0;
    if (const ChainFault fault = chainFault(rod); fault != ChainFault::none) {
        problem.fault = QuestionFault::chainNoRod;
        problem.chainFault = fault;
        return problem;
    }
    return std::nullopt;
}
}  // namespace

// Behind a chain `problem` is left as the caller passed it.
std::optional<Unknown> impliedUnknown(const Question& question, std::optional<QuestionProblem>& problem) {
    if (question.hasChain()) return Unknown::Tc;
    return impliedUnknown(question.given, problem);
}

std::optional<QuestionProblem> questionProblem(const Question& question) {
    if (question.hasChain()) return chainProblem(question, true);
    std::optional<QuestionProblem> problem = questionError(question.find, question.given);
    // The margin is checked only once the question is otherwise sound, so an error in the knowns
    // is reported first.
    if (!problem && question.withMargin && question.find == Unknown::Ts) {
        problem = QuestionProblem{.fault = QuestionFault::marginWithoutSurface, .find = Unknown::Ts};
    }
    return problem;
}

std::optional<QuestionProblem> questionShapeProblem(const Question& question) {
    return question.hasChain() ? chainProblem(question, false) : questionProblem(question);
}

namespace {
// Takes one of three routes: a quantity of the chain is found first and the chain then solved with
// it, the linear power likewise, or the centre is solved for directly. The question must have
// passed questionProblem.
Answer chainAnswer(const Question& question) {
    ChainRod rod = question.chainRod();
    std::optional<double> power;
    if (question.findInChain) {
        const ChainUnknown unknown = *chainUnknownOf(*question.findInChain);
        const ChainFound found = chainUnknownFor(unknown, rod, question[Unknown::Tc]);
        Answer answer;
        answer.value = found.value;
        answer.reason = found.reason;
        answer.values = question.values;
        if (!found.value) return answer;
        // The found value goes into the rod before the chain is solved, so the nodes belong to the
        // answer and not to the number stored for the unknown.
        setChainUnknown(rod, unknown, *found.value);
        const ChainAnswer chain = question.withChainNodes ? chainCentre(rod) : chainSurfaceAndCentre(rod);
        answer.chainNodes = chain.nodes;
        if (chain.nodes[2]) answer.values[indexOf(Unknown::Ts)] = *chain.nodes[2];
        // The centre is a given here, so the unknown passed is not Tc: a found centre melts at the
        // melting point itself, a given one only above it.
        answer.melts = meltsAt(Unknown::q, question[Unknown::Tc], answer[Unknown::Ts], question.settings.meltingPoint);
        return answer;
    }
    // chainRod() sees no ql among the givens, so the rod has to be marked linear before the search
    // and before the solve that follows it.
    if (question.find == Unknown::ql) {
        // The power that brings the centre to Tc through the chain; the
        // chain's temperatures are then those of that power.
        rod.linearPower = true;
        const ChainFound found = chainUnknownFor(ChainUnknown::linearPower, rod, question[Unknown::Tc]);
        if (!found.value) {
            Answer none;
            none.reason = found.reason;
            none.values = question.values;
            return none;
        }
        // `power` also marks this route for the end of the function, where the result is
        // rewritten.
        power = rod.q = *found.value;
    }
    // Reached with the typed power or the one just found; from here both are solved the same way.
    const ChainAnswer chain = question.withChainNodes ? chainCentre(rod) : chainSurfaceAndCentre(rod);
    Answer answer;
    answer.value = chain.Tc;
    answer.reason = chain.reason;
    answer.values = question.values;
    answer.chainNodes = chain.nodes;
    if (chain.nodes[2]) answer.values[indexOf(Unknown::Ts)] = *chain.nodes[2];
    if (chain.Tc) {
        answer.values[indexOf(Unknown::Tc)] = *chain.Tc;
        answer.melts = meltsAt(Unknown::Tc, *chain.Tc, *chain.nodes[2], question.settings.meltingPoint);
    }
    // The solve above filled the answer as if Tc were the unknown. The power takes its place as
    // the value, and the typed Tc replaces the recomputed one, which may differ in its last digits
    // because the power was rounded to a double. Melting is then judged again with the centre as a
    // given.
    if (power) {
        answer.value = power;
        answer.reason = NoSolutionReason::none;
        answer.values[indexOf(Unknown::ql)] = *power;
        answer.values[indexOf(Unknown::Tc)] = question[Unknown::Tc];
        answer.melts = meltsAt(Unknown::ql, question[Unknown::Tc], answer[Unknown::Ts], question.settings.meltingPoint);
    }
    return answer;
}
}  // namespace

Answer answer(const Question& question) {
    if (question.hasChain()) return chainAnswer(question);
    const double s = question.settings.conductivityFactor, Tm = question.settings.meltingPoint;
    const Solution solution = solve(question.find, question.given, question.values, s);
    Answer answer;
    answer.value = solution.value;
    answer.reason = solution.reason;
    answer.values = question.values;
    // Without a value, the answer carries the reason and the question's own values, with no
    // melting or margin figures.
    if (!answer.value) return answer;
    // This must come before the temperatures are read: Tc or Ts may itself be the unknown, and its
    // slot in the question's values is ignored input until now.
    answer.values[indexOf(question.find)] = *answer.value;
    const double Tc = answer[Unknown::Tc], Ts = answer[Unknown::Ts];
    answer.melts = meltsAt(question.find, Tc, Ts, Tm);
    if (question.withMargin) {
        // The margin gets the completed values, the answer included, but the question's givens, so
        // it can still tell which quantity was found.
        answer.margin = marginOfAnswer(question.find, question.given, answer.values, Tm, s);
        answer.meltingPower = meltingLinearPower(Ts, Tm, s);
    }
    return answer;
}

Decimal answerDigits(const Question& question, const Answer& answer, int significant) {
    // Tested before hasChain(), which is also true for a chain unknown and would send it to the
    // centre's digits.
    if (question.findInChain) {
        return chainUnknownDigits(*chainUnknownOf(*question.findInChain), question.chainRod(), question[Unknown::Tc],
                                  answer.value.value_or(0), significant);
    }
    if (question.hasChain() && question.find == Unknown::ql) {
        ChainRod rod = question.chainRod();
        // As in chainAnswer, the rod is not linear by itself when ql is the unknown.
        rod.linearPower = true;
        return chainUnknownDigits(ChainUnknown::linearPower, rod, question[Unknown::Tc], answer.value.value_or(0),
                                  significant);
    }
    if (question.hasChain()) return chainCentreDigits(question.chainRod(), answer.value.value_or(0), significant);
    // The digits are worked out from the question's values, with the answer's double passed beside
    // them; a missing value is passed as 0.
    return answerDigits(question.find, question.given, question.values, answer.value.value_or(0), significant,
                        question.settings.conductivityFactor);
}

}  // namespace rodtemp
