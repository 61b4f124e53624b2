// A question in name=value words and its settings (question_words.hpp).
#include "question_words.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "answer/answer_text.hpp"
#include "answer/reason_text.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/domain.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"
#include "text/printable.hpp"
#include "text/read_error.hpp"

namespace rodtemp {

namespace {
// The name a word misspells only in case ("TS", "tc"), if any.
std::optional<Unknown> sameButForCase(std::string_view name) {
    // The lengths are compared first because this form of std::equal reads as many characters from
    // name as known has. Characters go through unsigned char, since std::tolower is undefined for
    // a negative char.
    for (const Unknown u : kQuantities) {
        const std::string_view known = nameOf(u);
        if (known.size() == name.size() && std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return u;
        }
    }
    return std::nullopt;
}

// A number of `quantity` as typed, in the culture, or an error naming the setting.
std::optional<double> readNumber(std::string_view typed, text::Quantity quantity, const char* name,
                                 const text::NumberCulture* culture, std::string& error) {
    // The whole result is kept, as whyNotRead needs it to word the refusal. error is written only
    // on failure.
    const text::QuantityResult result = text::parseQuantity(typed, quantity, culture);
    if (result.number.ok()) return result.number.value;
    error =
        std::string(name) + ": " + text::quotedShort(typed) + " " + text::whyNotRead(typed, result, quantity, culture);
    return std::nullopt;
}
}  // namespace

text::Quantity quantityOf(Unknown u) {
    switch (u) {
        case Unknown::q:
            return text::Quantity::powerDensity;
        case Unknown::ql:
            return text::Quantity::linearPower;
        case Unknown::R:
            return text::Quantity::length;
        // Both temperatures, Ts and Tc, come here.
        default:
            return text::Quantity::temperature;
    }
}

text::Quantity quantityOf(ChainName n) {
    switch (kindOf(n)) {
        case ChainKind::temperature:
            return text::Quantity::temperature;
        case ChainKind::length:
            return text::Quantity::length;
        case ChainKind::heatTransfer:
            return text::Quantity::heatTransfer;
        case ChainKind::conductivity:
            return text::Quantity::conductivity;
    }
    return text::Quantity::temperature;
}

// Reading stops at the first word that is refused, and the knowns read so far are dropped with the
// question. No words at all give a question without knowns; whether the knowns suffice is not
// checked here.
std::optional<Question> readQuestionWords(const std::vector<std::string_view>& words,
                                          const text::NumberCulture* culture, std::string& error) {
    Question question;
    for (const std::string_view word : words) {
        // The first equals sign divides the word, so a later one belongs to the value. With "=5"
        // the name is empty and is refused as unknown; with "q=" the empty value goes to the
        // parser.
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos) {
            error = text::quotedShort(word) +
                    " is not a name=value word: a question gives every number by its name, e.g. q=4e8 R=0.0041 "
                    "Ts=400 (the names: " +
                    allNamedWithUnits() + ")";
            return std::nullopt;
        }
        const std::string_view name = word.substr(0, equals), typed = word.substr(equals + 1);
        // Reads the number of a name the question knows, once.
        const auto give = [&](auto known) {
            // Tested before the number is read, so a repeated name is refused even with the same
            // value. The lambda is generic because Unknown and ChainName each have their own
            // overloads of gives, give, nameOf and quantityOf.
            if (question.gives(known)) {
                error = std::string(nameOf(known)) + " is given twice";
                return false;
            }
            const text::QuantityResult result = text::parseQuantity(typed, quantityOf(known), culture);
            if (!result.number.ok()) {
                error = std::string(nameOf(known)) + ": " + text::quotedShort(typed) + " " +
                        text::whyNotRead(typed, result, quantityOf(known), culture);
                return false;
            }
            question.give(known, result.number.value);
            return true;
        };
        if (const std::optional<Unknown> u = quantityNamed(name)) {
            if (!give(*u)) return std::nullopt;
        } else if (const std::optional<ChainName> n = chainNamed(name)) {
            if (!give(*n)) return std::nullopt;
        } else {
            // The hint covers the model's quantities only: "tc=900" is asked whether Tc was meant,
            // while "tcool=300" gets the list of names.
            const std::optional<Unknown> close = sameButForCase(name);
            error = "unknown name " + text::quotedShort(name) + " in " + text::quotedShort(word) +
                    (close ? std::string("; names are case-sensitive: did you mean ") + nameOf(*close) + "?"
                           : std::string("; the names are ") + allNamedWithUnits());
            return std::nullopt;
        }
    }
    return question;
}

// The match is exact, as for the words of a question, but without a hint about case. Chain names
// are not found here.
std::optional<Unknown> namedUnknown(std::string_view find, std::string& error) {
    const std::optional<Unknown> unknown = quantityNamed(find);
    if (!unknown) error = "--find: unknown name " + text::quotedShort(find) + "; the names are " + allNamedWithUnits();
    return unknown;
}

// With no power and no radius the centre is as hot as the surface, so the solver has an answer
// just where it accepts T as a surface temperature. This keeps the bounds in one place.
bool insideTheModel(double T) { return std::isfinite(T) && centerTemperature(0, 0, T).has_value(); }

std::string outsideTheModel(double T, const text::NumberCulture* culture) {
    return figureText(T, culture) + " °C is outside the temperatures the model describes (" +
           figureText(kAbsoluteZeroCelsius, culture) + " °C up to the conductor limit, just above " +
           figureText(hottestSurfaceTemperature(), culture) + " °C)";
}

// An empty setting keeps the value ModelSettings starts with. The melting point is handled first,
// so when both settings are bad the error names that one.
std::optional<ModelSettings> readModelSettings(const TypedSettings& typed, const text::NumberCulture* culture,
                                               std::string& error) {
    ModelSettings settings;
    if (!typed.meltingPoint.empty()) {
        const auto T = readNumber(typed.meltingPoint, text::Quantity::temperature, typed.meltingName, culture, error);
        if (!T) return std::nullopt;
        // A number that reads well can still lie outside the model, such as -300 °C, which is
        // below absolute zero.
        if (!insideTheModel(*T)) {
            error = std::string(typed.meltingName) + ": " + outsideTheModel(*T, culture);
            return std::nullopt;
        }
        settings.meltingPoint = *T;
    }
    if (!typed.conductivityFactor.empty()) {
        // A pure number, in the culture's notation.
        const text::NumberResult s = culture ? text::parseNumber(typed.conductivityFactor, *culture)
                                             : text::parsePlainNumber(typed.conductivityFactor);
        if (!s.ok()) {
            error = std::string(typed.factorName) + ": " + text::quotedShort(typed.conductivityFactor) + " " +
                    text::whyNotRead(typed.conductivityFactor, s, culture);
            return std::nullopt;
        }
        // Zero, negative and infinite factors are refused, and so is NaN, which fails the
        // finiteness test.
        if (!(std::isfinite(s.value) && s.value > 0)) {
            error = std::string(typed.factorName) + ": " + figureText(s.value, culture) +
                    " is not a positive finite number (k is scaled by it: 0.9 for 10 % lower)";
            return std::nullopt;
        }
        settings.conductivityFactor = s.value;
    }
    return settings;
}

std::string meltingPointText(const ModelSettings& settings) {
    // The number is in the C locale's form whatever the culture. The comparison is by value, so
    // typing the model's own melting point gives the text without ", as set".
    return "(UO2 melts at " + text::formatShortest(settings.meltingPoint) + " °C" +
           (settings.meltingPoint == kMeltingPointCelsius ? ")" : ", as set)");
}

std::string meltingWarning(const ModelSettings& settings, const std::string& where) {
    return "warning: the fuel would melt " + meltingPointText(settings) + where +
           "; the temperature polynomial describes solid fuel only";
}

}  // namespace rodtemp
