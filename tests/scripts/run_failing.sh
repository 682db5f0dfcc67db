#!/usr/bin/env bash
# Runs the game headless where it must stop: exits 0 when the game exits non-zero and its error output
# contains the expected text.
# run_failing.sh GAME "EXPECTED TEXT" [game arguments...]   (RUSHLANE_WINDOWED=1: without --headless)
set -uo pipefail
game=$1 expected=$2
shift 2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mode=--headless
if [ "${RUSHLANE_WINDOWED:-}" = "1" ]; then mode=""; fi
out=$(SDL_AUDIODRIVER=dummy "$game" $mode --data-dir "$data" "$@" 2>&1)
rc=$?
if [ $rc -eq 0 ]; then echo "the game exited 0: $out"; exit 1; fi
case "$out" in *"$expected"*) exit 0 ;; esac
echo "the output does not contain \"$expected\": $out"
exit 1
