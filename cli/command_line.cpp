// The command line made ready for the parser (command_line.hpp).
#include "command_line.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "cli/locale.hpp"
#include "cli/message.hpp"
#include "text/culture_number.hpp"
#include "text/quantity.hpp"

namespace rodtemp::cli {

namespace {
// Marks a word of the command line that reads as a negative number, such as
// -inf or -.5, which the parser would take for a short option. A command line
// cannot hold this character, so the mark is never the user's.
constexpr char kNumberMark = '\0';

// A word such as -inf, -nan, -.5, -20C or, in a comma culture, -,5: a number
// (too large ones and ones with units included) that begins with a minus sign.
bool readsAsNegativeNumber(std::string_view word, const text::NumberCulture* culture) {
    if (word.size() < 2 || word[0] != '-' || word[1] == '-') return false;
    // Any quantity will do: a unit of another one still makes a number.
    auto isNumber = [](const text::QuantityResult& result) {
        return result.number.error != text::NumberError::Malformed && result.number.error != text::NumberError::Empty;
    };
    return isNumber(text::parseQuantity(word, text::Quantity::temperature, nullptr)) ||
           (culture && isNumber(text::parseQuantity(word, text::Quantity::temperature, culture)));
}

}  // namespace

std::string_view unmarked(std::string_view word) {
    if (word.starts_with(kNumberMark)) word.remove_prefix(1);
    return word;
}

// The culture --locale names, if it is known: numbers must be told from
// options before the parser runs.
std::optional<text::NumberCulture> cultureNamedIn(int argc, char** argv) {
    std::optional<std::string_view> name;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") break;
        if (word == "--locale" && i + 1 < argc) name = argv[i + 1];
        if (word.starts_with("--locale=")) name = word.substr(std::strlen("--locale="));
    }
    if (!name || name->empty()) return std::nullopt;
    std::string error;  // said once the parser has run
    return cultureNamed(*name, error);
}

// The words of the command line for the parser, last first as it takes them,
// with negative numbers marked unless they are an option's value (which the
// parser takes whatever it looks like).
std::vector<std::string> parserArguments(const CLI::App& app, int argc, char** argv,
                                         const text::NumberCulture* culture) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const CLI::Option* before = i > 1 ? app.get_option_no_throw(argv[i - 1]) : nullptr;
        const bool optionValue = before && before->nonpositional() && before->get_items_expected_max() > 0;
        std::string word = argv[i];
        if (!optionValue && readsAsNegativeNumber(word, culture)) word.insert(word.begin(), kNumberMark);
        words.push_back(std::move(word));
    }
    std::reverse(words.begin(), words.end());
    return words;
}

// The parser's message with the user's words in it made short and printable.
std::string parserMessage(std::string message, int argc, char** argv) {
    std::erase(message, kNumberMark);
    std::vector<std::string_view> words;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        words.push_back(word);
        if (const auto equals = word.find('='); word.starts_with("--") && equals != std::string_view::npos) {
            words.push_back(word.substr(equals + 1));
        }
    }
    std::sort(words.begin(), words.end(), [](auto a, auto b) { return a.size() > b.size(); });
    for (const std::string_view word : words) {
        const std::string shown = shortened(word);
        if (word.empty() || shown == word) continue;
        for (auto at = message.find(word); at != std::string::npos; at = message.find(word, at + shown.size())) {
            message.replace(at, word.size(), shown);
        }
    }
    return printable(message);
}

// Accepts a whole number from `low` to `high`, and says so otherwise; the
// help names it `type`.
CLI::Validator wholeNumberFrom(long low, long high, const std::string& type) {
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            long value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (error == std::errc{} && stop == end && value >= low && value <= high) return {};
            return "expected a whole number from " + range + ", not " + quotedShort(unmarked(text));
        },
        type + " in [" + std::to_string(low) + " - " + std::to_string(high) + "]");
}

}  // namespace rodtemp::cli
