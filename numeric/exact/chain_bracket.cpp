// The chain's temperatures between rationals (chain_bracket.hpp).

#include "numeric/exact/chain_bracket.hpp"

#include <utility>

#include "numeric/equation/center_temperature.hpp"
#include "numeric/equation/temperature_polynomial.hpp"
#include "numeric/exact/conductivity_integral.hpp"
#include "numeric/exact/exact_numbers.hpp"
#include "numeric/exact/log_bracket.hpp"
#include "numeric/exact/pi_bracket.hpp"
#include "numeric/exact/rational_path.hpp"
#include "numeric/exact/seed_table.hpp"

namespace rodtemp::detail {

namespace {
struct Interval {
    mpq_class low, high;
};

// x rounded down (up) to a multiple of 2^-bits: a bracket widened so, by
// less than 2^-bits, holds what it held, and its ends stay short, so that
// what follows them (F's polynomial, the root's search) costs little.
mpq_class rounded(const mpq_class& x, long bits, bool up) {
    mpz_class scaled;
    mpz_mul_2exp(scaled.get_mpz_t(), x.get_num_mpz_t(), static_cast<mp_bitcnt_t>(bits));
    (up ? mpz_cdiv_q : mpz_fdiv_q)(scaled.get_mpz_t(), scaled.get_mpz_t(), x.get_den_mpz_t());
    mpq_class out(scaled, mpz_class(1) << bits);
    out.canonicalize();
    return out;
}

// a·b for intervals with b ≥ 0.
Interval timesPositive(const Interval& a, const Interval& b) {
    if (sgn(a.low) >= 0) return {a.low * b.low, a.high * b.high};
    if (sgn(a.high) <= 0) return {a.low * b.high, a.high * b.low};
    return {a.low * b.high, a.high * b.high};
}

// q′/(2π): rational for a volumetric source (q·R²/2), bracketed for a linear one.
Interval halfSourceOverPi(const ExactChainRod& rod, const PiBracket& pi) {
    if (!rod.linearPower) {
        const mpq_class a = rod.q * rod.R * rod.R / 2;
        return {a, a};
    }
    const mpq_class& ql = rod.q;
    Interval a{ql / (2 * pi.high), ql / (2 * pi.low)};
    if (sgn(ql) < 0) std::swap(a.low, a.high);
    return a;
}
}  // namespace

ExactChainRod exactChainRod(const ChainRod& rod) {
    const ChainLayers& c = rod.layers;
    ExactChainRod exact{exactly(rod.q), exactly(rod.R),   rod.linearPower,  exactly(rod.conductivityFactor),
                        c.entry,        exactly(c.T),     exactly(c.hfilm), exactly(c.Rco),
                        exactly(c.Rci), exactly(c.kclad), exactly(c.hgap)};
    if (rod.r != 0) {
        const mpq_class ratio = exactly(rod.r) / exact.R;
        exact.share = 1 - ratio * ratio;
    }
    return exact;
}

ChainBracket chainBracket(const ExactChainRod& c, long bits) {
    const ExactChainRod& rod = c;
    const PiBracket pi = piBracket(bits);
    const Interval a = halfSourceOverPi(rod, pi);
    // The thermal resistances times 2π, from the entry inwards: each layer
    // adds a·resistance to the temperature outside it.
    Interval film{0, 0}, clad{0, 0};
    if (c.entry == ChainEntry::coolant) {
        const mpq_class f = 1 / (c.Rco * c.hfilm);
        film = {f, f};
    }
    if (c.entry != ChainEntry::claddingInside) {
        const LogBracket ln = logBracket(c.Rco / c.Rci, bits);
        clad = {ln.low / c.kclad, ln.high / c.kclad};
    }
    const mpq_class g = 1 / (c.R * c.hgap);
    const Interval gap{g, g};
    ChainBracket out;
    const mpq_class& T = c.T;
    Interval sum{0, 0};
    // The layer outside node n (film, cladding, gap) is crossed when the
    // entry lies outside it: coolant before T_co, T_co before T_ci, T_ci
    // before T_s. Nodes outside the entry hold the entry's temperature.
    for (int node = 0; node < 3; ++node) {
        if (node >= static_cast<int>(c.entry)) {
            const Interval& layer = node == 0 ? film : node == 1 ? clad : gap;
            sum = {sum.low + layer.low, sum.high + layer.high};
        }
        const Interval rise = timesPositive(a, sum);
        // Widened by 2^-bits at most, which the narrowing outgrows; an exact
        // temperature (no π, no logarithm on the way) stays exact, so that
        // an exact tie is decided as one.
        if (rise.low == rise.high) {
            out.low[node] = out.high[node] = T + rise.low;
        } else {
            out.low[node] = rounded(T + rise.low, bits, false);
            out.high[node] = rounded(T + rise.high, bits, true);
        }
    }
    return out;
}

// −1 below −273.15 °C, 1 past T*, 0 inside the model's temperatures; exact.
int sideOfModel(const mpq_class& T) {
    // −273.15 itself, not the double nearest it (which lies above it).
    if (T < mpq_class(-27315, 100)) return -1;
    const Model& m = model();
    if (T <= exactly(m.belowLimit)) return 0;
    if (T >= exactly(m.aboveLimit)) return 1;
    // Between the two doubles around T*, the sign of F′ tells.
    return sgn(scaledSlopeExact(T)) > 0 ? 0 : 1;
}

SourceBracket pelletSourceBracket(const ExactChainRod& rod, long bits) {
    const mpq_class& s = rod.conductivityFactor;
    if (!rod.linearPower) {
        const mpq_class source = polynomial::scale * rod.q * rod.R * rod.R * rod.share / s;
        return {source, source};
    }
    const PiBracket pi = piBracket(bits);
    const mpq_class times = polynomial::scale * rod.q * rod.share / s;
    SourceBracket out{times / pi.high, times / pi.low};
    if (sgn(times) < 0) std::swap(out.low, out.high);
    return out;
}

void bracketChain(ExactRightHandSide& H) {
    H.chainTemperatures_ = chainBracket(*H.chain_, H.bits_);
    const SourceBracket source = pelletSourceBracket(*H.chain_, H.bits_);
    H.low_ = scaledIntegralExact(H.chainTemperatures_.low[2]) + source.low;
    H.high_ = scaledIntegralExact(H.chainTemperatures_.high[2]) + source.high;
}

ExactRightHandSide::ExactRightHandSide(const ExactChainRod& rod, long firstBits)
    : bracketChain_(&bracketChain), chain_(rod), exact_(false), bits_(firstBits) {
    bracket();
}

}  // namespace rodtemp::detail
