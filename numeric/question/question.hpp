#pragma once
// The question engine: a question to the model as a value (the knowns in
// the model's units, the unknown, the settings, whether the margin to
// melting is wanted), what is wrong with one, and its answer with every
// figure derived from it. Every front end builds a Question and asks
// answer(): none decides alone what may be asked or what an answer means.

#include <optional>
#include <string>

#include "numeric/exact/exact_temperature.hpp"
#include "numeric/question/domain.hpp"
#include "numeric/question/model_settings.hpp"
#include "numeric/question/unknowns.hpp"

namespace rodtemp {

struct Question {
    Unknown find = Unknown::Tc;
    Given given{};
    Values values{};  // by index, in W/m³, W/m, m, °C; those not given are ignored
    ModelSettings settings;
    bool withMargin = false;
    // The layers outside the pellet, for a question from the coolant or the
    // cladding inwards; by index of ChainName.
    ChainGiven chainGiven{};
    ChainValues chainValues{};
    // A quantity of the chain as the unknown, in place of `find`.
    std::optional<ChainName> findInChain;
    // False when the caller reads no node of the chain but T_s: T_co and
    // T_ci are then left out of the answer (chainSurfaceAndCentre).
    bool withChainNodes = true;

    bool gives(Unknown u) const { return given[indexOf(u)]; }
    double operator[](Unknown u) const { return values[indexOf(u)]; }
    void give(Unknown u, double value) {
        given[indexOf(u)] = true;
        values[indexOf(u)] = value;
    }
    bool gives(ChainName n) const { return chainGiven[indexOf(n)]; }
    void give(ChainName n, double value) {
        chainGiven[indexOf(n)] = true;
        chainValues[indexOf(n)] = value;
    }
    bool hasChain() const {
        if (findInChain) return true;
        for (const bool g : chainGiven) {
            if (g) return true;
        }
        return false;
    }
    // The rod with its chain, for a question that has one.
    ChainRod chainRod() const;
};

// The classic question: Tc from q (q′ with `linearPower`), R and Ts.
Question centreQuestion(double q, double R, double Ts, bool linearPower = false, const ModelSettings& settings = {});

// None when the question may be asked; else why not (questionError's, the
// margin's with Ts unknown, or the chain's).
std::optional<QuestionProblem> questionProblem(const Question& question);
// The same for what the question asks and gives, whatever its numbers: a
// table's header, before its rows (whose chains questionProblem checks).
std::optional<QuestionProblem> questionShapeProblem(const Question& question);

// The unknown the question's knowns leave: Tc behind a chain, else
// impliedUnknown's.
std::optional<Unknown> impliedUnknown(const Question& question, std::optional<QuestionProblem>& problem);

struct Answer {
    std::optional<double> value;  // the double nearest the exact answer
    NoSolutionReason reason = NoSolutionReason::none;
    Values values{};  // the question's, the answer under its unknown
    // Whether the fuel melts: a found centre at or above the melting point,
    // a given one above it, or a surface above it.
    bool melts = false;
    // With the margin asked for and an answer: Tm − Tc and ql/ql_melt, and
    // ql_melt, the linear heat rate that melts the centre.
    std::optional<Margin> margin;
    std::optional<double> meltingPower;
    // Behind a chain: T_co, T_ci and T_s, those at and inside its entry.
    std::array<std::optional<double>, 3> chainNodes{};

    double operator[](Unknown u) const { return values[indexOf(u)]; }
};

// The answer to a question questionProblem accepts.
Answer answer(const Question& question);

// The answer's value as the exact answer rounded to `significant`
// significant digits (1 to 17), not the double rounded again: what a
// culture shows.
Decimal answerDigits(const Question& question, const Answer& answer, int significant);

}  // namespace rodtemp
