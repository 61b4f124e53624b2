#pragma once
// The slow path: signs of G(x) = 10¹⁰·F(x) − H decided in exact rational
// arithmetic (GMP), for the rare answers the fast path cannot prove. Every
// quantity of a volumetric rod is rational (dyadic inputs, decimal
// coefficients, decimal boundaries), so exact signs, exact ties included,
// need no precision argument at all. A linear heat rate brings in π: H is
// then bracketed between rationals, and a decision is one that holds at both
// ends of the bracket, which narrows until they agree.

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <type_traits>

#include "numeric/exact/chain_bracket.hpp"
#include "numeric/exact/exact_temperature.hpp"

namespace rodtemp::detail {

// Counts a decision of the exact path (exactPathCount).
void countExactPath();

// Sign of x − T̂ for a rational x, where T̂ solves 10¹⁰·F(T̂) = H, exactly.
int exactCompare(const mpq_class& x, const mpq_class& H);

// The discriminant of the quartic 10¹⁰·F(T) − H. F has one critical point, its
// maximum at T*, so F(T) = H has two real roots and a complex pair (Δ < 0)
// exactly when H < F*, and none (Δ > 0) when H > F*. Δ never vanishes for a
// rational H: T* is irrational and F* is not rational either.
mpq_class discriminant(const mpq_class& H);

// −1 when H lies below 10¹⁰·F(−273.15), 1 when above 10¹⁰·F*, 0 in between
// (the physical roots).
int sideOfDomain(const mpq_class& H);

// The double nearest T̂ for H in the domain, by exact signs at midpoints;
// `guess` is any start, the nearer the fewer signs.
double exactRoot(const mpq_class& H, double guess);

// H = 10¹⁰·(F(T_s) + source) for a point, in exact rationals. A volumetric
// source makes H rational, and it is held exactly. A linear one,
// q′·(1 − r²/R²)/π with q′ ≠ 0 and |r| ≠ R, makes H transcendental: it is
// held as a bracket [low, high] from the rationals that MPFR rounds π down
// and up to at `bits`, doubled whenever a decision needs it. A decision
// that is monotone in H and the same at both ends holds for H itself; and
// as H equals no rational nor F* (an algebraic number), no comparison with
// one stays undecided for ever.
class ExactRightHandSide {
public:
    static constexpr long kFirstPiBits = 64;

    explicit ExactRightHandSide(const RodPoint& point, long firstPiBits = kFirstPiBits);
    // The centre of a rod behind its chain: T_s itself is bracketed, and so
    // H = 10¹⁰·F(T_s) + the source, F rising; the caller decides first that
    // T_s lies inside the model (surfaceDecided), where F rises.
    explicit ExactRightHandSide(const ExactChainRod& rod, long firstBits = kFirstPiBits);
    explicit ExactRightHandSide(const ChainRod& rod, long firstBits = kFirstPiBits)
        : ExactRightHandSide(exactChainRod(rod), firstBits) {}

    bool exact() const { return exact_; }
    const mpq_class& low() const { return low_; }
    const mpq_class& high() const { return exact_ ? low_ : high_; }
    long piBits() const { return bits_; }

    // decide(H) for the true H. decide must be monotone in H, and its
    // results comparable with ==.
    template <class Decide>
    std::invoke_result_t<Decide&, const mpq_class&> decided(Decide decide) {
        for (;;) {
            auto atLow = decide(low_);
            if (exact_ || decide(high_) == atLow) return atLow;
            narrow();
        }
    }

    // decide(T) for the chain's true T_s (or, with `node`, T_co or T_ci),
    // decide monotone in T.
    template <class Decide>
    std::invoke_result_t<Decide&, const mpq_class&> surfaceDecided(Decide decide, int node = 2) {
        for (;;) {
            auto atLow = decide(chainTemperatures_.low[node]);
            if (decide(chainTemperatures_.high[node]) == atLow) return atLow;
            narrow();
        }
    }
    const ChainBracket& chainTemperatures() const { return chainTemperatures_; }

private:
    void bracket();
    void narrow();
    // H and the chain's temperatures bracketed at bits_ (chain_bracket.cpp);
    // reached through a pointer the chain's constructor sets, so that a
    // program without chains (the page's window) links none of their code.
    friend void bracketChain(ExactRightHandSide& H);
    void (*bracketChain_)(ExactRightHandSide&) = nullptr;

    std::optional<ExactChainRod> chain_;
    ChainBracket chainTemperatures_;
    bool exact_ = true;
    mpq_class surface_;  // 10¹⁰·F(T_s)
    mpq_class source_;   // 10¹⁰·q′·(1 − r²/R²)/s, the source times π
    long bits_ = 0;
    mpq_class low_, high_;
};

// How often a bracket of π was narrowed in this process; for tests.
std::uint64_t piNarrowingCount();

// The double nearest T̂, decided in rationals: none outside the domain,
// unless the caller knows H inside it. `guess` starts the search when given.
std::optional<double> exactTemperatureFor(ExactRightHandSide& H, bool knownInside, double guess);

}  // namespace rodtemp::detail
