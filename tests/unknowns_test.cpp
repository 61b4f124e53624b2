// Every unknown of the model against the independent MPFR reference: the
// double nearest the exact answer, or no answer with the reason, on edge
// cases and random rods, with and without a conductivity factor; the margin
// to melting; and the questions a front end may ask.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "answer/reason_text.hpp"
#include "mpfr_reference.hpp"
#include "numeric/equation/center_temperature.hpp"
#include "numeric/question/unknowns.hpp"

namespace rodtemp {
namespace {

using testing::reference;

// Checks the solver for each quantity of the rod against a reference of higher precision,
// comparing bit patterns rather than tolerances wherever the reference can decide the rounding. A
// case puts its numbers into a Values and marks in a Given which of them count. Random rods are
// solved for the centre first, and that rounded centre then becomes an input to the other
// unknowns. Other tests cover extreme inputs, refusals with their reasons, printed digits, the
// margin to melting and the wording of questions. The reference keeps its latest result between
// calls, so the order of calls matters where its text is read.
Given givenOf(std::initializer_list<Unknown> names) {
    Given given{};
    for (const Unknown u : names) given[indexOf(u)] = true;
    return given;
}
// The arguments are positional. A quantity that the Given leaves unmarked is mostly passed as 0.
Values valuesOf(double q, double ql, double R, double Ts, double Tc) { return {q, ql, R, Ts, Tc}; }

// Comparing bits tells 0.0 from -0.0, which == would not.
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// The answer is the reference's nearest double, to the bit, where 320 bits
// decide it.
void expectNearest(const Solution& answer, const testing::MpfrReference::Value& expected) {
    // A failed ASSERT returns from this helper alone; the calling test goes on. It must come
    // first, because the next check dereferences the value.
    ASSERT_TRUE(answer.value.has_value()) << reasonText(answer.reason);
    // Where the reference cannot decide the rounding, only the presence of an answer is checked.
    if (expected.decided) {
        EXPECT_EQ(bits(*answer.value), bits(expected.nearest)) << *answer.value << " " << expected.nearest;
    }
}

// These sets name the inputs for each unknown. T_s has two of them: q needs R beside it, while ql
// works without a radius because q·R² is already contained in ql/π.
const Given kForQ = givenOf({Unknown::Tc, Unknown::R, Unknown::Ts});
const Given kForQl = givenOf({Unknown::Tc, Unknown::Ts});
const Given kForR = givenOf({Unknown::q, Unknown::Tc, Unknown::Ts});
const Given kForTsFromQ = givenOf({Unknown::q, Unknown::R, Unknown::Tc});
const Given kForTsFromQl = givenOf({Unknown::ql, Unknown::Tc});
const Given kForTc = givenOf({Unknown::q, Unknown::R, Unknown::Ts});

TEST(Unknowns, EveryUnknownOfRandomRodsIsTheNearestDouble) {
    // A fixed seed repeats the same rods on every run with the same standard library; the
    // distributions may draw differently in another one.
    std::mt19937_64 random(19);
    // The exponent is uniform, so q spreads evenly over the decades from 1e6 to about 3.2e9.
    std::uniform_real_distribution<double> exponent(6, 9.5), radius(1e-3, 1e-2), surface(-273.15, 2500), factor(0.5, 2);
    int answered = 0;
    for (int i = 0; i < 1500; ++i) {
        // Declarators are initialized from left to right, so the order of the three draws is
        // fixed. Reordering them would change the rods.
        const double q = std::pow(10.0, exponent(random)), R = radius(random), Ts = surface(random);
        // Even rods use the model's own conductivity and draw no factor, so the random sequence
        // advances differently for odd and even rods.
        const double s = i % 2 == 0 ? 1.0 : factor(random);
        SCOPED_TRACE(::testing::Message() << "q=" << q << " R=" << R << " Ts=" << Ts << " s=" << s);
        const auto root = reference().solve(q, R, Ts, 0, s);
        const Solution Tc = solve(Unknown::Tc, kForTc, valuesOf(q, 0, R, Ts, 0), s);
        // Solver and reference must agree on whether a centre exists at all; a rod with none has
        // nothing to invert.
        ASSERT_EQ(Tc.value.has_value(), root.physical);
        if (!root.physical) continue;
        if (root.nearestDecided) {
            EXPECT_EQ(bits(*Tc.value), bits(root.nearest));
        }
        // The rounded centre is from here on an exact input. The expected q, ql and R are computed
        // from this same double, so they need not equal the values the rod was drawn with.
        const double T = *Tc.value;
        // Heat too weak to move the centre by one double leaves no temperature difference to
        // invert.
        if (T == Ts) continue;
        ++answered;
        expectNearest(solve(Unknown::q, kForQ, valuesOf(0, 0, R, Ts, T), s), reference().powerDensity(T, R, Ts, s));
        expectNearest(solve(Unknown::ql, kForQl, valuesOf(0, 0, 0, Ts, T), s), reference().linearPower(T, Ts, s));
        expectNearest(solve(Unknown::R, kForR, valuesOf(q, 0, 0, Ts, T), s), reference().radius(q, T, Ts, s));
        // T_s back from T_c: the root of F(T_s) = F(T_c) − q·R²/s.
        const auto surfaceRoot = reference().solve(-q, R, T, 0, s);
        // Negating q and taking the centre as the surface turns the reference's centre solve into
        // a solve for T_s. Whether a surface exists is compared, not assumed.
        const Solution back = solve(Unknown::Ts, kForTsFromQ, valuesOf(q, 0, R, 0, T), s);
        ASSERT_EQ(back.value.has_value(), surfaceRoot.physical);
        if (surfaceRoot.physical && surfaceRoot.nearestDecided) {
            EXPECT_EQ(bits(*back.value), bits(surfaceRoot.nearest));
        }
        // Shifting the exponent by 4 gives about 1e2 to 3.2e5 W/m. This power is drawn apart from
        // the rod's q, so a surface that would produce T may not exist, and the refusal is tested
        // too.
        const double ql = std::pow(10.0, exponent(random) - 4);
        // The radius 1 is arbitrary: the solver's question on the next line marks no radius.
        const auto linearRoot = reference().solveLinear(-ql, 1, T, 0, s);
        const Solution linearBack = solve(Unknown::Ts, kForTsFromQl, valuesOf(0, ql, 0, 0, T), s);
        ASSERT_EQ(linearBack.value.has_value(), linearRoot.physical);
        if (linearRoot.physical && linearRoot.nearestDecided) {
            EXPECT_EQ(bits(*linearBack.value), bits(linearRoot.nearest));
        }
    }
    // Rods are skipped above, so this keeps the test from passing on too few of them: more than
    // 1000 of the 1500 must reach the inverse checks.
    EXPECT_GT(answered, 1000);
}

// Where the double-double chain cannot prove the rounding, or leaves its
// range, the exact path answers: centre and surface one ulp apart, radii
// and powers near the ends of the doubles, factors far from 1.
TEST(Unknowns, EdgesOfTheChainAgreeWithTheReference) {
    const double Ts = 400, Tc = 1500;
    const double hottest = hottestSurfaceTemperature();
    struct Case {
        double Tc, R, Ts, s;
    };
    // With ΔF = F(Tc) − F(Ts), q is s·ΔF/R². From 400 to 2840 ΔF is about 92620/π ≈ 29500, and to
    // 1500 it is less. So R = 1e-150 keeps q below 3e304, still a double, while R = 1e-300 would
    // need a number near 1e604.
    const Case cases[] = {
        {std::nextafter(Ts, 1e9), 0.004, Ts, 1},  // D of one ulp
        {std::nextafter(Ts, 0), 0.004, Ts, 1},
        {Tc, 1e-300, Ts, 1},  // q overflows: no answer
        {Tc, 1e300, Ts, 1},   // q underflows to a subnormal
        {Tc, 1e-150, Ts, 1},
        {Tc, 0.004, Ts, 1e-300},
        {Tc, 0.004, Ts, 1e300},
        {hottest, 0.004, -273.15, 1},
        {-273.15, 0.004, hottest, 1},
        {2840, 0.004, 400, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Tc=" << c.Tc << " R=" << c.R << " Ts=" << c.Ts << " s=" << c.s);
        const auto q = reference().powerDensity(c.Tc, c.R, c.Ts, c.s);
        const Solution found = solve(Unknown::q, kForQ, valuesOf(0, 0, c.R, c.Ts, c.Tc), c.s);
        // An infinite nearest double means that the answer overflows, and the solver has to refuse
        // with that reason instead of returning infinity.
        if (std::isinf(q.nearest)) {
            EXPECT_EQ(found.reason, NoSolutionReason::answerTooLarge);
        } else {
            expectNearest(found, q);
        }
        const auto ql = reference().linearPower(c.Tc, c.Ts, c.s);
        if (std::isfinite(ql.nearest))
            expectNearest(solve(Unknown::ql, kForQl, valuesOf(0, 0, 0, c.Ts, c.Tc), c.s), ql);
        // R is √(s·ΔF/q), so a tiny q strains the other end. With s = 1e300 and q = 5e-324, the
        // smallest positive double, R would be above 1e313 and the refusal is expected; with s = 1
        // it stays near 1e163.
        for (const double q : {1e8, 1e-300, 1e300, 5e-324}) {
            // R² is positive, so q must carry the sign of Tc − Ts; with the other sign no radius
            // exists.
            const double signedQ = c.Tc > c.Ts ? q : -q;
            const auto R = reference().radius(signedQ, c.Tc, c.Ts, c.s);
            const Solution radius = solve(Unknown::R, kForR, valuesOf(signedQ, 0, 0, c.Ts, c.Tc), c.s);
            if (std::isinf(R.nearest)) {
                EXPECT_EQ(radius.reason, NoSolutionReason::answerTooLarge);
            } else {
                expectNearest(radius, R);
            }
        }
    }
}

TEST(Unknowns, FifteenDigitsAreTheExactAnswersRounded) {
    std::mt19937_64 random(15);
    std::uniform_real_distribution<double> exponent(6, 9.5), radius(1e-3, 1e-2), surface(0, 2000), factor(0.5, 2);
    for (int i = 0; i < 300; ++i) {
        const double q = std::pow(10.0, exponent(random)), R = radius(random), Ts = surface(random);
        const double s = i % 2 ? 1.0 : factor(random);
        const std::optional<double> Tc = exactTemperature({q, R, Ts, 0, false, s});
        if (!Tc || *Tc == Ts) continue;
        // One set of values serves all three questions, including the quantity being sought. The
        // Given passed along decides which entries are inputs.
        const Values values = valuesOf(q, 0, R, Ts, *Tc);
        for (const auto& [find, given] : {std::pair{Unknown::q, kForQ}, {Unknown::ql, kForQl}, {Unknown::R, kForR}}) {
            const Solution answer = solve(find, given, values, s);
            ASSERT_TRUE(answer.value);
            const Decimal digits = answerDigits(find, given, values, *answer.value, 15, s);
            // The results of these three calls are dropped on purpose: lastText15 below returns
            // the text of the reference's latest computation. Exactly one of them runs for each
            // question, and no other call to the reference may come between it and the comparison.
            if (find == Unknown::q) reference().powerDensity(*Tc, R, Ts, s);
            if (find == Unknown::ql) reference().linearPower(*Tc, Ts, s);
            if (find == Unknown::R) reference().radius(q, *Tc, Ts, s);
            EXPECT_EQ(testing::scientific15(digits), reference().lastText15()) << nameOf(find);
        }
    }
}

TEST(Unknowns, NoAnswerAndItsReason) {
    struct Case {
        Unknown find;
        Given given;
        Values values;
        double s;
        NoSolutionReason reason;
    };
    const double nan = std::nan("");
    // Neighbouring rows separate similar reasons. A zero radius with unequal temperatures is an
    // error, but with equal ones every q fits, since q·0 = 0. The last row depends on its factor:
    // q·R² = 4e8·0.004² = 6400 is a moderate rise in F, and dividing by 0.1 makes it 64000, which
    // drives the centre out of range.
    const Case cases[] = {
        {Unknown::q, kForQ, valuesOf(0, 0, 0.004, 400, -300), 1, NoSolutionReason::givenCentreBelowAbsoluteZero},
        {Unknown::q, kForQ, valuesOf(0, 0, 0.004, 400, 6000), 1, NoSolutionReason::givenCentreBeyondConductor},
        {Unknown::q, kForQ, valuesOf(0, 0, 0.004, -300, 400), 1, NoSolutionReason::surfaceBelowAbsoluteZero},
        {Unknown::q, kForQ, valuesOf(0, 0, -0.004, 400, 500), 1, NoSolutionReason::negativeRadius},
        {Unknown::q, kForQ, valuesOf(0, 0, 0, 400, 500), 1, NoSolutionReason::zeroRadius},
        {Unknown::q, kForQ, valuesOf(0, 0, 0, 400, 400), 1, NoSolutionReason::anyValueFits},
        {Unknown::q, kForQ, valuesOf(0, 0, nan, 400, 500), 1, NoSolutionReason::notFinite},
        {Unknown::q, kForQ, valuesOf(0, 0, 0.004, 400, 500), 0, NoSolutionReason::nonPositiveFactor},
        {Unknown::q, kForQ, valuesOf(0, 0, 0.004, 400, 500), -1, NoSolutionReason::nonPositiveFactor},
        {Unknown::q, kForQ, valuesOf(0, 0, 0.004, 400, 500), HUGE_VAL, NoSolutionReason::notFinite},
        {Unknown::R, kForR, valuesOf(0, 0, 0, 400, 500), 1, NoSolutionReason::zeroPower},
        {Unknown::R, kForR, valuesOf(0, 0, 0, 400, 400), 1, NoSolutionReason::anyValueFits},
        {Unknown::R, kForR, valuesOf(-1e8, 0, 0, 400, 500), 1, NoSolutionReason::oppositeSigns},
        {Unknown::R, kForR, valuesOf(1e8, 0, 0, 500, 400), 1, NoSolutionReason::oppositeSigns},
        {Unknown::R, kForR, valuesOf(5e-324, 0, 0, 400, 4000), 1e300, NoSolutionReason::answerTooLarge},
        {Unknown::Ts, kForTsFromQ, valuesOf(1e10, 0, 0.004, 0, 500), 1,
         NoSolutionReason::surfaceWouldBeBelowAbsoluteZero},
        {Unknown::Ts, kForTsFromQ, valuesOf(-1e10, 0, 0.004, 0, 500), 1,
         NoSolutionReason::surfaceWouldBeBeyondConductor},
        {Unknown::Ts, kForTsFromQ, valuesOf(1e8, 0, 0.004, 0, 6000), 1, NoSolutionReason::givenCentreBeyondConductor},
        {Unknown::Tc, kForTc, valuesOf(1e12, 0, 0.004, 400, 0), 1, NoSolutionReason::centreBeyondConductor},
        {Unknown::Tc, kForTc, valuesOf(4e8, 0, 0.004, 400, 0), 0.1, NoSolutionReason::centreBeyondConductor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << nameOf(c.find) << " s=" << c.s << " expected " << reasonText(c.reason));
        const Solution answer = solve(c.find, c.given, c.values, c.s);
        EXPECT_FALSE(answer.value.has_value());
        EXPECT_EQ(answer.reason, c.reason) << reasonText(answer.reason);
        Question question;
        question.find = c.find;
        question.given = c.given;
        question.values = c.values;
        question.settings.conductivityFactor = c.s;
        // The message is built from the question and the reason alone; no value is set.
        Answer none;
        none.reason = answer.reason;
        const std::string message = noAnswerText(question, none);
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix. The prefix has 22 characters, so the size check below demands more than 18
        // of explanation.
        EXPECT_EQ(message.rfind("no physical solution: ", 0), 0u) << message;
        EXPECT_GT(message.size(), 40u) << message;
    }
    // Tc = Ts: no source, no radius needed; the answers are exact zeros.
    EXPECT_EQ(solve(Unknown::q, kForQ, valuesOf(0, 0, 0.004, 400, 400)).value, 0.0);
    // An empty optional never equals 0.0, so these comparisons also prove that an answer is
    // present.
    EXPECT_EQ(solve(Unknown::ql, kForQl, valuesOf(0, 0, 0, 400, 400)).value, 0.0);
    EXPECT_EQ(solve(Unknown::R, kForR, valuesOf(1e8, 0, 0, 400, 400)).value, 0.0);
}

TEST(Unknowns, PowerToMeltIsFreeOfTheRadiusAndMatchesTheCentre) {
    // π·(F(2840) − F(400)): 92.62 kW/m.
    const std::optional<double> melting = meltingLinearPower(400, kMeltingPointCelsius);
    ASSERT_TRUE(melting);
    // A plain check of the magnitude in W/m; the next line checks the same value to the bit.
    EXPECT_NEAR(*melting, 92620, 10);
    EXPECT_EQ(bits(*melting), bits(reference().linearPower(kMeltingPointCelsius, 400, 1).nearest));
    // Its centre is the melting point, whatever the radius, to the rounding of
    // q′: within an ulp of 2840.
    for (const double R : {1e-6, 0.0041, 1.0}) {
        const std::optional<double> Tc = centerTemperatureFromLinearPower(*melting, R, 400);
        ASSERT_TRUE(Tc);
        // Doubles near 2840 lie 2⁻⁴¹ ≈ 4.5e-13 apart, so the bound of two spacings is about
        // 9.1e-13 °C.
        EXPECT_LE(std::fabs(*Tc - kMeltingPointCelsius), 2 * (std::nextafter(2840.0, 1e9) - 2840.0));
    }
    // A lower conductivity melts at less power, in proportion.
    EXPECT_EQ(bits(*meltingLinearPower(400, kMeltingPointCelsius, 0.9)),
              bits(reference().linearPower(kMeltingPointCelsius, 400, 0.9).nearest));
    // A melting point outside the conductivity's range gives no power rather than an extrapolated
    // one.
    EXPECT_FALSE(meltingLinearPower(400, 6000));
}

TEST(Unknowns, RoundTripsHoldWithinTheRounding) {
    // q from T_c, then T_c from that q: q is off its exact value by half an
    // ulp at most, which moves the root by that times R²/(s·F′), F′ at its
    // smallest over the span (F′ falls to 1675 °C, then rises).
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(6, 9.3), radius(1e-3, 1e-2), surface(0, 1500);
    for (int i = 0; i < 500; ++i) {
        const double q = std::pow(10.0, exponent(random)), R = radius(random), Ts = surface(random);
        const std::optional<double> Tc = centerTemperature(q, R, Ts);
        if (!Tc || *Tc == Ts) continue;
        const std::optional<double> back = solve(Unknown::q, kForQ, valuesOf(0, 0, R, Ts, *Tc)).value;
        ASSERT_TRUE(back);
        const std::optional<double> again = centerTemperature(*back, R, Ts);
        ASSERT_TRUE(again);
        // The smallest slope gives the largest shift in temperature, so the bound holds over the
        // whole span. The ends suffice unless the span contains the minimum at 1675, which the
        // next line adds.
        double slope = std::min(conductivityIntegralSlope(Ts), conductivityIntegralSlope(*Tc));
        if (Ts < 1675 && *Tc > 1675) slope = std::min(slope, conductivityIntegralSlope(1675));
        // Half the gap to the next double bounds the error of q. For q = 1e8 and R = 0.005 it is
        // 7.45e-9, which times R² gives about 1.9e-13, still to be divided by the slope.
        const double moved = (std::nextafter(*back, 1e300) - *back) / 2 * R * R / slope;
        // The factor 1.01 leaves room for the bound's own rounding, and the added spacing of
        // doubles at T_c covers the rounding of the second root.
        EXPECT_LE(std::fabs(*again - *Tc), moved * 1.01 + (std::nextafter(*Tc, 1e9) - *Tc))
            << q << " " << R << " " << Ts;
    }
}

TEST(Unknowns, MarginToMeltingIsTheExactMarginRounded) {
    // When linear is true, q holds a linear power in W/m rather than a power density.
    struct Case {
        double q, R, Ts, s;
        bool linear;
    };
    std::vector<Case> cases = {
        {4e8, 0.0041, 400, 1, false}, {1e8, 0.005, 300, 1, false}, {25000, 0.0041, 400, 1, true}};
    // Rods whose centre lies a hair from the melting point: the margin is
    // far smaller than the root, and its digits come from T̂ itself.
    const double ql = *meltingLinearPower(400, kMeltingPointCelsius);
    for (const double R : {0.0041, 0.006}) {
        // Rounding in this quotient puts the centre close to the melting point without landing
        // exactly on it, and the next double below shifts it slightly again.
        const double q = ql / (M_PI * R * R);
        cases.push_back({q, R, 400, 1, false});
        cases.push_back({std::nextafter(q, 0), R, 400, 1, false});
    }
    cases.push_back({ql, 0.0041, 400, 1, true});
    // The double above ql exceeds the exact melting power, so this centre lies just past the
    // melting point and its margin is a tiny negative number.
    cases.push_back({std::nextafter(ql, 1e9), 0.0041, 400, 1, true});
    cases.push_back({5e8, 0.0045, 500, 0.9, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "q=" << c.q << " R=" << c.R << " Ts=" << c.Ts << " s=" << c.s);
        const RodPoint rod{c.q, c.R, c.Ts, 0, c.linear, c.s};
        const std::optional<double> Tc = exactTemperature(rod);
        ASSERT_TRUE(Tc);
        const auto root =
            c.linear ? reference().solveLinear(c.q, c.R, c.Ts, 0, c.s) : reference().solve(c.q, c.R, c.Ts, 0, c.s);
        const auto expected = reference().marginOf(root, kMeltingPointCelsius);
        // The rod is passed along with the centre because Tc alone is not enough: it may be off by
        // half a spacing, about 2.3e-13 near 2840, which is as large as the margin itself in the
        // closest rows.
        const Margin margin = marginOfFoundCentre(rod, *Tc, kMeltingPointCelsius);
        if (expected.decided) {
            EXPECT_EQ(bits(margin.toMelting), bits(expected.nearest)) << margin.toMelting;
        }
        // The share compares the rise of F to the centre with its rise to melting. For the row of
        // 25000 W/m it is about 25000/92620 ≈ 0.27.
        const auto share = reference().shareOf(c.q, c.R, c.Ts, c.s, c.linear, kMeltingPointCelsius);
        ASSERT_TRUE(margin.share);
        if (share.decided) {
            EXPECT_EQ(bits(*margin.share), bits(share.nearest));
        }
    }
    // A given centre: the margin is a difference of doubles, the share free
    // of the factor.
    const Margin given = marginOfGivenCentre(1500, 400, kMeltingPointCelsius, 0.8);
    // 2840 − 1500 is exact in doubles, so plain equality is right here.
    EXPECT_EQ(given.toMelting, 1340);
    ASSERT_TRUE(given.share);
    // F in double is within ~1e-15 of F's largest term, far inside 1e-12.
    const double F400 = conductivityIntegral(400);
    // The factor 0.8 is missing from the expected value because it scales numerator and
    // denominator alike and cancels.
    EXPECT_NEAR(*given.share, (conductivityIntegral(1500) - F400) / (conductivityIntegral(2840) - F400), 1e-12);
    // With the surface already at the melting point the denominator is zero, so there is no share.
    EXPECT_FALSE(marginOfGivenCentre(1500, 2840, 2840).share);
}

TEST(Unknowns, ConductivityAndItsIntegral) {
    for (const double T : {-273.15, 0.0, 400.0, 1675.0, 2840.0, 5000.0, 1e-300}) {
        EXPECT_EQ(bits(conductivity(T)), bits(reference().conductivity(T).nearest)) << T;
        EXPECT_EQ(bits(conductivityIntegralAt(T)), bits(reference().integralAt(T).nearest)) << T;
    }
    EXPECT_NEAR(conductivity(0), 8.706, 1e-12);
    // Temperatures outside the conductivity's range, and inputs that are not finite, come back as
    // NaN, so a caller has to test the result.
    for (const double T : {-274.0, 5005.0, std::nan(""), HUGE_VAL}) {
        EXPECT_TRUE(std::isnan(conductivity(T))) << T;
        EXPECT_TRUE(std::isnan(conductivityIntegralAt(T))) << T;
    }
}

TEST(Unknowns, QuestionsSayWhatTheyNeed) {
    using enum Unknown;
    struct Case {
        // An initializer_list only refers to its elements. They live as long as the array below
        // because its rows are built in place from braces; rows copied into a vector would be left
        // dangling.
        std::initializer_list<Unknown> given;
        std::optional<Unknown> implied;  // none: an error naming what is wrong
        const char* errorHas;
    };
    // Adding R to Tc and Ts changes the implied unknown from ql to q, whereas adding it to ql and
    // Ts changes nothing.
    const Case cases[] = {
        {{q, R, Ts}, Tc, ""},
        {{ql, Ts}, Tc, ""},
        {{ql, R, Ts}, Tc, ""},
        {{Tc, Ts}, ql, ""},
        {{Tc, R, Ts}, q, ""},
        {{q, Tc, Ts}, R, ""},
        {{q, R, Tc}, Ts, ""},
        {{ql, Tc}, Ts, ""},
        {{q, R}, std::nullopt, "determine no single unknown"},
        {{q, ql, R, Ts}, std::nullopt, "not both"},
        {{q, R, Ts, Tc}, std::nullopt, "determine no single unknown"},
    };
    for (const Case& c : cases) {
        std::optional<QuestionProblem> problem;
        const std::optional<Unknown> implied = impliedUnknown(givenOf(c.given), problem);
        const std::string error = problem ? problemText(*problem) : "";
        EXPECT_EQ(implied, c.implied) << error;
        // An empty errorHas is found in any text, so the rows that succeed are decided by the
        // implied unknown above.
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    }
    struct Asked {
        Unknown find;
        std::initializer_list<Unknown> given;
        const char* errorHas;  // "" when accepted
    };
    // Here the unknown is named, so the rules are stricter than when it is implied: Tc, Ts and R
    // together imply q, but asking for ql with them is refused because R would go unused.
    const Asked asked[] = {
        {ql, {Tc, Ts}, ""},
        {Ts, {q, R, Tc}, ""},
        {ql, {Tc}, "to find ql, give Tc and Ts; Ts is missing"},
        {q, {Tc, Ts}, "R is missing"},
        {Tc, {q, Ts}, "to find Tc, give q, R and Ts (or ql and Ts, R then optional); R is missing"},
        {Tc, {q, R, Ts, Tc}, "Tc is the unknown"},
        {Tc, {q, ql, R, Ts}, "not both"},
        {ql, {Tc, Ts, R}, "R is not used to find ql"},
        {R, {ql, Tc, Ts}, "R cannot be found from ql"},
        {q, {Tc, R, Ts, ql}, "not used"},
    };
    for (const Asked& a : asked) {
        const std::optional<QuestionProblem> problem = questionError(a.find, givenOf(a.given));
        const std::string error = problem ? problemText(*problem) : "";
        // An accepted question must produce no error text at all, which a search for an empty
        // string could not show.
        if (*a.errorHas == '\0') {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(a.errorHas), std::string::npos) << error;
        }
    }
    // Names match by exact case.
    EXPECT_EQ(quantityNamed("ql"), ql);
    EXPECT_FALSE(quantityNamed("QL"));
}

}  // namespace
}  // namespace rodtemp
