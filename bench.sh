#!/usr/bin/env bash
# Builds and runs every benchmark program; pass a regex to pick benchmarks by name.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh --test
cmake --preset release -DRUSHLANE_TESTS=ON -DRUSHLANE_BENCH=ON >/dev/null
cmake --build --preset release -j "$(nproc)"
export SDL_AUDIODRIVER=dummy
for b in build/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true ${1:+--benchmark_filter="$1"}
done
