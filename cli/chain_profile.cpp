// --profile of a rod behind its chain, asked in name=value words: the
// pellet's points from the axis out, then a row for the outer face of each
// layer of the chain, each row naming its layer (chain_profile.hpp in the
// core); as text, JSON or a picture.

#include <string>

#include "answer/answer_json.hpp"
#include "answer/profile_text.hpp"
#include "answer/reason_text.hpp"
#include "cli/commands.hpp"
#include "cli/json_output.hpp"
#include "cli/message.hpp"
#include "cli/one_rod.hpp"
#include "cli/piecewise_output.hpp"
#include "numeric/question/chain_profile.hpp"
#ifdef RODTEMP_HAVE_PLOT
#include "cli/plot.hpp"
#endif

namespace rodtemp::cli {

int printChainProfile(const Question& question, const Options& options, const text::NumberCulture* culture) {
    if (const std::optional<QuestionProblem> problem = questionProblem(question)) {
        return fail(kExitBadInput, problemText(*problem, question) + " (see --help)");
    }
    const Answer answered = answer(question);
    if (!answered.value) {
        if (options.json) std::fputs((answerJson(question, answered, culture) + '\n').c_str(), stdout);
        return noAnswer(question, answered, culture);
    }
    const ChainRod rod = question.chainRod();
    const ChainAnswer centre{answered.chainNodes, answered.value, NoSolutionReason::none};
    const int n = options.profile;
    const ChainProfileWalk start(rod, centre, n);
    const std::vector<ChainProfilePoint> faces = start.faces();
#ifdef RODTEMP_HAVE_PLOT
    // The picture first: when it cannot be written, nothing else is.
    if (options.plot) {
        const auto points = plottedPoints(start, n);
        if (!points) return noAnswer(question, answered, culture);
        std::string error;
        PlotNumbers numbers;
        if (culture) numbers = {culture->decimalSeparator, culture->minusSign};
        numbers.meltingPoint = question.settings.meltingPoint;
        if (!plotProfile(*points, faces, *options.plot, numbers, error)) return fail(kExitBadInput, error);
    }
#endif
    ChainProfileWalk walk = start;
    PiecewiseOutput out;
    options.json ? void(out.text() = ProfileJson::begin(question, answered))
                 : appendChainProfileHeader(out.text(), culture);
    const auto append = [&](const ChainProfilePoint& point, bool first) {
        if (options.json) {
            ProfileJson::appendPoint(out.text(), point.r, point.T, first, layerName(point.layer));
        } else {
            appendChainProfileRow(out.text(), rod, point, culture);
        }
        return out.writeWhenFull();
    };
    for (int i = 0; i <= n; ++i) {
        // Between the centre and the surface every radius has its root.
        const std::optional<ProfilePoint> point = walk.at(i);
        if (!point) return noAnswer(question, answered, culture);
        if (!append({point->r, point->T, ProfileLayer::pellet}, i == 0)) {
            return fail(kExitBadInput, writeFailure(out.error()));
        }
    }
    for (const ChainProfilePoint& face : faces) {
        if (!append(face, false)) return fail(kExitBadInput, writeFailure(out.error()));
    }
    if (options.json) out.text() += ProfileJson::kEnd;
    if (!out.write()) return fail(kExitBadInput, writeFailure(out.error()));
    warnIfMelting(answered, question.settings);
    return kExitOk;
}

}  // namespace rodtemp::cli
