// An answer's value as people read it (answer_text.hpp).
#include "answer_text.hpp"

#include "text/culture_number.hpp"
#include "text/plain_number.hpp"

namespace rodtemp {

// Turns an answer into text, either as the double's shortest form or, with a culture, from decimal
// digits computed for the exact answer. answerText wraps appendAnswerText, and answerLines starts
// with its result, then adds the temperatures found through a chain and the margin. A null culture
// selects the shortest form throughout.
void appendAnswerText(std::string& out, const Question& question, const Answer& answer,
                      const text::NumberCulture* culture) {
    if (culture) {
        const Decimal shown = answerDigits(question, answer, kShownDigits);
        text::appendNumber(out, shown.negative, shown.digits, shown.exponent, *culture);
    } else {
        // Without a value this writes 0, so callers must test answer.value first.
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

std::string answerLines(const Question& question, const Answer& answer, const text::NumberCulture* culture,
                        bool layers) {
    std::string out = answerText(question, answer, culture) + '\n';
    if (layers && question.hasChain()) {
        // The digits below are computed from this rod and not from the doubles in the answer, so
        // the solved number has to be put in before the loop.
        ChainRod rod = question.chainRod();
        // The chain as answered: with the unknown's value where it was one of its numbers.
        if (question.findInChain) setChainUnknown(rod, *chainUnknownOf(*question.findInChain), *answer.value);
        if (question.find == Unknown::ql && !question.findInChain) {
            // The flag and the number go together: with linearPower set, q holds a linear power.
            rod.linearPower = true;
            rod.q = *answer.value;
        }
        constexpr const char* kNodes[] = {"Tco", "Tci", "Ts"};
        for (int node = 0; node < 3; ++node) {
            const std::optional<double>& T = answer.chainNodes[node];
            const auto name = static_cast<ChainName>(node + 1);  // Tco, Tci (Ts has no chain name)
            // A temperature that was given, or that is the answer on the first line, is not
            // repeated. The test of node < 2 keeps Ts from being compared with an unrelated chain
            // name.
            if (!T || (node < 2 && (question.gives(name) || question.findInChain == name))) continue;
            std::string shown;
            if (culture) {
                const Decimal d = chainTemperatureDigits(rod, node, kShownDigits);
                text::appendNumber(shown, d.negative, d.digits, d.exponent, *culture);
            } else {
                shown = text::formatShortest(*T);
            }
            out += std::string(kNodes[node]) + " = " + shown + " °C\n";
        }
    }
    if (const std::optional<Margin>& margin = answer.margin) {
        out += "margin to melting: " + figureText(margin->toMelting, culture) +
               " °C; ql/ql_melt: " + (margin->share ? figureText(*margin->share, culture) : std::string("none")) + '\n';
    }
    return out;
}

}  // namespace rodtemp
