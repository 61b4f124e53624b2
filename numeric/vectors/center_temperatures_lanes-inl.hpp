// The lane arithmetic of the vector path (center_temperatures_simd.cpp),
// for each instruction set it is compiled for: the double-double steps, the
// exact product's error with and without the instruction, the residual in
// compensated Horner, the seed's coefficients, the division by a
// conductivity factor, the Newton step and the signs at the midpoints around
// its result, each the scalar path's operations in its order. Included inside the per-target
// namespace, once for each target (Highway's -inl header idiom), so it has
// no include guard of the usual kind.

#if defined(RODTEMP_CENTER_TEMPERATURES_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RODTEMP_CENTER_TEMPERATURES_LANES_INL_H_
#undef RODTEMP_CENTER_TEMPERATURES_LANES_INL_H_
#else
#define RODTEMP_CENTER_TEMPERATURES_LANES_INL_H_
#endif

// A lane's double-double.
struct DD {
    V hi;
    V lo;
};

// std::min and std::max as the scalar path calls them, NaNs and signed
// zeros included: min(a, b) is b < a ? b : a, max(a, b) is a < b ? b : a.
// On x86, minpd(x, y) is x < y ? x : y and maxpd(x, y) is x > y ? x : y,
// NaNs and zeros included, which Highway's Min and Max are: one instruction
// with the operands swapped, where the comparison and the blend are two.
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_SSSE3
HWY_INLINE V MinAsStd(V a, V b) { return hn::Min(b, a); }
HWY_INLINE V MaxAsStd(V a, V b) { return hn::Max(b, a); }
#else
HWY_INLINE V MinAsStd(V a, V b) { return hn::IfThenElse(hn::Lt(b, a), b, a); }
HWY_INLINE V MaxAsStd(V a, V b) { return hn::IfThenElse(hn::Lt(a, b), b, a); }
#endif

// std::isfinite and std::isinf by |x| against ∞: two instructions where
// Highway's IsFinite takes four of integer shifts and compares on AVX2.
HWY_INLINE M Finite(D d, V x) { return hn::Lt(hn::Abs(x), hn::Set(d, std::numeric_limits<double>::infinity())); }
HWY_INLINE M Infinite(D d, V x) { return hn::Eq(hn::Abs(x), hn::Set(d, std::numeric_limits<double>::infinity())); }

// fma(a, b, −p), p = RN(a·b): the product's rounding error. With the
// instruction, the instruction. Without it (SSE4, SSSE3, the portable
// targets, where Highway's MulAdd is a product and a sum rounded apart),
// Dekker's product of Veltkamp's halves under the conditions
// fused_multiply_add.hpp states for it: |p| within [2^-900, 2^1000] and no
// NaN, or a zero operand, for which fma gives +0. A lane outside them is
// cleared from `exact` and goes to the scalar path.
HWY_INLINE V ProductError(D d, V a, V b, V p, M& exact) {
#if HWY_NATIVE_FMA
    (void)d;
    (void)exact;
    // fma(a, b, −p) as the one instruction a·b − p: GCC does not fold
    // the negation into it.
    return hn::MulSub(a, b, p);
#else
    const V splitter = hn::Set(d, split::kSplitter);
    const V ca = splitter * a;
    const V ah = ca - (ca - a);
    const V al = a - ah;
    const V cb = splitter * b;
    const V bh = cb - (cb - b);
    const V bl = b - bh;
    const V error = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    const V magnitude = hn::Abs(p);
    const M inRange =
        hn::And(hn::Ge(magnitude, hn::Set(d, split::kLowest)), hn::Le(magnitude, hn::Set(d, split::kHighest)));
    const M zeroOperand = hn::Or(hn::Eq(a, hn::Zero(d)), hn::Eq(b, hn::Zero(d)));
    exact = hn::And(exact, hn::Or(hn::AndNot(hn::IsNaN(error), inRange), zeroOperand));
    return hn::IfThenZeroElse(zeroOperand, error);
#endif
}

HWY_INLINE DD TwoProd(D d, V a, V b, M& exact) {
    const V p = a * b;
    return {p, ProductError(d, a, b, p, exact)};
}

HWY_INLINE DD TwoSum(V a, V b) {
    const V s = a + b;
    const V bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

HWY_INLINE DD FastTwoSum(V a, V b) {
    const V s = a + b;
    return {s, b - (s - a)};
}

// x + y for two double-doubles (add).
HWY_INLINE DD Add(D, DD x, DD y) {
    const DD s = TwoSum(x.hi, y.hi);
    return FastTwoSum(s.hi, s.lo + (x.lo + y.lo));
}

// scaledIntegralDoubleDoubleInDomain: compensated Horner with Fast2Sum.
HWY_INLINE DD ScaledIntegral(D d, V x, M& exact) {
    DD p = TwoProd(d, hn::Set(d, poly::a10), x, exact);
    DD s = FastTwoSum(hn::Set(d, poly::b10), p.hi);
    V lo = p.lo + s.lo;
    p = TwoProd(d, s.hi, x, exact);
    s = FastTwoSum(hn::Set(d, poly::c10), p.hi);
    lo = lo * x + (p.lo + s.lo);
    p = TwoProd(d, s.hi, x, exact);
    s = FastTwoSum(hn::Set(d, poly::d10), p.hi);
    lo = lo * x + (p.lo + s.lo);
    p = TwoProd(d, s.hi, x, exact);
    return {p.hi, lo * x + p.lo};
}

// scaledSlopeDouble.
HWY_INLINE V ScaledSlope(D d, V x) {
    return ((hn::Set(d, 4 * poly::a10) * x + hn::Set(d, 3 * poly::b10)) * x + hn::Set(d, 2 * poly::c10)) * x +
           hn::Set(d, poly::d10);
}

// The coefficients c[0..5] of each lane's entry, `first` the index of its
// c[0] in `table`. With four lanes (AVX2) or two (SSE4, SSSE3) the entries'
// rows are loaded in pairs of doubles and transposed by interleaving, where
// six gathers of four took a fifth of a vector's cycles on Zen 3 (llvm-mca);
// SSE4 has no gather, and Highway's stands in for it with a store and a
// load per double. With eight lanes (AVX-512) and one, the gather.
HWY_INLINE void SeedCoefficients(D d, const double* table, hn::Vec<hn::RebindToSigned<D>> first,
                                 V (&c)[kSeedDegree + 1]) {
    const hn::RebindToSigned<D> di;
#if HWY_TARGET != HWY_SCALAR && (HWY_MAX_BYTES == 32 || HWY_MAX_BYTES == 16)
    static_assert(kSeedDegree % 2 == 1, "the coefficients are loaded in pairs");
    HWY_ALIGN std::int64_t at[HWY_MAX_BYTES / sizeof(double)];
    hn::Store(first, di, at);
    for (int k = 0; k < kSeedDegree; k += 2) {
        // x holds rows 0 and 2 (or row 0), y rows 1 and 3 (or row 1):
        // [a_k, a_k+1 | c_k, c_k+1] and [b_k, b_k+1 | d_k, d_k+1].
#if HWY_MAX_BYTES == 32
        const hn::Half<D> dh;
        const V x = hn::Combine(d, hn::LoadU(dh, table + at[2] + k), hn::LoadU(dh, table + at[0] + k));
        const V y = hn::Combine(d, hn::LoadU(dh, table + at[3] + k), hn::LoadU(dh, table + at[1] + k));
#else
        const V x = hn::LoadU(d, table + at[0] + k);
        const V y = hn::LoadU(d, table + at[1] + k);
#endif
        c[k] = hn::InterleaveLower(d, x, y);
        c[k + 1] = hn::InterleaveUpper(d, x, y);
    }
#else
    for (int k = 0; k <= kSeedDegree; ++k) c[k] = hn::GatherIndex(d, table, hn::Add(first, hn::Set(di, k)));
#endif
}

// seedFor, the table's coefficients gathered.
HWY_INLINE V Seed(D d, const Model& m, V w) {
    const hn::RebindToSigned<D> di;
    const V far = MinAsStd(w * hn::Set(d, kSeedFarScale) + hn::Set(d, 1.0), hn::Set(d, double{kSeedEntries - 1}));
    const M isFar = hn::Ge(w, hn::Set(d, kSeedSplit));
    // Near F* (above about 4470 °C) by √w; the square root, slow in
    // vectors, only when a lane needs it.
    V v = far;
    if (!hn::AllTrue(d, isFar)) {
        v = hn::IfThenElse(isFar, far, hn::Sqrt(MaxAsStd(hn::Zero(d), w)) * hn::Set(d, m.seedNearScale));
    }
    const V round = hn::Set(d, kSeedRound);
    const V rounded = v + round;
    const V u = v - (rounded - round);
    // The entry is the low 32 bits of `rounded`; each entry is one cache
    // line of doubles.
    static_assert(sizeof(Model::SeedQuintic) == 8 * sizeof(double));
    const auto entry = hn::And(hn::BitCast(di, rounded), hn::Set(di, std::int64_t{0xffffffff}));
    const auto first = hn::ShiftLeft<3>(entry);
    const double* table = &m.seed[0].c[0];
    V c[kSeedDegree + 1];
    SeedCoefficients(d, table, first, c);
    const V u2 = u * u;
    return ((c[0] + c[1] * u) + u2 * (c[2] + c[3] * u)) + (u2 * u2) * (c[4] + c[5] * u);
}

HWY_INLINE V Clamped(D d, const Model& m, V x) {
    return MinAsStd(MaxAsStd(x, hn::Set(d, m.lowestKeyBelow)), hn::Set(d, m.aboveLimit));
}

// The residual at t (residualAt), what signBound and provenSigns read of it.
struct Residual {
    V hi;
    V lo;
    V error;
    V slope;
};

HWY_INLINE V SignBound(D d, const Residual& g, V reach, V error) {
    const V delta = reach * hn::Set(d, 1 + kStepLowPartBound) + error;
    const V slope = hn::Abs(g.slope);
    return g.error + delta * (hn::Set(d, kMaxSlopeError) + delta * hn::Set(d, kHalfCurvatureBound)) + error * slope +
           (hn::Abs(g.hi) + delta * slope + hn::Abs(g.lo)) * hn::Set(d, kSignEvaluationError);
}

// G at t + step, step a double (its low part 0), as provenSigns sums it.
HWY_INLINE V SignValue(D d, const Residual& g, V step) {
    return (g.hi + step * g.slope) + (g.lo + hn::Zero(d) * g.slope);
}

// perConductivityFactor for the lanes whose factor s is not 1: the source's
// high part divided, its remainder exact (one fused multiply-add, or
// Dekker's product and two exact subtractions where there is none: the
// product lies within 2u of the high part, so their difference is exact by
// Sterbenz, and the remainder of a division is a double), the low part
// with the remainder divided, and the bound's share of the division
// (kFactorDivisionRelativeError) added to the slack.
HWY_INLINE void PerConductivityFactor(D d, V s, DD& source, V& magnitude, V& slack, M& exact) {
    const M divided = hn::Ne(s, hn::Set(d, 1.0));
    const V hi = source.hi / s;
#if HWY_NATIVE_FMA
    const V rest = hn::NegMulAdd(hi, s, source.hi);
#else
    const DD product = TwoProd(d, hi, s, exact);
    const V rest = (source.hi - product.hi) - product.lo;
#endif
    const V lo = (rest + source.lo) / s;
    const V perFactor = magnitude / s;
    const V perFactorSlack = slack / s + hn::Set(d, kFactorDivisionRelativeError) * perFactor;
    source = {hn::IfThenElse(divided, hi, source.hi), hn::IfThenElse(divided, lo, source.lo)};
    magnitude = hn::IfThenElse(divided, perFactor, magnitude);
    slack = hn::IfThenElse(divided, perFactorSlack, slack);
}

// residualAt at t and one Newton step from it, with the bound for steps up
// to the capped reach (as in fastTemperature): what the proof of the step's
// rounding reads. `exact` keeps the lanes of `active` whose products were
// exact and whose next is not tiny (a tiny root is the exact path's).
struct Step {
    Residual g;
    V next;
    V reachCap;
    V capBound;
    M exact;
};

HWY_INLINE Step NewtonStep(D d, const Model& m, DD rhs, V rhsError, V t, M active) {
    const hn::RebindToUnsigned<D> du;
    M exact = active;
    const DD Ft = ScaledIntegral(d, t, exact);
    const DD s = TwoSum(Ft.hi, hn::Neg(rhs.hi));
    const Residual g{s.hi, s.lo + (Ft.lo - rhs.lo), rhsError + hn::Set(d, kRelativeBound * kMaxIntegralMagnitude),
                     ScaledSlope(d, t)};
    const V inverseSlope = hn::Set(d, 1.0) / g.slope;
    const V binade = hn::BitCast(d, hn::And(hn::BitCast(du, t), hn::Set(du, kExponentBits)));
    const V reachCap = MinAsStd(hn::Set(d, kReachCap), binade * hn::Set(d, kReachCapPerBinade));
    const V capBound = SignBound(d, g, reachCap, reachCap * hn::Set(d, kStepRelativeError));
    V next = t - (g.hi + g.lo) * inverseSlope;
    next = hn::IfThenElse(Finite(d, next), Clamped(d, m, next), t);
    exact = hn::And(exact, hn::Ge(hn::Abs(next), hn::Set(d, kTiny)));
    return {g, next, reachCap, capBound, exact};
}

// G at the midpoints around next: stepsToMidpoints where next lies in t's
// binade, away from its start, and the step within it (`inBinade`), where
// the steps are doubles; and which midpoints lie beyond T*, above T̂.
struct Midpoints {
    V lowerValue;
    V upperValue;
    V largerStep;
    M lowerBeyondLimit;
    M upperBeyondLimit;
    M inBinade;
};

HWY_INLINE Midpoints MidpointsAround(D d, const Model& m, const Step& st, V t) {
    const hn::RebindToUnsigned<D> du;
    const V next = st.next;
    const V aboveLimit = hn::Set(d, m.aboveLimit);
    M upperBeyondLimit = hn::Ge(next, aboveLimit);
    if (!m.limitMidpointBelowLimit) upperBeyondLimit = hn::Or(upperBeyondLimit, hn::Eq(next, hn::Set(d, m.belowLimit)));
    const M lowerBeyondLimit = m.limitMidpointBelowLimit ? hn::FirstN(d, 0) : hn::Ge(next, aboveLimit);
    const V binade = hn::BitCast(d, hn::And(hn::BitCast(du, t), hn::Set(du, kExponentBits)));
    const V step = next - t;
    const V nextMagnitude = hn::Abs(next);
    const M inBinade = hn::And(hn::And(hn::Gt(nextMagnitude, binade), hn::Lt(nextMagnitude, binade + binade)),
                               hn::Lt(hn::Abs(step), binade));
    const V half = binade * hn::Set(d, kHalfGapPerBinade);
    const V toLower = step - half;
    const V toUpper = step + half;
    return {SignValue(d, st.g, toLower),
            SignValue(d, st.g, toUpper),
            MaxAsStd(hn::Abs(toLower), hn::Abs(toUpper)),
            lowerBeyondLimit,
            upperBeyondLimit,
            inBinade};
}

// The lanes whose step the bound for the capped reach proves.
HWY_INLINE M ProvenByCap(const Step& st, const Midpoints& mid) {
    const M byCap = hn::AndNot(hn::Or(mid.lowerBeyondLimit, mid.upperBeyondLimit), hn::Le(mid.largerStep, st.reachCap));
    return hn::And(byCap, hn::And(hn::Lt(mid.lowerValue, hn::Neg(st.capBound)), hn::Gt(mid.upperValue, st.capBound)));
}

// A rod inside every range, put in the lanes of rods the vector path does
// not take and of those past the end, so that nothing there overflows or
// gathers out of the table.
constexpr double kSafeQ = 1e8, kSafeR = 0.005, kSafeTs = 300;

#endif  // RODTEMP_CENTER_TEMPERATURES_LANES_INL_H_
