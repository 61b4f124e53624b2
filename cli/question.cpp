// A question in name=value words (question.hpp).
#include "question.hpp"

#include <cctype>
#include <cstdio>

#include "cli/commands.hpp"
#include "cli/json_output.hpp"
#include "cli/message.hpp"
#include "cli/one_rod.hpp"
#include "cli/read_error.hpp"
#include "cli/settings.hpp"
#include "csv/columns.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"
#include "text/quantity.hpp"

namespace rodtemp::cli {

namespace {
constexpr const char* kNames = "q (W/m³), ql (W/m), R (m), Ts (°C) and Tc (°C)";

// The name a word misspells only in case ("TS", "tc"), if any.
std::optional<Unknown> sameButForCase(std::string_view name) {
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

// The words read into a question, or none with `error` set.
std::optional<Question> readWords(const std::vector<std::string_view>& words, const text::NumberCulture* culture,
                                  std::string& error) {
    Question question;
    for (const std::string_view word : words) {
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos) {
            error = quotedShort(word) +
                    " is not a name=value word: a question gives every number by its name, e.g. q=4e8 R=0.0041 "
                    "Ts=400 (the names: " +
                    kNames + ")";
            return std::nullopt;
        }
        const std::string_view name = word.substr(0, equals), typed = word.substr(equals + 1);
        const std::optional<Unknown> u = quantityNamed(name);
        if (!u) {
            const std::optional<Unknown> close = sameButForCase(name);
            error = "unknown name " + quotedShort(name) + " in " + quotedShort(word) +
                    (close ? std::string("; names are case-sensitive: did you mean ") + nameOf(*close) + "?"
                           : std::string("; the names are ") + kNames);
            return std::nullopt;
        }
        if (question.given[indexOf(*u)]) {
            error = std::string(nameOf(*u)) + " is given twice";
            return std::nullopt;
        }
        const text::QuantityResult result = text::parseQuantity(typed, csv::quantityOf(*u), culture);
        if (!result.number.ok()) {
            error = std::string(nameOf(*u)) + ": " + quotedShort(typed) + " " +
                    whyNotRead(typed, result, csv::quantityOf(*u), culture);
            return std::nullopt;
        }
        question.give(*u, result.number.value);
    }
    return question;
}

}  // namespace

bool asksInNames(const std::vector<std::string_view>& words) {
    for (const std::string_view word : words) {
        if (word.find('=') != std::string_view::npos) return true;
    }
    return false;
}

int answerQuestion(const std::vector<std::string_view>& words, const Options& options, const ModelSettings& settings,
                   const text::NumberCulture* culture) {
    std::string error;
    std::optional<Question> question = readWords(words, culture, error);
    if (!question) return fail(kExitBadInput, error);
    std::optional<Unknown> find;
    if (!options.find.empty()) {
        find = quantityNamed(options.find);
        if (!find) {
            return fail(kExitBadInput,
                        "--find: unknown name " + quotedShort(options.find) + "; the names are " + kNames);
        }
    } else {
        find = impliedUnknown(question->given, error);
        if (!find) return fail(kExitBadInput, error + " (see --help)");
    }
    question->find = *find;
    question->settings = settings;
    question->withMargin = options.margin;
    return printAnswer(*question, options, culture);
}

}  // namespace rodtemp::cli
