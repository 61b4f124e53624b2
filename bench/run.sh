#!/usr/bin/env bash
# Reproduces docs/performance.md: the solver benchmarks, the batch race, the
# start-up of one case and the Python module against numpy, each with its
# ratio to the peers (GSL and Eigen for the solver, numpy for the batch and
# the module) from this same run, under the processor's model name. Run on
# an otherwise idle machine; takes about five minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset bench >/dev/null && cmake --build --preset bench
cmake --preset release >/dev/null && cmake --build --preset release --target rodtemp-cli rodtemp-plot rodtemp_python

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every figure below is this processor's: its model heads the tables. A
# virtual machine may name only the brand ("AMD EPYC"), so its family and
# model numbers and its widest vectors go with it.
field() { sed -n "s/^$1[[:space:]]*: //p" /proc/cpuinfo | head -1; }
vectors=$(grep -qw avx512f /proc/cpuinfo && echo AVX-512 || { grep -qw avx2 /proc/cpuinfo && echo AVX2 || echo SSE; })
processor="$(field 'model name'), family $(field 'cpu family') model $(field model), $vectors"
echo "Processor: $processor ($(nproc) logical CPUs)"

build/bench/bench/solver_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.5 --benchmark_out="$work/solver.json" --benchmark_out_format=json
/usr/bin/python3 bench/solver_table.py "$work/solver.json" "$processor"
/usr/bin/python3 bench/make_cases.py 1000000 > "$work/cases.csv"
# Each run starts with no output file: deleting the last run's output (tens
# of megabytes of page cache) is not the tool's work, nor the script's.
hyperfine --warmup 1 --runs 5 --export-markdown "$work/batch.md" \
    --prepare "rm -f $work/a.csv $work/b.csv $work/f.csv $work/c.csv" \
    -n "rodtemp-cli --batch --threads 1" "build/release/cli/rodtemp-cli --batch $work/cases.csv --threads 1 > $work/a.csv" \
    -n "rodtemp-cli --batch --threads 2" "build/release/cli/rodtemp-cli --batch $work/cases.csv --threads 2 > $work/b.csv" \
    -n "batch floor (T_s copied, 2 threads)" "build/bench/bench/batch_floor $work/cases.csv 2 > $work/f.csv" \
    -n "numpy companion matrices" "/usr/bin/python3 bench/numpy_batch.py $work/cases.csv $work/c.csv"
cat "$work/batch.md"

# What a script that calls the tool once a case pays for each call, against
# the least any program pays: a C program that prints a line. The same
# program linked to the shared C++ runtime and GMP, and to ICU too, using
# none of them, shows what loading them costs by itself (rodtemp-cli carries
# its C++ runtime statically, and loads ICU for --locale alone). -N starts
# each directly rather than through a shell, whose start would dwarf theirs.
printf '#include <stdio.h>\nint main(void) { puts("404.6734495437784"); return 0; }\n' > "$work/line.c"
cc -O2 -o "$work/line" "$work/line.c"
cc -O2 -o "$work/line-gmp" "$work/line.c" -Wl,--no-as-needed -lstdc++ -lgmp
cc -O2 -o "$work/line-gmp-icu" "$work/line.c" -Wl,--no-as-needed -lstdc++ -lgmp -licuuc -licui18n
hyperfine -N --warmup 20 --runs 300 --export-markdown "$work/start.md" \
    -n "minimal C program" "$work/line" \
    -n "rodtemp-cli 1e8 0.005 300" "build/release/cli/rodtemp-cli 1e8 0.005 300" \
    -n "rodtemp-cli --locale ru_RU 1e8 0,005 300" "build/release/cli/rodtemp-cli --locale ru_RU 1e8 0,005 300" \
    -n "C program linked to libstdc++ and GMP" "$work/line-gmp" \
    -n "C program linked to libstdc++, GMP and ICU" "$work/line-gmp-icu"
hyperfine -N --warmup 3 --runs 30 --export-markdown "$work/plot.md" \
    -n "rodtemp-cli --profile 5 --plot" "build/release/cli/rodtemp-cli --profile 5 --plot $work/p.png 4e8 0.0041 400"
cat "$work/start.md" "$work/plot.md"

PYTHONPATH=build/release/python /usr/bin/python3 bench/python_module.py
PYTHONPATH=build/release/python /usr/bin/python3 bench/python_per_call.py
PYTHONPATH=build/release/python /usr/bin/python3 bench/python_settings.py

# The page beside rodtemp-cli: a million rows, and the first answer from a
# link, in headless Chromium (the page built by the wasm workflow preset).
if [ -d build/wasm/site ]; then
    /usr/bin/python3 bench/page.py build/wasm/site build/release/cli/rodtemp-cli
else
    echo "page: not measured (build it first: cmake --workflow --preset wasm)"
fi
