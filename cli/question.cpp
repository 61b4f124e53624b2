// A question in name=value words (question.hpp).
#include "question.hpp"

#include "answer/question_words.hpp"
#include "answer/reason_text.hpp"
#include "cli/commands.hpp"
#include "cli/message.hpp"
#include "cli/one_rod.hpp"

namespace rodtemp::cli {

// One '=' anywhere is enough. "4e8 R=0.0041 400" therefore counts as a question, and readWords
// then rejects "4e8" with a message about names.
bool asksInNames(const std::vector<std::string_view>& words) {
    for (const std::string_view word : words) {
        if (word.find('=') != std::string_view::npos) return true;
    }
    return false;
}

int answerQuestion(const std::vector<std::string_view>& words, const Options& options, const ModelSettings& settings,
                   const text::NumberCulture* culture) {
    std::string error;
    std::optional<Question> question = readQuestionWords(words, culture, error);
    if (!question) return fail(kExitBadInput, error);
    std::optional<Unknown> find;
    if (const std::optional<ChainName> inChain = chainNamed(options.find)) {
        question->findInChain = inChain;
        find = Unknown::Tc;  // in the chain's stead, unused
    } else if (!options.find.empty()) {
        find = namedUnknown(options.find, error);
        if (!find) return fail(kExitBadInput, error);
    } else {
        std::optional<QuestionProblem> problem;
        find = impliedUnknown(*question, problem);
        if (!find) return fail(kExitBadInput, problemText(*problem) + " (see --help)");
    }
    question->find = *find;
    question->settings = settings;
    question->withMargin = options.margin;
    if (options.profile > 0) {
        // A profile is of a rod whose centre is found: through its chain, or
        // from its surface as Q R TS give it.
        if (question->findInChain || question->find != Unknown::Tc || question->withMargin) {
            return fail(kExitBadInput,
                        "--profile draws a rod whose centre it finds: give ql (or q), R and Ts, or a chain, "
                        "without --find or --margin");
        }
        if (question->hasChain()) return printChainProfile(*question, options, culture);
        if (const std::optional<QuestionProblem> problem = questionProblem(*question)) {
            return fail(kExitBadInput, problemText(*problem, *question) + " (see --help)");
        }
        // ql and Ts give Tc without R, but a profile needs the radius to run over.
        if (!question->gives(Unknown::R)) {
            return fail(kExitBadInput, "--profile runs from the axis to the surface: give R too (see --help)");
        }
        Options linear = options;
        linear.linearPower = question->gives(Unknown::ql);
        const Question& q = *question;
        return printProfile(linear.linearPower ? q[Unknown::ql] : q[Unknown::q], q[Unknown::R], q[Unknown::Ts], linear,
                            settings, culture);
    }
    return printAnswer(*question, options, culture);
}

}  // namespace rodtemp::cli
