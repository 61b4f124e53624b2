// Why a question or a rod has no answer, in English words (reason_text.hpp).
#include "reason_text.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "answer/question_words.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "text/quantity.hpp"
#include "words/words.hpp"

namespace rodtemp {

namespace en = words::en;
using words::filled;

namespace {
// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes before an item, and the last one takes the "and": of three items the
        // second gets a comma and the third the "and", of two the second gets the "and". One item
        // stands alone and an empty list gives empty text.
        if (i > 0) out += i + 1 == items.size() ? en::listAnd : en::listComma;
        out += items[i];
    }
    return out;
}

std::string listedNames(const std::vector<Unknown>& quantities) {
    std::vector<std::string> names;
    for (const Unknown u : quantities) names.emplace_back(nameOf(u));
    return listed(names);
}

std::string listedNames(const std::vector<ChainName>& quantities) {
    std::vector<std::string> names;
    for (const ChainName n : quantities) names.emplace_back(nameOf(n));
    return listed(names);
}

// Why a chain is no rod, with the numbers at fault.
std::string chainFaultText(const QuestionProblem& problem, const Question& question) {
    // Chain numbers are quoted in their shortest form, whatever culture the question was typed in.
    const auto value = [&](ChainName n) { return shortestText(question.chainValues[indexOf(n)]); };
    switch (problem.chainFault) {
        case ChainFault::pelletWiderThanBore:
            return filled(en::chainPelletWiderThanBore,
                          {{"R", shortestText(question[Unknown::R])}, {"Rci", value(ChainName::Rci)}});
        case ChainFault::claddingInsideOut:
            return filled(en::chainCladdingInsideOut, {{"Rco", value(ChainName::Rco)}, {"Rci", value(ChainName::Rci)}});
        case ChainFault::filmNotPositive:
            return filled(en::chainFilmNotPositive, {{"value", value(ChainName::hfilm)}});
        case ChainFault::claddingNotPositive:
            return filled(en::chainCladdingNotPositive, {{"value", value(ChainName::kclad)}});
        case ChainFault::gapNotPositive:
            return filled(en::chainGapNotPositive, {{"value", value(ChainName::hgap)}});
        case ChainFault::radiusNotPositive:
            return filled(en::chainRadiusNotPositive, {{"value", shortestText(question[Unknown::R])}});
        case ChainFault::entryBelowAbsoluteZero: {
            // The entry is the outermost temperature given: the coolant before the cladding's
            // outside, and its inside when neither was given.
            const ChainName entry = question.gives(ChainName::Tcool) ? ChainName::Tcool
                                    : question.gives(ChainName::Tco) ? ChainName::Tco
                                                                     : ChainName::Tci;
            return filled(en::chainEntryBelowAbsoluteZero, {{"name", nameOf(entry)}, {"value", value(entry)}});
        }
        default:
            // Any other fault is worded as a number that is not finite.
            return std::string(en::chainNotFinite);
    }
}

// x to four significant digits, rounded to nearest: a figure for people.
double fourDigits(double x) {
    // Zero and the values that are not finite have no digits to round and are returned unchanged.
    if (x == 0 || !std::isfinite(x)) return x;
    char text[32];
    // A precision of 3 means three digits after the first, four in all: 12345.6 becomes 1.235e+04
    // and is read back as 12350. std::to_chars writes no terminating null, so the end pointer has
    // to be passed on. The longest such text, like -1.235e+308, fits the buffer easily.
    const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, 3).ptr;
    // Starting from x means that a failed reading returns the number unrounded.
    double rounded = x;
    std::from_chars(text, end, rounded);
    return rounded;
}

std::string conductorLimit(const NumberWriter& number) {
    return filled(en::conductorLimit, {{"limit", number(hottestSurfaceTemperature())}});
}

std::string absoluteZero(const NumberWriter& number) {
    return filled(en::absoluteZero, {{"zero", number(kAbsoluteZeroCelsius)}});
}

// "Ts = 400 °C", "R = 0 m".
std::string valueIs(const char* name, double value, const char* unit, const NumberWriter& number) {
    return filled(en::valueIs, {{"name", name}, {"value", number(value)}, {"unit", unit}});
}

// How far the source goes past the strongest of its sign that keeps the
// centre inside; nothing where that has no figure.
std::string pastTheLimit(NoSolutionReason reason, const TypedRod& rod, const NumberWriter& number) {
    // The limit comes in three forms: no room for a source of this sign at all, room but no
    // figure, or a figure with the ratio of the source to it. Only the last gives a sentence with
    // numbers; the second adds nothing to the caller's text.
    const SourceLimit limit = sourceLimit(reason, rod);
    const bool hot = reason == NoSolutionReason::centreBeyondConductor;
    if (limit.noRoom) return std::string(hot ? en::noSourceKeepsInside : en::noSinkKeepsInside);
    // A ratio of 2 or more is told as a multiple, a smaller one as an excess: 3.2 reads as 3.2
    // times the limit, and 1.05 as 5 per cent more. Rounding to four digits also removes the noise
    // that subtracting 1 leaves, here 5.000000000000004.
    if (!limit.figure) return "";
    // Near the figure a ratio would read "1 times", so the excess is in per cent.
    const std::string howFar =
        limit.ratio >= 2 ? filled(en::timesThat, {{"ratio", number(fourDigits(limit.ratio))}})
                         : filled(en::percentMore, {{"percent", number(fourDigits((limit.ratio - 1) * 100))}});
    // The limit is quoted as the quantity the rod was described by, so that it can be compared
    // with the number the user gave.
    const std::string source = rod.linearPower ? valueIs("q′", *limit.figure, unitOf(Unknown::ql), number)
                                               : valueIs("q", *limit.figure, unitOf(Unknown::q), number);
    return filled(hot ? en::insideUpTo : en::insideDownTo, {{"source", source}, {"howFar", howFar}});
}
}  // namespace

// Only the pointer is passed on and the view's length is lost, so the unit names must be
// null-terminated and outlive the call, as string literals do. The same holds for the ASCII form
// below.
const char* unitOf(Unknown u) { return text::baseUnitOf(quantityOf(u)).data(); }
const char* asciiUnitOf(Unknown u) { return text::asciiBaseUnitOf(quantityOf(u)).data(); }

std::string namedWithUnit(Unknown u) { return filled(en::namedQuantity, {{"name", nameOf(u)}, {"unit", unitOf(u)}}); }

// Used by the messages about unknown names, so a quantity added to kQuantities appears in them
// without further work.
std::string allNamedWithUnits() {
    std::vector<std::string> named;
    for (const Unknown u : kQuantities) named.push_back(namedWithUnit(u));
    return listed(named);
}

// The wording for faults that need the question's own numbers or chain. Everything else is passed
// to the overload without the question, so a caller that has the question should use this one.
std::string problemText(const QuestionProblem& problem, const Question& question) {
    const std::optional<ChainEntry> entry = entryOf(question.chainGiven);
    // Without an entry the name is only a filler: chainMissing returns before using it.
    const char* entryName = !entry                                  ? "Tcool"
                            : *entry == ChainEntry::coolant         ? "Tcool"
                            : *entry == ChainEntry::claddingOutside ? "Tco"
                                                                    : "Tci";
    switch (problem.fault) {
        case QuestionFault::chainMissing: {
            // No temperature to start from is a fault of its own, since what else is needed
            // depends on which one is given.
            if (!entry) return std::string(en::chainEntryMissing);
            // The list of needs starts with the two things every chain requires and then takes the
            // names that belong to this entry. Linear power is shown as "ql (or q)" in both lists,
            // because either will do.
            std::vector<std::string> needs{"ql (or q)", "R"}, missing;
            for (const ChainName n : namesNeeded(*entry)) needs.emplace_back(nameOf(n));
            for (const Unknown u : problem.missing) missing.emplace_back(u == Unknown::ql ? "ql (or q)" : nameOf(u));
            for (const ChainName n : problem.chainNames) missing.emplace_back(nameOf(n));
            // The verb follows the number of missing items: one gives the singular, "R and Rci"
            // the plural.
            return filled(en::chainMissing, {{"entry", entryName},
                                             {"needs", listed(needs)},
                                             {"missing", listed(missing)},
                                             {"isAre", missing.size() == 1 ? en::chainIs : en::chainAre}});
        }
        case QuestionFault::chainUnused:
            return filled(en::chainUnused,
                          {{"names", listedNames(problem.chainNames) + " " +
                                         std::string(problem.chainNames.size() == 1 ? en::chainIs : en::chainAre)},
                           {"entry", entryName}});
        case QuestionFault::chainNoRod:
            return chainFaultText(problem, question);
        case QuestionFault::chainRadius:
            return filled(en::chainRadius,
                          {{"name", problem.chainNames.empty() ? "R" : nameOf(problem.chainNames.front())}});
        case QuestionFault::unknownGiven:
            // problem.find can only name one of the model's quantities, so an unknown inside the
            // chain takes its name from the question.
            if (!question.findInChain) return problemText(problem);
            return filled(en::chainUnknownGiven, {{"name", nameOf(*question.findInChain)}});
        default:
            return problemText(problem);
    }
}

// Words a fault from the problem alone, without the numbers the user typed. The chain faults that
// need those get a general sentence here.
std::string problemText(const QuestionProblem& problem) {
    const std::string unknown = nameOf(problem.find);
    switch (problem.fault) {
        case QuestionFault::unknownGiven:
            return filled(en::questionUnknownGiven, {{"unknown", unknown}});
        case QuestionFault::bothPowers:
            return filled(en::questionBothPowers,
                          {{"q", namedWithUnit(Unknown::q)}, {"ql", namedWithUnit(Unknown::ql)}});
        case QuestionFault::radiusFromLinearPower:
            return filled(en::questionRadiusFromLinearPower, {{"q", namedWithUnit(Unknown::q)}});
        case QuestionFault::missingKnowns: {
            // The alternative is worded with the last of the needs, so needs must not be empty
            // when linearAlternative is set. Otherwise the text is empty and its place in the
            // sentence vanishes.
            const std::string alternative = problem.linearAlternative ? filled(en::questionLinearAlternative,
                                                                               {{"name", nameOf(problem.needs.back())}})
                                                                      : std::string();
            // One missing known and several have separate templates, so the grammar of the
            // sentence follows the size of missing.
            return filled(problem.missing.size() == 1 ? en::questionMissingOne : en::questionMissingMany,
                          {{"unknown", unknown},
                           {"needs", listedNames(problem.needs)},
                           {"alternative", alternative},
                           {"missing", listedNames(problem.missing)}});
        }
        case QuestionFault::unusedKnown:
            return filled(
                en::questionUnused,
                {{"unused", nameOf(problem.unused)}, {"unknown", unknown}, {"needs", listedNames(problem.needs)}});
        case QuestionFault::noUnknownFits:
            return std::string(en::questionNoUnknownFits);
        case QuestionFault::severalUnknownsFit:
            return filled(en::questionSeveralUnknownsFit, {{"names", listedNames(problem.fitting)}});
        case QuestionFault::marginWithoutSurface:
            return std::string(en::questionMarginWithoutSurface);
        case QuestionFault::chainFindsOnlyTc:
            return filled(en::chainFindsOnlyTc, {{"unknown", unknown}});
        case QuestionFault::chainWithMargin:
            return std::string(en::chainWithMargin);
        case QuestionFault::chainWithSurface:
            return std::string(en::chainWithSurface);
        case QuestionFault::chainTemperatures:
            return filled(en::chainTemperatures, {{"names", listedNames(problem.chainNames)}});
        case QuestionFault::chainRadius:
            // Without a question the radius at fault is taken to be R.
            return filled(en::chainRadius, {{"name", "R"}});
        case QuestionFault::chainMissing:
        case QuestionFault::chainUnused:
        case QuestionFault::chainNoRod:
            return std::string(en::chainNotFinite);  // worded with the question (the overload above)
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// Gives a fixed sentence without numbers, which the JSON writes as "reason"; noSolutionText and
// noAnswerText fall back on it where they have no wording of their own. The pointer is returned
// without a length, so the texts behind it must be null-terminated and last as long as the
// program.
const char* reasonText(NoSolutionReason reason) {
    switch (reason) {
        case NoSolutionReason::none:
            return en::reasonNone.data();
        case NoSolutionReason::notFinite:
            return en::reasonNotFinite.data();
        case NoSolutionReason::negativeRadius:
            return en::reasonNegativeRadius.data();
        case NoSolutionReason::noRadius:
            return en::reasonNoRadius.data();
        case NoSolutionReason::surfaceBelowAbsoluteZero:
            return en::reasonSurfaceBelowAbsoluteZero.data();
        case NoSolutionReason::surfaceBeyondConductor:
            return en::reasonSurfaceBeyondConductor.data();
        case NoSolutionReason::centreBeyondConductor:
            return en::reasonCentreBeyondConductor.data();
        case NoSolutionReason::centreBelowAbsoluteZero:
            return en::reasonCentreBelowAbsoluteZero.data();
        case NoSolutionReason::nonPositiveFactor:
            return en::reasonNonPositiveFactor.data();
        case NoSolutionReason::givenCentreBelowAbsoluteZero:
            return en::reasonGivenCentreBelowAbsoluteZero.data();
        case NoSolutionReason::givenCentreBeyondConductor:
            return en::reasonGivenCentreBeyondConductor.data();
        case NoSolutionReason::surfaceWouldBeBelowAbsoluteZero:
            return en::reasonSurfaceWouldBeBelowAbsoluteZero.data();
        case NoSolutionReason::surfaceWouldBeBeyondConductor:
            return en::reasonSurfaceWouldBeBeyondConductor.data();
        case NoSolutionReason::zeroRadius:
            return en::reasonZeroRadius.data();
        case NoSolutionReason::zeroPower:
            return en::reasonZeroPower.data();
        case NoSolutionReason::anyValueFits:
            return en::reasonAnyValueFits.data();
        case NoSolutionReason::oppositeSigns:
            return en::reasonOppositeSigns.data();
        case NoSolutionReason::answerTooLarge:
            return en::reasonAnswerTooLarge.data();
        case NoSolutionReason::noValueFits:
            return en::reasonNoValueFits.data();
    }
    return "";
}

// Words a failure to find the centre temperature from a rod's source, radius and surface
// temperature. Numbers go through the given writer, so the same sentences serve the C locale and a
// culture. The result is already wrapped as a whole sentence about there being no physical
// solution.
std::string noSolutionText(NoSolutionReason reason, const TypedRod& rod, const NumberWriter& number) {
    const std::string conductor = filled(en::conductorLimitWhere, {{"conductorLimit", conductorLimit(number)}});
    // The square is tested and not R, because it can leave the range of a double while R does not:
    // 1e-200 squared is 0 and 1e200 squared is infinite. A limit on the source is looked for only
    // with a usable area.
    const bool hasArea = rod.R * rod.R > 0 && std::isfinite(rod.R * rod.R);
    std::string why;
    switch (reason) {
        // none is no failure, but the switch has to word it and gives it the text for numbers that
        // are not finite.
        case NoSolutionReason::none:
        case NoSolutionReason::notFinite:
            why = en::notFiniteWhy;
            break;
        case NoSolutionReason::negativeRadius:
            why = filled(en::negativeRadiusWhy, {{"R", valueIs("R", rod.R, unitOf(Unknown::R), number)}});
            break;
        case NoSolutionReason::noRadius:
            why = filled(en::noRadiusWhy, {{"R", valueIs("R", rod.R, unitOf(Unknown::R), number)}});
            break;
        case NoSolutionReason::surfaceBelowAbsoluteZero:
            // The surface temperature is quoted beside the limit it breaks, here and in the next
            // case, so the user sees both.
            why = filled(en::isBelow, {{"value", valueIs("Ts", rod.Ts, unitOf(Unknown::Ts), number)},
                                       {"limit", absoluteZero(number)}});
            break;
        case NoSolutionReason::surfaceBeyondConductor:
            why = filled(en::isPast,
                         {{"value", valueIs("Ts", rod.Ts, unitOf(Unknown::Ts), number)}, {"limit", conductor}});
            break;
        case NoSolutionReason::centreBeyondConductor:
            why = filled(en::centreBeyondConductorWhy, {{"limit", conductor}});
            // pastTheLimit may return nothing, and its text is appended to a clause that is
            // complete without it.
            if (hasArea) why += pastTheLimit(reason, rod, number);
            break;
        case NoSolutionReason::centreBelowAbsoluteZero:
            why = filled(en::centreBelowAbsoluteZeroWhy, {{"limit", absoluteZero(number)}});
            // The same addition for a sink: the reason passed on makes pastTheLimit choose the
            // wording for heat drawn out.
            if (hasArea) why += pastTheLimit(reason, rod, number);
            break;
        case NoSolutionReason::nonPositiveFactor:
            why = filled(en::nonPositiveFactorWhy, {{"s", number(rod.conductivityFactor)}});
            break;
        default:
            // Reasons that belong to the other unknowns have no numbers to show from this rod and
            // take their fixed sentence.
            why = reasonText(reason);
            break;
    }
    return filled(en::noPhysicalSolution, {{"why", why}});
}

// Explains a missing answer for any unknown. A chain is handled first and returns by itself; the
// other questions quote their knowns, and what concerns the centre temperature is left to
// noSolutionText.
std::string noAnswerText(const Question& question, const Answer& answer, const NumberWriter& number) {
    if (question.hasChain()) {
        // The surface as the layers give it; how far past the limit the
        // source goes depends on them too, so no figure is given for it.
        const std::string surface = valueIs("Ts", answer[Unknown::Ts], unitOf(Unknown::Ts), number);
        std::string why;
        // Only these four reasons are worded with numbers behind a chain. The surface temperature
        // in them is read from the answer, since the question does not give it.
        switch (answer.reason) {
            case NoSolutionReason::surfaceBelowAbsoluteZero:
                why = filled(en::isBelow, {{"value", surface}, {"limit", absoluteZero(number)}});
                break;
            case NoSolutionReason::surfaceBeyondConductor:
                why = filled(en::isPast, {{"value", surface}, {"limit", conductorLimit(number)}});
                break;
            case NoSolutionReason::centreBeyondConductor:
                why =
                    filled(en::centreBeyondConductorWhy,
                           {{"limit", filled(en::conductorLimitWhere, {{"conductorLimit", conductorLimit(number)}})}});
                break;
            case NoSolutionReason::centreBelowAbsoluteZero:
                why = filled(en::centreBelowAbsoluteZeroWhy, {{"limit", absoluteZero(number)}});
                break;
            default:
                // A fixed sentence covers the rest, for example a number that is not finite.
                why = reasonText(answer.reason);
                break;
        }
        return filled(en::noPhysicalSolution, {{"why", why}});
    }
    const auto value = [&](Unknown u) { return question[u]; };
    // Gives name, value and unit together, such as "Tc = 1000 °C", and is called only in the cases
    // that need the temperature, so an unknown without a value is not quoted.
    const auto temperature = [&](Unknown u) { return valueIs(nameOf(u), value(u), unitOf(u), number); };
    const Unknown find = question.find;
    const bool linear = question.gives(Unknown::ql);
    // The source is whichever power was given, and linear goes along with it to tell
    // noSolutionText how to read the number.
    const double source = linear ? value(Unknown::ql) : value(Unknown::q);
    // A question that does not give R, such as one posed by ql alone, passes 1.0. Its square is
    // positive and finite, so noSolutionText still looks for a limit on the source.
    const double R = question.gives(Unknown::R) ? value(Unknown::R) : 1.0;
    const double s = question.settings.conductivityFactor;
    std::string why;
    switch (answer.reason) {
        case NoSolutionReason::givenCentreBelowAbsoluteZero:
            why = filled(en::isBelow, {{"value", temperature(Unknown::Tc)}, {"limit", absoluteZero(number)}});
            break;
        case NoSolutionReason::givenCentreBeyondConductor:
            why = filled(en::isPast, {{"value", temperature(Unknown::Tc)}, {"limit", conductorLimit(number)}});
            break;
        case NoSolutionReason::surfaceWouldBeBelowAbsoluteZero:
            // Here the surface is the unknown, so the sentence quotes the centre it would have to
            // follow from and names the limit it would cross.
            why = filled(en::surfaceWouldBeBelow,
                         {{"limit", absoluteZero(number)}, {"centre", temperature(Unknown::Tc)}});
            break;
        case NoSolutionReason::surfaceWouldBeBeyondConductor:
            why = filled(en::surfaceWouldBePast,
                         {{"limit", conductorLimit(number)}, {"centre", temperature(Unknown::Tc)}});
            break;
        case NoSolutionReason::zeroRadius:
            // The zero is written with shortestText, so it reads "0" in every culture, while the
            // two temperatures follow the writer. With no radius they would have to be equal.
            why = filled(en::zeroRadiusWhy, {{"R", valueIs("R", 0, unitOf(Unknown::R), shortestText)},
                                             {"centre", temperature(Unknown::Tc)},
                                             {"surface", temperature(Unknown::Ts)}});
            break;
        case NoSolutionReason::zeroPower:
            // The same conflict with the power at zero: without heat the centre and the surface
            // cannot differ.
            why = filled(en::zeroPowerWhy, {{"q", valueIs("q", 0, unitOf(Unknown::q), shortestText)},
                                            {"centre", temperature(Unknown::Tc)},
                                            {"surface", temperature(Unknown::Ts)}});
            break;
        case NoSolutionReason::anyValueFits:
            why = filled(en::anyValueFitsWhy,
                         {{"zero", find == Unknown::q ? valueIs("R", 0, unitOf(Unknown::R), shortestText)
                                                      : valueIs("q", 0, unitOf(Unknown::q), shortestText)},
                          {"unknown", nameOf(find)}});
            break;
        case NoSolutionReason::oppositeSigns:
            why =
                filled(value(Unknown::Tc) > value(Unknown::Ts) ? en::centreAboveNeedsSource : en::centreBelowNeedsSink,
                       {{"centre", temperature(Unknown::Tc)},
                        {"surface", temperature(Unknown::Ts)},
                        {"q", valueIs("q", value(Unknown::q), unitOf(Unknown::q), number)}});
            break;
        case NoSolutionReason::answerTooLarge:
            why = filled(en::answerTooLargeWhy,
                         {{"unknown", nameOf(find)},
                          {"largest", number(std::numeric_limits<double>::max()) + " " + unitOf(find)}});
            break;
        case NoSolutionReason::surfaceBelowAbsoluteZero:
        case NoSolutionReason::surfaceBeyondConductor:
            // When Tc is sought these two reasons fall through to noSolutionText, which words them
            // from the rod. For the other unknowns Ts is a known of the question and is quoted
            // directly.
            if (find != Unknown::Tc) {
                const bool below = answer.reason == NoSolutionReason::surfaceBelowAbsoluteZero;
                why = filled(below ? en::isBelow : en::isPast,
                             {{"value", temperature(Unknown::Ts)},
                              {"limit", below ? absoluteZero(number) : conductorLimit(number)}});
                break;
            }
            [[fallthrough]];
        // noSolutionText returns a finished sentence, so it is returned at once: stored in why, it
        // would be wrapped a second time below.
        default:
            // The centre-temperature reasons, said as that solver says them.
            return noSolutionText(answer.reason,
                                  {source, R, find == Unknown::Tc ? value(Unknown::Ts) : value(Unknown::Tc), linear, s},
                                  number);
    }
    return filled(en::noPhysicalSolution, {{"why", why}});
}

}  // namespace rodtemp
