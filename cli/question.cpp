// A question in name=value words (question.hpp).
#include "question.hpp"

#include <cctype>
#include <cstdio>

#include "csv/columns.hpp"
#include "cli/commands.hpp"
#include "cli/json_output.hpp"
#include "cli/message.hpp"
#include "cli/one_rod.hpp"
#include "cli/read_error.hpp"
#include "cli/settings.hpp"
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

struct Question {
    Given given{};
    Values values{};
};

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
        question.given[indexOf(*u)] = true;
        question.values[indexOf(*u)] = result.number.value;
    }
    return question;
}

std::string answerText(Unknown find, const Question& q, double value, double s, const text::NumberCulture* culture) {
    std::string out;
    if (culture) {
        const Decimal shown = answerDigits(find, q.given, q.values, value, 15, s);
        text::appendNumber(out, shown.negative, shown.digits, shown.exponent, *culture);
    } else {
        text::appendShortest(out, value);
    }
    return out;
}
}  // namespace

bool asksInNames(const std::vector<std::string_view>& words) {
    for (const std::string_view word : words) {
        if (word.find('=') != std::string_view::npos) return true;
    }
    return false;
}

std::string marginLine(const Margin& margin, const text::NumberCulture* culture) {
    return "margin to melting: " + formatted(margin.toMelting, culture) +
           " °C; ql/ql_melt: " + (margin.share ? formatted(*margin.share, culture) : std::string("none"));
}

void addMargin(nlohmann::ordered_json& object, const Margin& margin, std::optional<double> meltingPower) {
    object["margin"] = margin.toMelting;
    object["ql_melt"] = meltingPower ? nlohmann::ordered_json(*meltingPower) : nlohmann::ordered_json(nullptr);
    object["ql_ratio"] = margin.share ? nlohmann::ordered_json(*margin.share) : nlohmann::ordered_json(nullptr);
}

int answerQuestion(const std::vector<std::string_view>& words, const Options& options, const ModelSettings& settings,
                   const text::NumberCulture* culture) {
    std::string error;
    const std::optional<Question> question = readWords(words, culture, error);
    if (!question) return fail(kExitBadInput, error);
    const Given& given = question->given;
    const Values& values = question->values;
    std::optional<Unknown> find;
    if (!options.find.empty()) {
        find = quantityNamed(options.find);
        if (!find) {
            return fail(kExitBadInput,
                        "--find: unknown name " + quotedShort(options.find) + "; the names are " + kNames);
        }
        error = questionError(*find, given);
    } else {
        find = impliedUnknown(given, error);
    }
    if (!error.empty()) return fail(kExitBadInput, error + " (see --help)");
    if (options.margin && *find == Unknown::Ts) {
        return fail(kExitBadInput,
                    "--margin: the margin is measured from a known surface temperature; with Ts "
                    "the unknown, give Ts and find Tc instead");
    }
    const double s = settings.conductivityFactor, Tm = settings.meltingPoint;
    const Answer answer = solve(*find, given, values, s);
    Values answered = values;
    if (answer.value) answered[indexOf(*find)] = *answer.value;
    const auto value = [&](Unknown u) { return answered[indexOf(u)]; };
    std::optional<Margin> margin;
    if (answer.value && options.margin) margin = marginOfAnswer(*find, given, answered, Tm, s);
    std::string out;
    if (options.json) {
        nlohmann::ordered_json object;
        object["find"] = nameOf(*find);
        nlohmann::ordered_json units;
        for (const Unknown u : kQuantities) {
            if (!given[indexOf(u)] && u != *find) continue;
            units[nameOf(u)] = std::string(unitOf(u)) == "W/m³" ? "W/m3" : unitOf(u);
            if (u == *find) continue;
            object[nameOf(u)] = std::isfinite(values[indexOf(u)]) ? nlohmann::ordered_json(values[indexOf(u)])
                                                                  : nlohmann::ordered_json(nullptr);
        }
        object[nameOf(*find)] = answer.value ? nlohmann::ordered_json(*answer.value) : nlohmann::ordered_json(nullptr);
        if (answer.value && culture)
            object[std::string(nameOf(*find)) + "_text"] = answerText(*find, *question, *answer.value, s, culture);
        object["units"] = units;
        if (answer.value) {
            object["reason"] = nullptr;
            object["melts"] = meltsAt(*find, value(Unknown::Tc), value(Unknown::Ts), Tm);
        } else {
            object["reason"] = describe(answer.reason);
            object["message"] = noAnswerMessage(*find, given, values, answer.reason, s);
        }
        object["melting_point"] = Tm;
        object["conductivity_factor"] = s;
        if (margin) addMargin(object, *margin, meltingLinearPower(value(Unknown::Ts), Tm, s));
        out = object.dump() + '\n';
    } else if (answer.value) {
        out = answerText(*find, *question, *answer.value, s, culture) + '\n';
        if (margin) out += marginLine(*margin, culture) + '\n';
    }
    std::fputs(out.c_str(), stdout);
    if (!answer.value) {
        return fail(kExitNoSolution, noAnswerMessage(*find, given, values, answer.reason, s,
                                                     [culture](double v) { return formatted(v, culture); }));
    }
    if (meltsAt(*find, value(Unknown::Tc), value(Unknown::Ts), Tm)) {
        say("warning: the fuel would melt " + meltingPointText(settings) +
            "; the temperature polynomial describes solid fuel only");
    }
    return kExitOk;
}

}  // namespace rodtemp::cli
