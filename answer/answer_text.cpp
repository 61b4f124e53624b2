// An answer's value as people read it (answer_text.hpp).
#include "answer_text.hpp"

#include "text/culture_number.hpp"
#include "text/plain_number.hpp"

namespace rodtemp {

void appendAnswerText(std::string& out, const Question& question, const Answer& answer,
                      const text::NumberCulture* culture) {
    if (culture) {
        const Decimal shown = answerDigits(question, answer, kShownDigits);
        text::appendNumber(out, shown.negative, shown.digits, shown.exponent, *culture);
    } else {
        text::appendShortest(out, answer.value.value_or(0));
    }
}

std::string answerText(const Question& question, const Answer& answer, const text::NumberCulture* culture) {
    std::string out;
    appendAnswerText(out, question, answer, culture);
    return out;
}

std::string figureText(double value, const text::NumberCulture* culture) {
    return culture ? text::formatNumber(value, *culture) : text::formatShortest(value);
}

std::string answerLines(const Question& question, const Answer& answer, const text::NumberCulture* culture) {
    std::string out = answerText(question, answer, culture) + '\n';
    if (const std::optional<Margin>& margin = answer.margin) {
        out += "margin to melting: " + figureText(margin->toMelting, culture) +
               " °C; ql/ql_melt: " + (margin->share ? figureText(*margin->share, culture) : std::string("none")) + '\n';
    }
    return out;
}

}  // namespace rodtemp
