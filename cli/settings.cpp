// The model's settings on the command line (settings.hpp).
#include "settings.hpp"

#include <cmath>
#include <cstdio>

#include "answer/question_words.hpp"
#include "cli/commands.hpp"
#include "cli/json_output.hpp"
#include "cli/message.hpp"
#include "cli/one_rod.hpp"
#include "numeric/question/domain.hpp"
#include "numeric/question/unknowns.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"
#include "text/quantity.hpp"
#include "text/read_error.hpp"

namespace rodtemp::cli {

namespace {
// A number of `quantity` as typed, in the culture, or an error naming the option.
std::optional<double> readNumber(const std::string& typed, text::Quantity quantity, const char* option,
                                 const text::NumberCulture* culture, std::string& error) {
    // A value is returned only when the parse reports ok; otherwise `error` is overwritten with
    // the option, the shortened text and the reason, in that order.
    const text::QuantityResult result = text::parseQuantity(typed, quantity, culture);
    if (result.number.ok()) return result.number.value;
    error = std::string(option) + ": " + quotedShort(typed) + " " + whyNotRead(typed, result, quantity, culture);
    return std::nullopt;
}
}  // namespace

std::optional<ModelSettings> readSettings(const Options& options, const text::NumberCulture* culture,
                                          std::string& error) {
    // The braces fill the argument by position, melting point before conductivity factor, so the
    // order here matters.
    return readModelSettings({options.meltingPoint, options.conductivityFactor}, culture, error);
}

int printConductivity(const Options& options, const ModelSettings& settings, const text::NumberCulture* culture) {
    std::string error;
    // `options.conductivity` is dereferenced unchecked: call this only when the option was given.
    const auto T = readNumber(*options.conductivity, text::Quantity::temperature, "--conductivity", culture, error);
    if (!T) return fail(kExitBadInput, error);
    const double k = conductivity(*T, settings.conductivityFactor);
    const double F = conductivityIntegralAt(*T, settings.conductivityFactor);
    // Both figures must be numbers even without --json, which prints k alone: a NaN in the
    // integral by itself still ends in kExitNoSolution.
    if (std::isnan(k) || std::isnan(F)) {
        if (options.json) {
            // With --json the object still goes to standard output, holding T but neither k nor F,
            // and the exit code tells of the failure.
            std::fputs((conductivityJson(*T, std::nullopt, std::nullopt) + '\n').c_str(), stdout);
        }
        // NaN has two causes. The temperature's range is tested first, so that the message further
        // down can blame the size of the result and name the factor.
        if (!insideTheModel(*T)) {
            return fail(kExitNoSolution, "no conductivity: T = " + outsideTheModel(*T, culture));
        }
        // A factor near the largest double scales k(T) or F(T) past it.
        return fail(kExitNoSolution, "no conductivity: k(T) or its integral F(T) at T = " + figureText(*T, culture) +
                                         " °C, times the conductivity factor " +
                                         figureText(settings.conductivityFactor, culture) +
                                         ", is beyond the largest double");
    }
    // F(T) appears only in the JSON form; the plain form is k by itself, written in the culture.
    const std::string out = options.json ? conductivityJson(*T, k, F) : figureText(k, culture);
    std::fputs((out + '\n').c_str(), stdout);
    return kExitOk;
}

// Nothing here tests whether anything melts: the sentence is passed to say on every call, so the
// caller decides when it is due.
void warnOfMelting(const ModelSettings& settings, const std::string& where) { say(meltingWarning(settings, where)); }

}  // namespace rodtemp::cli
