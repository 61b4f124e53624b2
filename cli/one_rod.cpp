// One rod on the command line (one_rod.hpp).
#include "one_rod.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

#include "answer/answer_json.hpp"
#include "answer/answer_text.hpp"
#include "answer/profile_text.hpp"
#include "answer/reason_text.hpp"
#include "cli/command_line.hpp"
#include "cli/commands.hpp"
#include "cli/json_output.hpp"
#include "cli/message.hpp"
#include "cli/piecewise_output.hpp"
#include "cli/question.hpp"
#include "cli/settings.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/domain.hpp"
#include "numeric/question/unknowns.hpp"
#include "text/culture_number.hpp"
#include "text/plain_number.hpp"
#include "text/quantity.hpp"
#include "text/read_error.hpp"
#ifdef RODTEMP_HAVE_PLOT
#include "cli/plot.hpp"
#endif

namespace rodtemp::cli {

// The three numbers, in the C locale or in the culture of --locale.
std::optional<Inputs> readInputs(const Options& options, const text::NumberCulture* culture, std::string& error) {
    Inputs inputs{};
    // In the order of kInputNames and options.inputs, so one index serves all three. The first
    // slot is W/m with --linear-power and W/m³ without it.
    const text::Quantity quantities[] = {
        options.linearPower ? text::Quantity::linearPower : text::Quantity::powerDensity, text::Quantity::length,
        text::Quantity::temperature};
    for (std::size_t i = 0; i < inputs.values.size(); ++i) {
        // Both the parser and the error message get the word without its mark.
        const std::string_view typed = unmarked(options.inputs[i]);
        const text::QuantityResult result = text::parseQuantity(typed, quantities[i], culture);
        if (!result.number.ok()) {
            std::string why = whyNotRead(typed, result, quantities[i], culture);
            // A Q such as 20kW/m without --linear-power carries a unit of the wrong kind, but one
            // that the option would accept, so the message names the option.
            if (i == 0 && result.number.error == text::NumberError::WrongUnit &&
                result.unitMeasures == text::Quantity::linearPower) {
                why += "; with --linear-power, Q is a linear heat rate";
            }
            // The first number that does not read ends the loop, so one run reports one bad input,
            // Q before R before TS.
            error = std::string(kInputNames[i]) + ": " + quotedShort(typed) + " " + why;
            return std::nullopt;
        }
        inputs.values[i] = result.number.value;
        // Kept for hintAtUnits, which stays silent about a number typed with its unit.
        inputs.withUnit[i] = result.withUnit;
    }
    return inputs;
}

void hintAtUnits(const Options& options, const Inputs& inputs, const text::NumberCulture* culture) {
    const auto [q, R, Ts] = inputs.values;
    // R = 4.1 typed without a unit means a rod 8.2 m across and gets the hint; 0.0041 does not.
    // NaN and infinity are kept out by isfinite.
    if (!inputs.withUnit[1] && std::isfinite(R) && R >= 0.1) {
        say("hint: R = " + figureText(R, culture) + " m is a rod of " + figureText(R * 2, culture) +
            " m across; for millimetres, write the unit: " + figureText(R, culture) + "mm");
    }
    // Takes the magnitude, so a negative source is hinted at too; 25000 triggers it, 1e8 does not.
    // Zero is left out by the test before, and NaN fails the comparison.
    if (!inputs.withUnit[0] && !options.linearPower && q != 0 && std::fabs(q) < 1e5) {
        say("hint: q = " + figureText(q, culture) +
            " W/m³ is a very weak source; for a linear heat rate in W/m, add --linear-power");
    }
}

int noAnswer(const Question& question, const Answer& answered, const text::NumberCulture* culture) {
    return fail(kExitNoSolution,
                noAnswerText(question, answered, [culture](double value) { return figureText(value, culture); }));
}

void warnIfMelting(const Answer& answered, const ModelSettings& settings) {
    if (answered.melts) {
        warnOfMelting(settings);
    }
}

namespace {
// Whether two sets of roots are the same to the bit.
bool sameRoots(const Roots& a, const Roots& b) {
    // Compared as bits because the roots may be NaN, which never equals itself with ==; this also
    // tells -0 from +0. The three-iterator std::equal relies on both sets having the same length,
    // which the shared type gives.
    return std::equal(a.begin(), a.end(), b.begin(), [](const Complex& x, const Complex& y) {
        return std::bit_cast<std::uint64_t>(x.re) == std::bit_cast<std::uint64_t>(y.re) &&
               std::bit_cast<std::uint64_t>(x.im) == std::bit_cast<std::uint64_t>(y.im);
    });
}

}  // namespace

int printRoots(double q, double R, double Ts, const text::NumberCulture* culture) {
    const Roots roots = centerTemperatureRoots(q, R, Ts);
    // A non-finite right-hand side, or one whose intermediates overflow, sends
    // the solver down one fixed road whatever the input: its roots are those
    // of h = NaN. They are printed as they are, and said to be formal.
    if (sameRoots(roots, temperatureRootsFor(std::numeric_limits<double>::quiet_NaN()))) {
        // Goes to standard error, so standard output still holds just the root lines, and the exit
        // code stays kExitOk.
        say("note: the input is not finite or overflows the solver, so these roots are its formal output: the "
            "same for any such input, and nothing physical");
    }
    std::string out;
    for (const Complex& root : roots) {
        out += figureText(root.re, culture);
        out += ' ';
        out += figureText(root.im, culture);
        out += '\n';
    }
    std::fputs(out.c_str(), stdout);
    return kExitOk;
}

int printAnswer(const Question& question, const Options& options, const text::NumberCulture* culture) {
    // Comes before answer(), so a question that cannot be asked prints nothing on standard output,
    // not even with --json.
    if (const std::optional<QuestionProblem> problem = questionProblem(question)) {
        return fail(kExitBadInput, problemText(*problem, question) + " (see --help)");
    }
    const Answer answered = answer(question);
    std::string out;
    if (options.json) {
        out = answerJson(question, answered, culture) + '\n';
    } else if (answered.value) {
        out = answerLines(question, answered, culture, options.layers);
    }
    // Without a value, text mode leaves `out` empty and writes nothing here, while JSON mode still
    // writes its object. The reason follows on standard error, and the exit code is then the one
    // for no solution.
    std::fputs(out.c_str(), stdout);
    if (!answered.value) return noAnswer(question, answered, culture);
    warnIfMelting(answered, question.settings);
    return kExitOk;
}

int printCenterTemperature(double q, double R, double Ts, const Options& options, const ModelSettings& settings,
                           const text::NumberCulture* culture) {
    Question question = centreQuestion(q, R, Ts, options.linearPower, settings);
    // The margin is asked for in the question itself, so it has to be set before printAnswer
    // computes the answer.
    question.withMargin = options.margin;
    return printAnswer(question, options, culture);
}

int printProfile(double q, double R, double Ts, const Options& options, const ModelSettings& settings,
                 const text::NumberCulture* culture) {
    // Tested before anything is computed or written; -0 compares equal to 0 and is refused too.
    if (R == 0) return fail(kExitBadInput, "--profile: R = 0 m, and a rod without a radius has no profile");
    const RodPoint rod{q, R, Ts, 0, options.linearPower, settings.conductivityFactor};
    const Question question = centreQuestion(q, R, Ts, options.linearPower, settings);
    const Answer answered = answer(question);
    const int n = options.profile;
    ProfileWalk walk(rod, n);
    // The centre is solved before any output, so a rod without a solution gets no header and no
    // opened JSON profile, just the plain answer object with --json. The row loop uses this point
    // again instead of solving it twice.
    const std::optional<ProfilePoint> centre = walk.at(0);
    if (!centre) {
        if (options.json) std::fputs((answerJson(question, answered, culture) + '\n').c_str(), stdout);
        return noAnswer(question, answered, culture);
    }
#ifdef RODTEMP_HAVE_PLOT
    // The picture first: when it cannot be written, nothing else is.
    if (options.plot) {
        // The picture gets a walk of its own, leaving the one for the rows where it is. With n =
        // 5000 it draws 1921 points, as kPlotIntervals is 1920; with n = 100, all 101.
        const auto points = plottedPoints(ProfileWalk(rod, n), n);
        if (!points) return noAnswer(question, answered, culture);
        std::string error;
        PlotNumbers numbers;
        // Without a culture the defaults of PlotNumbers stay: a point and a plain minus. The
        // melting point is set in either case.
        if (culture) numbers = {culture->decimalSeparator, culture->minusSign};
        numbers.meltingPoint = settings.meltingPoint;
        // The empty list stands for the faces of a chain, which a bare rod does not have.
        if (!plotProfile(*points, {}, *options.plot, numbers, error)) return fail(kExitBadInput, error);
    }
#endif
    PiecewiseOutput out;
    if (options.json) {
        out.text() = ProfileJson::begin(question, answered);
    } else {
        appendProfileHeader(out.text(), culture);
    }
    // Runs up to and including n, so N intervals give N+1 rows: --profile 100 prints 101 radii.
    for (int i = 0; i <= n; ++i) {
        // Between the centre and the surface every radius has its root.
        const std::optional<ProfilePoint> point = i == 0 ? centre : walk.at(i);
        if (!point) return noAnswer(question, answered, culture);
        if (options.json) {
            ProfileJson::appendPoint(out.text(), point->r, point->T, i == 0);
        } else {
            appendProfileRow(out.text(), rod, *point, culture);
        }
        // Asked after each row, but it writes only once 64 KiB have gathered, so memory stays
        // bounded and a failed write ends the loop early.
        if (!out.writeWhenFull()) return fail(kExitBadInput, writeFailure(out.error()));
    }
    // Closes the array and the object that ProfileJson::begin left open, so it must come after the
    // last point.
    if (options.json) out.text() += ProfileJson::kEnd;
    // Writes what is left below a full piece; a short profile is written here in one go.
    if (!out.write()) return fail(kExitBadInput, writeFailure(out.error()));
    warnIfMelting(answered, settings);
    return kExitOk;
}

}  // namespace rodtemp::cli
