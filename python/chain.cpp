// Questions behind a chain of layers outside the pellet: the
// rods of arrays the package has broadcast, each answered as rodtemp-cli
// answers its name=value words.
#include <atomic>
#include <limits>
#include <string>
#include <vector>

#include "answer/reason_text.hpp"
#include "arrays.hpp"
#include "functions.hpp"
#include "loops.hpp"
#include "numeric/question/question.hpp"

namespace rodtemp::python {

namespace {

// The question the names ask, its numbers still to come; a ValueError when
// none can be asked of them, whatever the numbers.
rodtemp::Question chainQuestion(const std::string& find, const std::vector<std::string>& names) {
    rodtemp::Question question;
    for (const std::string& name : names) {
        if (const auto u = rodtemp::quantityNamed(name)) {
            question.give(*u, 0);
        } else if (const auto n = rodtemp::chainNamed(name)) {
            question.give(*n, 0);
        }
    }
    question.findInChain = rodtemp::chainNamed(find);
    std::optional<rodtemp::QuestionProblem> problem;
    if (!question.findInChain) {
        const std::optional<rodtemp::Unknown> unknown =
            find.empty() ? rodtemp::impliedUnknown(question, problem) : rodtemp::quantityNamed(find);
        if (!unknown) {
            throw py::value_error(
                "solve(): find must be one of 'q', 'ql', 'R', 'Ts', 'Tc' or a name of the chain, got " +
                std::string(py::repr(py::str(find))));
        }
        question.find = *unknown;
    }
    if (!problem) problem = rodtemp::questionShapeProblem(question);
    if (problem) throw py::value_error("solve(): " + rodtemp::problemText(*problem, question));
    return question;
}

// The question with one rod's numbers, in the order of the names.
void giveNumbers(rodtemp::Question& question, const std::vector<std::string>& names, const double* const* values,
                 Index rod) {
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (const auto u = rodtemp::quantityNamed(names[k])) {
            question.give(*u, values[k][rod]);
        } else if (const auto n = rodtemp::chainNamed(names[k])) {
            question.give(*n, values[k][rod]);
        }
    }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool notANumber(const rodtemp::QuestionProblem& problem) {
    return problem.fault == rodtemp::QuestionFault::chainNoRod && problem.chainFault == rodtemp::ChainFault::notFinite;
}

}  // namespace

py::array_t<double> solveChainRods(
    const std::string& find, const std::vector<std::string>& names,
    const std::vector<py::array_t<double, py::array::c_style | py::array::forcecast>>& values,
    const py::array_t<double, py::array::c_style | py::array::forcecast>& meltingPoint,
    const py::array_t<double, py::array::c_style | py::array::forcecast>& factor, std::optional<long long> threads,
    const std::vector<Index>& offset) {
    const unsigned threadsToUse = threadCount(threads);
    rodtemp::Question shape = chainQuestion(find, names);
    shape.withChainNodes = false;  // each rod's value alone is read
    if (values.size() != names.size()) throw py::value_error("solve_chain_rods(): a value array a name");
    const Index count = factor.size();
    std::vector<const double*> columns;
    for (const auto& v : values) {
        if (v.size() != count) throw py::value_error("solve_chain_rods(): the arrays are broadcast alike");
        columns.push_back(v.data());
    }
    if (meltingPoint.size() != count) throw py::value_error("solve_chain_rods(): the arrays are broadcast alike");
    py::array_t<double> out(Shape(factor.shape(), factor.shape() + factor.ndim()));
    double* result = out.mutable_data();
    const double* melting = meltingPoint.data();
    const double* factors = factor.data();
    // The first rod whose chain is no rod, named after the loop (which runs
    // without the GIL and so raises nothing).
    std::atomic<Index> firstRefused{count};
    const auto rodQuestion = [&](Index i) {
        rodtemp::Question question = shape;
        giveNumbers(question, names, columns.data(), i);
        question.settings.meltingPoint = melting[i];
        question.settings.conductivityFactor = factors[i];
        return question;
    };
    forEachPiece(count, threadsToUse, [&](Index begin, Index end) {
        for (Index i = begin; i < end; ++i) {
            const rodtemp::Question question = rodQuestion(i);
            if (const auto problem = rodtemp::questionProblem(question)) {
                result[i] = kNaN;
                // A number that is not one (NaN, as a masked rod is) has no
                // answer, as in every other loop of the module.
                if (notANumber(*problem)) continue;
                for (Index seen = firstRefused.load(); i < seen && !firstRefused.compare_exchange_weak(seen, i);) {}
                continue;
            }
            result[i] = rodtemp::answer(question).value.value_or(kNaN);
        }
    });
    if (const Index i = firstRefused.load(); i < count) {
        const rodtemp::Question question = rodQuestion(i);
        // By its place in the whole array, as center_temperature names one:
        // a Dask block's rods start at `offset`.
        std::vector<Index> place(static_cast<std::size_t>(factor.ndim()));
        for (Index rest = i, k = factor.ndim(); k-- > 0; rest /= factor.shape(k)) {
            const auto axis = static_cast<std::size_t>(k);
            place[axis] = rest % factor.shape(k) + (axis < offset.size() ? offset[axis] : 0);
        }
        std::string where;
        for (const Index p : place) where += (where.empty() ? "" : ", ") + std::to_string(p);
        if (place.size() > 1) where = "(" + where + ")";
        if (!place.empty()) where = "rod " + where + ": ";
        throw py::value_error("solve(): " + where +
                              rodtemp::problemText(*rodtemp::questionProblem(question), question));
    }
    return out;
}

}  // namespace rodtemp::python
