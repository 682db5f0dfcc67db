#!/usr/bin/env bash
# Soak: accelerated headless play under the ASan + UBSan build for MINUTES (default 30): runs on every map
# until the car crashes, a restart from the pause panel before each, home and a menu page between runs, and
# a paint bought in the garage each round. After each round (every map once) the game logs
# its heap in use; the soak passes when no later round holds more than 5 % above the first one, and no
# sanitizer or script failure stopped it.
# tools/soak.sh [MINUTES]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30}
jobs=${RUSHLANE_JOBS:-$(nproc)}
cmake --preset asan -DRUSHLANE_TEST_DIRS= >/dev/null
cmake --build --preset asan -j "$jobs" --target rushlane

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script=$work/soak.txt
round_text() {
  local hue=$1
  for map in 0 1 2 3; do
    cat <<ROUND
load lv_$map
wait-scene lv_$map 60
frames 240
click pause_button
frames 2
click restart_button
frames 2
click restart_yes_button
wait-scene lv_$map 60
hold throttle 300
wait-visible home_button 300
click home_button
wait-scene mainMenu 60
frames 20
click open_task
frames 5
back
frames 5
ROUND
  done
  # A purchase: a new paint in the garage, paid with coins the storm of writes adds.
  cat <<ROUND
save-storm 150
click open_garage
frames 5
click upgrade
frames 5
click color
frames 5
slide sliderColor $hue
frames 2
click Canvas/garage_panel/buy_button
frames 5
click back
frames 5
click back
frames 5
click home
frames 5
ROUND
}
# As many rounds as a script may hold (1 MB); the time limit normally ends the soak first.
one=$(round_text 0.5 | wc -c)
rounds=$(( 1000000 / (one + 24) ))
{
  # First start: the rules, the language, and the day's reward collected (else its panel opens after a run).
  printf 'wait-scene mainMenu 30\nclick accept_button\nframes 5\nclick eng_button\nframes 5\n'
  printf 'click reward_button\nframes 5\nclick day_0\nframes 5\nclick reward_ok\nframes 5\n'
  printf 'click Canvas/reward_panel/back_button\nframes 5\n'
  for ((r = 1; r <= rounds; r++)); do
    round_text "0.$((r % 10))"
    echo "memory round $r"
  done
  echo "quit"
} >"$script"

export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
start=$(date +%s)
set +e
timeout -s TERM "${minutes}m" build-asan/rushlane --headless --data-dir "$work/data" --seed 1 --script "$script" \
  >"$work/out.txt" 2>&1
rc=$?
set -e
elapsed=$(( $(date +%s) - start ))
if [ $rc -ne 0 ] && [ $rc -ne 124 ]; then
  echo "soak: the game stopped with $rc after ${elapsed} s"
  grep -v '^memory' "$work/out.txt" | tail -n 40
  exit 1
fi
grep '^memory round' "$work/data/log.txt" >"$work/marks.txt" || true
cp "$work/marks.txt" build-asan/soak-marks.txt  # every round's figures, for a closer look
rounds=$(wc -l <"$work/marks.txt")
if [ "$rounds" -lt 2 ]; then
  echo "soak: only $rounds round(s) in ${elapsed} s; nothing to compare"
  exit 1
fi
awk -v elapsed="$elapsed" '
  { live = $5; rss = $8 }
  NR == 1 { base = live; baseRss = rss; max = live; maxRss = rss }
  NR > 1 { if (live > max) max = live; if (rss > maxRss) maxRss = rss }
  END {
    printf "soak: %d rounds (every map, a restart each, menu visits, a purchase) in %d s\n", NR, elapsed
    printf "  heap in use: first round %.1f MB, last %.1f MB, highest %.1f MB (%+.1f %%)\n",
           base / 1e6, live / 1e6, max / 1e6, (max - base) * 100 / base
    printf "  resident:    first round %.1f MB, last %.1f MB, highest %.1f MB (%+.1f %%)\n",
           baseRss / 1024, rss / 1024, maxRss / 1024, (maxRss - baseRss) * 100 / baseRss
    if (max > base * 1.05) { print "soak: FAILED, the heap grew more than 5 %"; exit 1 }
    print "soak: passed"
  }' "$work/marks.txt"
