#!/usr/bin/env bash
# Reproduces docs/performance.md: the solver benchmarks, the batch race and
# the Python module against numpy. Run on an otherwise idle machine; takes
# about four minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset bench >/dev/null && cmake --build --preset bench
cmake --preset release >/dev/null && cmake --build --preset release --target rodtemp-cli rodtemp_python

build/bench/bench/solver_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 bench/make_cases.py 1000000 > "$work/cases.csv"
hyperfine --warmup 1 --runs 5 --export-markdown "$work/batch.md" \
    -n "rodtemp-cli --batch --threads 1" "build/release/cli/rodtemp-cli --batch $work/cases.csv --threads 1 > $work/a.csv" \
    -n "rodtemp-cli --batch --threads 2" "build/release/cli/rodtemp-cli --batch $work/cases.csv --threads 2 > $work/b.csv" \
    -n "batch floor (T_s copied, 2 threads)" "build/bench/bench/batch_floor $work/cases.csv 2 > $work/f.csv" \
    -n "numpy companion matrices" "/usr/bin/python3 bench/numpy_batch.py $work/cases.csv $work/c.csv"
cat "$work/batch.md"

PYTHONPATH=build/release/python /usr/bin/python3 bench/python_module.py
