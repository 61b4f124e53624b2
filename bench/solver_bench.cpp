// The centre-temperature solver against its own floor (the sqrtn calls it
// cannot avoid) and against two companion-matrix peers; and a rod behind its
// chain of layers beside the plain centre of its pellet.

#include <benchmark/benchmark.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_poly.h>

#include <unsupported/Eigen/Polynomials>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/cases.hpp"
#include "bench/sqrtn_probe.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/equation/temperature_polynomial.hpp"
#include "numeric/exact/exact_temperature.hpp"
#include "numeric/question/chain.hpp"
#include "numeric/question/unknowns.hpp"
#include "numeric/vectors/center_temperatures.hpp"
#include "numeric/vectors/center_temperatures_targets.hpp"

namespace rodtemp {

Complex probeSqrtn(Complex x, double n) {
    if (probeRecord) probeRecord->push_back({x, n});
    return sqrtn(x, n);
}

namespace {

using bench::Rod;

const std::vector<Rod>& rods() {
    static const std::vector<Rod> set = bench::realisticRods();
    return set;
}

// The quartic a·T⁴ + b·T³ + c·T² + d·T − h, lowest degree first.
std::array<double, 5> coefficients(double h) {
    return {-h, polynomial::d, polynomial::c, polynomial::b, polynomial::a};
}

Roots gslRoots(gsl_poly_complex_workspace* workspace, double h) {
    const auto a = coefficients(h);
    double z[8];
    gsl_poly_complex_solve(a.data(), 5, workspace, z);
    Roots roots;
    for (int i = 0; i < 4; ++i) roots[i] = {z[2 * i], z[2 * i + 1]};
    return roots;
}

Roots eigenRoots(Eigen::PolynomialSolver<double, 4>& solver, double h) {
    const auto a = coefficients(h);
    solver.compute(Eigen::Matrix<double, 5, 1>(a.data()));
    Roots roots;
    for (int i = 0; i < 4; ++i) roots[i] = {solver.roots()[i].real(), solver.roots()[i].imag()};
    return roots;
}

// Every peer must give the same physical centre temperature to 1e-9.
template <class Solve>
void checkAgainstOurs(const char* peer, Solve solve) {
    for (const Rod& rod : rods()) {
        const auto ours = centerTemperature(rod.q, rod.R, rod.Ts);
        if (!ours) continue;
        const double theirs = smallerOfTheRealPair(solve(centerRightHandSide(rod.q, rod.R, rod.Ts)));
        if (!(std::fabs(theirs - *ours) <= 1e-9 * std::fabs(*ours))) {
            std::fprintf(stderr, "%s disagrees: q=%g R=%g Ts=%g: %.17g vs %.17g\n", peer, rod.q, rod.R, rod.Ts, theirs,
                         *ours);
            std::abort();
        }
    }
}

void BM_centerTemperatureRoots(benchmark::State& state) {
    for (auto _ : state) {
        for (const Rod& rod : rods()) benchmark::DoNotOptimize(centerTemperatureRoots(rod.q, rod.R, rod.Ts));
    }
    state.SetItemsProcessed(state.iterations() * rods().size());
}
BENCHMARK(BM_centerTemperatureRoots);

void BM_centerTemperature(benchmark::State& state) {
    for (auto _ : state) {
        for (const Rod& rod : rods()) benchmark::DoNotOptimize(centerTemperature(rod.q, rod.R, rod.Ts));
    }
    state.SetItemsProcessed(state.iterations() * rods().size());
}
BENCHMARK(BM_centerTemperature);

// A rod behind its chain (coolant, film, cladding, gap): T_co, T_ci, T_s and
// T_c each the nearest double, on the chain's fast path, and on the exact
// path alone; beside them the plain centre of the same pellets from the
// same surfaces, path against path.
using bench::ChainCase;
const std::vector<ChainCase>& chains() {
    static const std::vector<ChainCase> set = bench::realisticChains();
    return set;
}
ChainRod chainRodOf(const ChainCase& c) {
    return {c.q, c.R, false, 1, {ChainEntry::coolant, c.Tcool, c.hfilm, c.Rco, c.Rci, c.kclad, c.hgap}};
}
void BM_chainCentre(benchmark::State& state) {
    const std::uint64_t exactBefore = exactPathCount();
    for (auto _ : state) {
        for (const ChainCase& c : chains()) benchmark::DoNotOptimize(chainCentre(chainRodOf(c)));
    }
    state.SetItemsProcessed(state.iterations() * chains().size());
    state.counters["exact paths"] = static_cast<double>(exactPathCount() - exactBefore);
}
BENCHMARK(BM_chainCentre);
// T_s and T_c alone, as the batch and the Python module read them.
void BM_chainSurfaceAndCentre(benchmark::State& state) {
    const std::uint64_t exactBefore = exactPathCount();
    for (auto _ : state) {
        for (const ChainCase& c : chains()) benchmark::DoNotOptimize(chainSurfaceAndCentre(chainRodOf(c)));
    }
    state.SetItemsProcessed(state.iterations() * chains().size());
    state.counters["exact paths"] = static_cast<double>(exactPathCount() - exactBefore);
}
BENCHMARK(BM_chainSurfaceAndCentre);
void BM_chainCentreExactly(benchmark::State& state) {
    for (auto _ : state) {
        for (const ChainCase& c : chains()) benchmark::DoNotOptimize(chainCentreExactly(chainRodOf(c)));
    }
    state.SetItemsProcessed(state.iterations() * chains().size());
}
BENCHMARK(BM_chainCentreExactly);
void BM_chainPelletCentre(benchmark::State& state) {
    std::vector<Rod> pellets;
    for (const ChainCase& c : chains()) pellets.push_back({c.q, c.R, *chainCentre(chainRodOf(c)).nodes[2]});
    for (auto _ : state) {
        for (const Rod& rod : pellets) benchmark::DoNotOptimize(centerTemperature(rod.q, rod.R, rod.Ts));
    }
    state.SetItemsProcessed(state.iterations() * pellets.size());
}
BENCHMARK(BM_chainPelletCentre);

// The same answers for the whole set in one call: the fast path in vectors
// (the label names the instruction set the dispatch picked), whatever it
// hands back solved by centerTemperature. The rods as three arrays, as the
// Python module and the batch hold them.
// With `factors`, each rod's conductivity scaled by its own.
void centerTemperaturesOverTheSet(benchmark::State& state, const std::vector<double>* factors = nullptr) {
    std::vector<double> q, R, Ts;
    for (const Rod& rod : rods()) {
        q.push_back(rod.q);
        R.push_back(rod.R);
        Ts.push_back(rod.Ts);
    }
    std::vector<double> out(rods().size());
    std::size_t handedBack = 0;
    for (auto _ : state) {
        handedBack = factors ? centerTemperatures(q, R, Ts, *factors, out) : centerTemperatures(q, R, Ts, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * rods().size());
    state.SetLabel(centerTemperaturesTarget());
    state.counters["handed back"] = static_cast<double>(handedBack);
}

void BM_centerTemperatures(benchmark::State& state) { centerTemperaturesOverTheSet(state); }
BENCHMARK(BM_centerTemperatures);

// The same with a conductivity factor: 0.9 for every rod, and one of
// 0.5, 0.9, 1.1 and 3 in turn, so that the lanes of a vector differ.
std::vector<double> factorsFor(bool mixed) {
    std::vector<double> factors(rods().size(), 0.9);
    if (mixed) {
        for (std::size_t i = 0; i < factors.size(); ++i) factors[i] = std::array{0.5, 0.9, 1.1, 3.0}[i % 4];
    }
    return factors;
}
void BM_centerTemperaturesWithFactor(benchmark::State& state, bool mixed) {
    const std::vector<double> factors = factorsFor(mixed);
    centerTemperaturesOverTheSet(state, &factors);
}
BENCHMARK_CAPTURE(BM_centerTemperaturesWithFactor, 0_9, false);
BENCHMARK_CAPTURE(BM_centerTemperaturesWithFactor, mixed, true);

// The same on each instruction set Highway compiled for that this processor
// runs, the best first, the dispatch forced to it; registered by main, one
// row for each.
void centerTemperaturesOnTarget(benchmark::State& state, const char* target, bool withFactors) {
    const std::vector<double> factors = factorsFor(true);
    detail::forceCenterTemperaturesTarget(target);
    centerTemperaturesOverTheSet(state, withFactors ? &factors : nullptr);
    detail::forceCenterTemperaturesTarget(nullptr);
}

// The window's road: Ferrari's four roots, the physical one made exact.
void BM_centerTemperatureFromRoots(benchmark::State& state) {
    for (auto _ : state) {
        for (const Rod& rod : rods()) benchmark::DoNotOptimize(centerTemperatureFromRoots(rod.q, rod.R, rod.Ts));
    }
    state.SetItemsProcessed(state.iterations() * rods().size());
}
BENCHMARK(BM_centerTemperatureFromRoots);

// The exact root rounded to the 15 digits the window shows.
void BM_centerTemperatureDigits(benchmark::State& state) {
    for (auto _ : state) {
        for (const Rod& rod : rods()) {
            const auto Tc = centerTemperature(rod.q, rod.R, rod.Ts);
            if (Tc) benchmark::DoNotOptimize(exactTemperatureDigits({rod.q, rod.R, rod.Ts}, *Tc, 15));
        }
    }
    state.SetItemsProcessed(state.iterations() * rods().size());
    state.counters["exact paths"] = static_cast<double>(exactPathCount());
}
BENCHMARK(BM_centerTemperatureDigits);

// The other unknowns over the same rods, each question asked of the rod's
// own centre temperature, so that every answer exists: q from Tc, R and Ts;
// ql from Tc and Ts; R from q, Tc and Ts; Ts from q, R and Tc; and Tc with
// the conductivity 10 % lower.
struct Question {
    Unknown find;
    Given given;
    Values values;
};
const std::vector<Question>& questions(Unknown find) {
    static std::array<std::vector<Question>, 5> all;
    std::vector<Question>& mine = all[indexOf(find)];
    if (!mine.empty()) return mine;
    for (const Rod& rod : rods()) {
        const auto Tc = centerTemperature(rod.q, rod.R, rod.Ts);
        if (!Tc) continue;
        Question q{find, {}, {rod.q, 0, rod.R, rod.Ts, *Tc}};
        for (const Unknown u : find == Unknown::q    ? std::vector{Unknown::Tc, Unknown::R, Unknown::Ts}
                               : find == Unknown::ql ? std::vector{Unknown::Tc, Unknown::Ts}
                               : find == Unknown::R  ? std::vector{Unknown::q, Unknown::Tc, Unknown::Ts}
                               : find == Unknown::Ts ? std::vector{Unknown::q, Unknown::R, Unknown::Tc}
                                                     : std::vector{Unknown::q, Unknown::R, Unknown::Ts}) {
            q.given[indexOf(u)] = true;
        }
        mine.push_back(q);
    }
    return mine;
}
void BM_solve(benchmark::State& state, Unknown find, double factor) {
    const std::vector<Question>& asked = questions(find);
    const std::uint64_t exactBefore = exactPathCount();
    for (auto _ : state) {
        for (const Question& q : asked) benchmark::DoNotOptimize(solve(q.find, q.given, q.values, factor));
    }
    state.SetItemsProcessed(state.iterations() * asked.size());
    state.counters["exact paths"] = static_cast<double>(exactPathCount() - exactBefore);
}
BENCHMARK_CAPTURE(BM_solve, q, Unknown::q, 1.0);
BENCHMARK_CAPTURE(BM_solve, ql, Unknown::ql, 1.0);
BENCHMARK_CAPTURE(BM_solve, R, Unknown::R, 1.0);
BENCHMARK_CAPTURE(BM_solve, Ts, Unknown::Ts, 1.0);
BENCHMARK_CAPTURE(BM_solve, Tc_factor_0_9, Unknown::Tc, 0.9);

// The radicands of every sqrtn call of every rod's solve.
std::vector<Radicand> recordedRadicands() {
    std::vector<Radicand> radicands;
    probeRecord = &radicands;
    for (const Rod& rod : rods()) {
        Roots roots{};
        const double h = centerRightHandSide(rod.q, rod.R, rod.Ts);
        probeFerrari(roots, {polynomial::a}, {polynomial::b}, {polynomial::c}, {polynomial::d}, {-h});
    }
    probeRecord = nullptr;
    return radicands;
}

// The five sqrtn calls of each general-case solve, on the very radicands.
void BM_sqrtnFloor(benchmark::State& state) {
    const std::vector<Radicand> radicands = recordedRadicands();
    if (radicands.size() != 5 * rods().size()) {
        state.SkipWithError("not every solve took the general case");
        return;
    }
    for (auto _ : state) {
        for (const Radicand& r : radicands) benchmark::DoNotOptimize(sqrtn(r.x, r.n));
    }
    state.SetItemsProcessed(state.iterations() * rods().size());
}
BENCHMARK(BM_sqrtnFloor);

// The floor with the four pow calls that form h added: all the libm work a
// solve must do.
void BM_sqrtnAndPowFloor(benchmark::State& state) {
    const std::vector<Radicand> radicands = recordedRadicands();
    for (auto _ : state) {
        for (std::size_t i = 0; i < rods().size(); ++i) {
            const Rod& rod = rods()[i];
            benchmark::DoNotOptimize(std::pow(rod.R, 2));
            benchmark::DoNotOptimize(std::pow(rod.Ts, 4));
            benchmark::DoNotOptimize(std::pow(rod.Ts, 3));
            benchmark::DoNotOptimize(std::pow(rod.Ts, 2));
            for (std::size_t k = 5 * i; k < 5 * i + 5; ++k)
                benchmark::DoNotOptimize(sqrtn(radicands[k].x, radicands[k].n));
        }
    }
    state.SetItemsProcessed(state.iterations() * rods().size());
}
BENCHMARK(BM_sqrtnAndPowFloor);

void BM_gslCompanionMatrix(benchmark::State& state) {
    gsl_set_error_handler_off();
    gsl_poly_complex_workspace* workspace = gsl_poly_complex_workspace_alloc(5);
    checkAgainstOurs("GSL", [&](double h) { return gslRoots(workspace, h); });
    std::vector<double> hs;
    for (const Rod& rod : rods()) hs.push_back(centerRightHandSide(rod.q, rod.R, rod.Ts));
    for (auto _ : state) {
        for (double h : hs) benchmark::DoNotOptimize(gslRoots(workspace, h));
    }
    gsl_poly_complex_workspace_free(workspace);
    state.SetItemsProcessed(state.iterations() * rods().size());
}
BENCHMARK(BM_gslCompanionMatrix);

void BM_eigenPolynomialSolver(benchmark::State& state) {
    Eigen::PolynomialSolver<double, 4> solver;
    checkAgainstOurs("Eigen", [&](double h) { return eigenRoots(solver, h); });
    std::vector<double> hs;
    for (const Rod& rod : rods()) hs.push_back(centerRightHandSide(rod.q, rod.R, rod.Ts));
    for (auto _ : state) {
        for (double h : hs) benchmark::DoNotOptimize(eigenRoots(solver, h));
    }
    state.SetItemsProcessed(state.iterations() * rods().size());
}
BENCHMARK(BM_eigenPolynomialSolver);

// One row for each instruction set this processor runs, without factors and
// with the mixed ones. A processor without
// AVX-512 gets no AVX3 row, and one line that says so (the kernel is still
// compiled, and tested wherever it runs).
void registerEachTarget() {
    const std::vector<const char*> targets = detail::centerTemperaturesTargets();
    for (const bool withFactors : {false, true}) {
        for (const char* target : targets) {
            const std::string name = withFactors ? "BM_centerTemperaturesWithFactorOnEachTarget/mixed/"
                                                 : "BM_centerTemperaturesOnEachTarget/";
            benchmark::RegisterBenchmark((name + target).c_str(), centerTemperaturesOnTarget, target, withFactors);
        }
    }
    const bool scalarOnly = targets.size() == 1 && std::string_view(targets.front()) == "scalar";
    if (!scalarOnly && std::string_view(targets.front()) != "AVX3") {
        std::fprintf(stderr, "BM_centerTemperaturesOnEachTarget/AVX3 skipped: this processor has no AVX-512\n");
    }
}

}  // namespace
}  // namespace rodtemp

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    rodtemp::registerEachTarget();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
