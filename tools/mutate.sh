#!/usr/bin/env bash
# Mutation proof of the proof constants: changes each constant of
# numeric/exact/error_bounds.hpp in turn, too small and too large, rebuilds the core
# and proofs_test in a copy of the tree, runs it, and prints which tests
# caught each change. Fails when a change in the unsound direction survives.
# A tuning change that no test catches is expected, and is said so; only an
# unsound or loose change that no test catches is marked SURVIVED.
# 739 s (95 mutations, the copy built afresh) with the default two build
# jobs on a 15-core AMD EPYC virtual machine (family 26, AVX-512), 2027-01-01,
# in the test command from a clean clone; tools/test.sh runs it after the
# sanitizers.
#   MUTATE_DIR=dir    the copy and its build (default build/mutate)
#   MUTATE_ONLY=re    only the mutations whose constant matches re
#   MUTATE_JOBS=n     build jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."

# The mutations, one a line: a constant, what is done to it, and the
# direction of the change.
#   factor    multiplies the constant's initializer: (value) * (factor)
#   =expr     replaces the initializer (no spaces in expr)
#   unsound   below the bound the constant stands for, or breaking the
#             condition its derivation rests on: some test must fail, or
#             this script does
#   loose     more than the fast path's rate allows: the rate test, or the
#             constant's ceiling in the bound tests, should fail
#   tuning    a constant of speed alone: no answer and no rate depends on
#             it, only the claims its comment makes; or a limit that no
#             bound rests on (kFactorHigh, kAnswerRangeHigh: above them the
#             bounds still hold), raised. Nothing need catch these: such a
#             row reads "not caught: kept room by design"
# Not mutated: kSeedDegree, kSeedNearEntries and kSeedEntries size the seed
# table, and SeedTable.EntriesCoverTheDomain checks them; kLogTableSteps
# sizes the cladding's stored table (another size does not build), whose
# entries ChainBounds.LogTableEntriesAreTheNearestDoubleDoubles checks; kScaledSmallestNormal
# is 10¹⁰·2^-1022 exactly, and its share of the slack moves with
# kSourceUnderflowFactor; kMaxIntegralMagnitude and kMaxSlopeError are
# computed from kBoundReach and kSlopeRelativeError. The seed table a run
# uses is stored (numeric/exact/seed_table_data.cpp) and does not follow a
# mutation of kSeedFarScale: its starts then come from the wrong entries,
# which the seed tests see, and StoredSeedTable in numeric_test would too.
mutations='
kSlopeRelativeError          0x1p-2       unsound
kSlopeRelativeError          0x1p40       loose
kFastSumDomainLow            0.01         unsound
kFastSumDomainLow            100          unsound
kFastSumDomainHigh           0.01         unsound
kFastSumDomainHigh           100          unsound
kBoundReach                  0.01         unsound
kBoundReach                  0x1p10       loose
kRelativeBound               0x1p-14      unsound
kRelativeBound               0x1p6        loose
kRelativeBound               0x1p76       loose
kUnderflowSlack              0x1p-50      unsound
kUnderflowSlack              0x1p1000     loose
kSourceUnderflowFactor       0x1p-8       unsound
kSourceUnderflowFactor       0x1p1000     loose
kInversePi                   ={0x1.45f306dc9c883p-2,0} unsound
kInversePiRelativeError      0x1p-4       unsound
kInversePiRelativeError      0x1p30       loose
kLinearSourceRelativeError   0x1p-2       unsound
kLinearSourceRelativeError   0x1p60       loose
kLinearRadiusLow             0x1p-600     unsound
kLinearRadiusLow             0x1p494      loose
kLinearRatioLow              0x1p-200     unsound
kLinearRatioLow              0x1p399      loose
kLinearRatioHigh             0x1p200      unsound
kLinearRatioHigh             0x1p-401     loose
kDomainMargin                0x1p-14      unsound
kDomainMargin                0x1p30       loose
kDomainSumRelativeError      0x1p-4       unsound
kDomainSumRelativeError      0x1p80       loose
kZeroIntegralRelativeError   0x1p-8       unsound
kZeroIntegralRelativeError   0x1p80       loose
kLimitIntegralSlack          0x1p-7       unsound
kLimitIntegralSlack          0x1p80       loose
kHalfCurvatureBound          0.01         unsound
kHalfCurvatureBound          0x1p40       loose
kTiny                        0x1p-200     unsound
kTiny                        0x1p900      loose
kStepLowPartBound            0x1p-4       unsound
kStepLowPartBound            0x1p75       loose
kSignEvaluationError         0x1p-2       unsound
kSignEvaluationError         0x1p45       loose
kStepRelativeError           0x1p-8       unsound
kStepRelativeError           0x1p95       loose
kBoundaryRelativeError       0x1p-4       unsound
kBoundaryRelativeError       0x1p80       loose
kFactorDivisionRelativeError 0x1p-8       unsound
kFactorDivisionRelativeError 0x1p60       loose
kFactorLow                   0x1p-44      unsound
kFactorLow                   0x1p15       loose
kFactorHigh                  0x1p-15      loose
kFactorHigh                  0x1p44       tuning
kIntegralDifferenceError     0x1p-14      unsound
kIntegralDifferenceError     0x1p6        loose
kPi                          ={0x1.921fb54442d18p+1,0} unsound
kPi                          ={0x1.921fb54442d18p+1,-0x1.1a62633145c07p-53} unsound
kPiRelativeError             0x1p-4       unsound
kPiRelativeError             0x1p30       loose
kAnswerStepRelativeError     0x1p-8       unsound
kAnswerStepRelativeError     0x1p10       loose
kCarriedErrorGrowth          =1           unsound
kCarriedErrorGrowth          2            loose
kAnswerRangeLow              0x1p-100     unsound
kAnswerRangeLow              0x1p100      loose
kAnswerRangeHigh             0x1p-100     loose
kAnswerRangeHigh             0x1p60       tuning
kSlopeDoubleDoubleRelativeError    0x1p-8 unsound
kSlopeDoubleDoubleRelativeError    0x1p10 loose
kIntegralDoubleDoubleRelativeError 0x1p-8 unsound
kIntegralDoubleDoubleRelativeError 0x1p10 loose
kReachCap                    0x1p-10      tuning
kReachCapPerBinade           0x1p10       tuning
kSeedFarScale                2            tuning
kLogTableRelativeError       0x1p-4       unsound
kLogTableRelativeError       0x1p30       loose
kCladdingLogRelativeError    0x1p-8       unsound
kCladdingLogRelativeError    0x1p10       loose
kMaxScaledSlope              0.5          unsound
kMaxScaledSlope              4            loose
kSurfaceSlopeShare           0.5          unsound
kSurfaceSlopeShare           4            loose
kSurfaceLowPartSlack         0x1p-4       unsound
kSurfaceLowPartSlack         0x1p4        loose
kSurfaceErrorCap             0x1p-30      unsound
kSurfaceErrorCap             0x1p-12      loose
kSumCancellationShare        0x1p-4       unsound
kSumCancellationShare        0x1p8        loose
kScreenLow                   0x1p-400     unsound
kScreenLow                   0x1p100      loose
kScreenHigh                  0x1p400      unsound
kScreenHigh                  0x1p-100     loose
kCladdingLogLowShare         0x1p-4       unsound
kCladdingLogLowShare         0x1p4        loose
kScreenedChainRelativeError  0x1p-8       unsound
kScreenedChainRelativeError  0x1p10       loose
'

work=${MUTATE_DIR:-build/mutate}
jobs=${MUTATE_JOBS:-2}
mkdir -p "$work"
work=$(cd "$work" && pwd)
src=$work/src
bin=$work/build
started=$SECONDS

# A copy of the tree, so that an interrupted run leaves the sources alone.
# tar keeps the files' times, so the copy's build redoes only what changed;
# the constants' header is touched, as a run cut short may have left its
# build made from a mutant.
rm -rf "$src"
mkdir -p "$src"
tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$src"
target=$src/numeric/exact/error_bounds.hpp
pristine=$work/error_bounds.hpp
cp "$target" "$pristine"
touch "$target"
trap 'cp "$pristine" "$target"' EXIT

# The core and its tests alone; warnings are not errors here, as a mutant's
# value may draw one: only a real error (a static_assert) fails a build. The
# tests are listed when ctest runs, not after each build.
if [ ! -f "$bin/build.ninja" ]; then
    cmake -S "$src" -B "$bin" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRODTEMP_BUILD_GUI=OFF \
        -DRODTEMP_BUILD_PYTHON=OFF "-DRODTEMP_WARNINGS=-Wall;-Wextra;-Wpedantic" \
        -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >"$work/configure.log"
fi
build() { ninja -C "$bin" -j "$jobs" proofs_test >"$work/build.log" 2>&1; }

# Mutant n's tests run in the background on a copy of its binary, while the
# next mutant builds; its verdict (the tests that failed, and a crash or a
# timeout that cut the run short and kept the tests after it from saying, or
# the build's error) is read when its row is printed, once the run is over.
rm -f "$work"/run.*
start_tests() {
    cp "$bin/tests/proofs_test" "$work/run.$1"
    (
        status=0
        timeout 600 "$work/run.$1" >"$work/run.$1.log" 2>&1 || status=$?
        echo "$status" >"$work/run.$1.status"
    ) &
    pids[$1]=$!
}
verdict() {
    local status
    status=$(cat "$work/run.$1.status")
    {
        sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_]*\.[A-Za-z0-9_]*\).*/\1/p' "$work/run.$1.log" | sort -u
        case $status in
            0 | 1) ;;
            124) echo "a timeout" ;;
            *) echo "a crash in $(grep '^\[ RUN' "$work/run.$1.log" | tail -1 | cut -c14-) (status $status)" ;;
        esac
    } | paste -sd' ' -
}

echo "building the core and proofs_test in $bin"
build || { cat "$work/build.log"; exit 2; }
start_tests 0
wait "${pids[0]}" || true
if [ -n "$(verdict 0)" ]; then
    cat "$work/run.0.log"
    echo "the proof tests fail with no mutation" >&2
    exit 2
fi

printf '%-27s %-26s %-8s %s\n' constant change kind "caught by"
survivors=0 unsound=0 byDesign=0
report() {
    local caught=${built[$1]}
    if [ -z "$caught" ]; then
        wait "${pids[$1]}" || true
        caught=$(verdict "$1")
    fi
    if [ -z "$caught" ] && [ "${kinds[$1]}" = tuning ]; then
        caught="not caught: kept room by design"
        byDesign=$((byDesign + 1))
    elif [ -z "$caught" ]; then
        caught="** SURVIVED **"
        survivors=$((survivors + 1))
        [ "${kinds[$1]}" = unsound ] && unsound=$((unsound + 1))
    fi
    printf '%-27s %-26s %-8s %s\n' "${names[$1]}" "${changes[$1]}" "${kinds[$1]}" "$caught"
}
n=0
while read -r name change kind; do
    [ -n "$name" ] || continue
    [[ $name =~ ${MUTATE_ONLY:-.} ]] || continue
    n=$((n + 1))
    names[n]=$name changes[n]=$change kinds[n]=$kind built[n]=""
    cp "$pristine" "$target"
    NAME=$name CHANGE=$change perl -0pi -e '
        my ($name, $change) = @ENV{qw(NAME CHANGE)};
        my $n;
        if ($change =~ /^=(.*)$/) {
            my $value = $1;
            $n = s/^(inline constexpr \S+ \Q$name\E)(?: = [^;]*|\{[^;]*\});/$1 = $value;/mg;
        } else {
            $n = s/^(inline constexpr \S+ \Q$name\E = )([^;]*);/$1($2) * ($change);/mg;
        }
        die "error_bounds.hpp: no single $name\n" unless $n == 1;' "$target"
    if build; then
        start_tests "$n"
    else
        built[n]="the build: $(grep -m1 -o 'error: .*' "$work/build.log" | cut -c8-70)"
    fi
    [ "$n" -gt 1 ] && report $((n - 1))
done <<<"$mutations"
[ "$n" -gt 0 ] && report "$n"
rm -f "$work"/run.*

echo "$n mutations, $((n - survivors - byDesign)) caught, $byDesign tuning ones not caught by design," \
    "$survivors survived ($unsound unsound) in $((SECONDS - started)) s"
[ "$unsound" -eq 0 ] || { echo "a proof constant made unsound passes every test" >&2; exit 1; }
