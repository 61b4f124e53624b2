// The question engine (question.hpp).
#include "numeric/question/question.hpp"

namespace rodtemp {

Question centreQuestion(double q, double R, double Ts, bool linearPower, const ModelSettings& settings) {
    Question question;
    question.find = Unknown::Tc;
    question.give(linearPower ? Unknown::ql : Unknown::q, q);
    question.give(Unknown::R, R);
    question.give(Unknown::Ts, Ts);
    question.settings = settings;
    return question;
}

std::optional<QuestionProblem> questionProblem(const Question& question) {
    std::optional<QuestionProblem> problem = questionError(question.find, question.given);
    if (!problem && question.withMargin && question.find == Unknown::Ts) {
        problem = QuestionProblem{.fault = QuestionFault::marginWithoutSurface, .find = Unknown::Ts};
    }
    return problem;
}

Answer answer(const Question& question) {
    const double s = question.settings.conductivityFactor, Tm = question.settings.meltingPoint;
    const Solution solution = solve(question.find, question.given, question.values, s);
    Answer answer;
    answer.value = solution.value;
    answer.reason = solution.reason;
    answer.values = question.values;
    if (!answer.value) return answer;
    answer.values[indexOf(question.find)] = *answer.value;
    const double Tc = answer[Unknown::Tc], Ts = answer[Unknown::Ts];
    answer.melts = meltsAt(question.find, Tc, Ts, Tm);
    if (question.withMargin) {
        answer.margin = marginOfAnswer(question.find, question.given, answer.values, Tm, s);
        answer.meltingPower = meltingLinearPower(Ts, Tm, s);
    }
    return answer;
}

Decimal answerDigits(const Question& question, const Answer& answer, int significant) {
    return answerDigits(question.find, question.given, question.values, answer.value.value_or(0), significant,
                        question.settings.conductivityFactor);
}

}  // namespace rodtemp
