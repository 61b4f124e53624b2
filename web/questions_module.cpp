// The page's questions module: any question rodtemp-cli answers from
// name=value words, asked from the questions panel or from a link
// (?find=ql&Tc=2840&Ts=400), read and answered by the same code as
// rodtemp-cli's and written as it prints them. Loaded when the panel opens
// or a link asks, so that the window's module stays small.
#include <emscripten/emscripten.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer/answer_json.hpp"
#include "answer/answer_text.hpp"
#include "answer/question_words.hpp"
#include "answer/reason_text.hpp"
#include "text/culture.hpp"
#include "text/quantity.hpp"

namespace {
std::string returned;

// The lines of `text`, each a name=value word.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!line.empty()) lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string refusal(std::string_view error) {
    std::string out;
    rodtemp::JsonObjectWriter object(out);
    object.string("error", error);
    object.close();
    return out;
}
}  // namespace

extern "C" {

// Asks the question of `words` (name=value words, one a line) for the
// unknown `find` (empty: the one the names leave), with the settings as
// typed (empty: the model's own) and the margin when `margin`, its numbers
// read and shown in the culture of `locale` (empty: the C locale, as
// rodtemp-cli without --locale). Returns JSON: {"error": why} when the
// question cannot be asked; else "text", what rodtemp-cli prints on
// standard output for it (with --layers behind a chain; empty without an
// answer), "message", what it
// says on standard error (why there is no answer, or that the fuel melts),
// "unit", the unknown's, and "answer", the answer's JSON as --json writes it.
EMSCRIPTEN_KEEPALIVE const char* rodtemp_ask(const char* words, const char* find, const char* meltingPoint,
                                             const char* conductivityFactor, int margin, const char* locale) {
    std::optional<rodtemp::text::NumberCulture> culture;
    if (*locale) culture = rodtemp::text::cultureForLocale(locale);
    const rodtemp::text::NumberCulture* shown = culture ? &*culture : nullptr;
    std::string error;
    const std::optional<rodtemp::ModelSettings> settings = rodtemp::readModelSettings(
        {meltingPoint, conductivityFactor, "melting-point", "conductivity-factor"}, shown, error);
    if (!settings) return (returned = refusal(error)).c_str();
    std::optional<rodtemp::Question> question = rodtemp::readQuestionWords(linesOf(words), shown, error);
    if (!question) return (returned = refusal(error)).c_str();
    std::optional<rodtemp::QuestionProblem> problem;
    question->findInChain = rodtemp::chainNamed(find);
    const std::optional<rodtemp::Unknown> unknown = question->findInChain ? rodtemp::Unknown::Tc
                                                    : *find               ? rodtemp::namedUnknown(find, error)
                                                                          : rodtemp::impliedUnknown(*question, problem);
    if (!unknown) return (returned = refusal(problem ? rodtemp::problemText(*problem) : error)).c_str();
    question->find = *unknown;
    question->settings = *settings;
    question->withMargin = margin != 0;
    if (const std::optional<rodtemp::QuestionProblem> refused = rodtemp::questionProblem(*question)) {
        return (returned = refusal(rodtemp::problemText(*refused, *question))).c_str();
    }
    const rodtemp::Answer answered = rodtemp::answer(*question);
    returned.clear();
    rodtemp::JsonObjectWriter object(returned);
    // Behind a chain, a line a layer, as rodtemp-cli --layers prints them.
    object.string("text", answered.value ? rodtemp::answerLines(*question, answered, shown, question->hasChain())
                                         : std::string());
    // The unknown's unit as people read it ("W/(m²·K)"; the JSON's is ASCII).
    object.string("unit", question->findInChain ? rodtemp::text::baseUnitOf(rodtemp::quantityOf(*question->findInChain))
                                                : std::string_view(rodtemp::unitOf(question->find)));
    if (!answered.value) {
        object.string("message", rodtemp::noAnswerText(*question, answered, [shown](double value) {
                          return rodtemp::figureText(value, shown);
                      }));
    } else if (answered.melts) {
        object.string("message", rodtemp::meltingWarning(question->settings));
    } else {
        object.string("message", "");
    }
    object.key("answer");
    returned += rodtemp::answerJson(*question, answered, shown);
    object.close();
    return returned.c_str();
}
}
