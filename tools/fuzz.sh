#!/usr/bin/env bash
# Runs each fuzzer for a bounded time (default 60 s) from its seed corpus.
# New inputs go to a scratch folder; a crash leaves its input in build/fuzz/
# and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for name in parse batch solver; do
    mkdir -p "$scratch/$name"
    echo "fuzz_$name: ${seconds} s"
    (cd build/fuzz && ./fuzz/fuzz_$name -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -max_len=4096 -print_final_stats=1 "$scratch/$name" "../../fuzz/corpus/$name" 2>&1 | tail -n 12)
done
