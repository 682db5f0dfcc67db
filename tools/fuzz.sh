#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang 14, ASan + UBSan) and runs each from its seed corpus.
# tools/fuzz.sh [SECONDS] [TARGET...]   SECONDS per target (default 30); all targets when none is named.
# New inputs go to a scratch corpus, not to fuzz/corpus; a crash leaves its input in build-fuzz/artifacts/
# and fails the run. RUSHLANE_JOBS targets run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(save_text prefs config datetime localization catalogue levels pass tasks script)
fi
jobs=${RUSHLANE_JOBS:-$(nproc)}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p build-fuzz/artifacts
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local name=$1 seconds=$2 scratch=$3
  mkdir -p "$scratch/$name"
  if build-fuzz/fuzz/fuzz_"$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix=build-fuzz/artifacts/"$name"- -print_final_stats=1 \
      "$scratch/$name" fuzz/corpus/"$name" >"$scratch/$name.log" 2>&1; then
    echo "fuzz $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$name.log" | grep -o '[0-9]*$') runs, no failure"
  else
    echo "fuzz $name: FAILED"
    tail -n 40 "$scratch/$name.log"
    return 1
  fi
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$scratch"
