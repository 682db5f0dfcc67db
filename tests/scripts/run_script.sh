#!/usr/bin/env bash
# Runs the game headless on an automation script in a fresh data folder.
# run_script.sh GAME SCRIPT [--blocked NAME] [--save FILE] [extra game arguments...]
# --blocked NAME puts a folder where the data file NAME would go, so that writing it fails.
# --save FILE starts from that record (copied in as Save.json).
set -euo pipefail
game=$1 script=$2
shift 2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
if [ "${1:-}" = "--blocked" ]; then
  mkdir -p "$data/$2"
  shift 2
fi
if [ "${1:-}" = "--save" ]; then
  cp "$2" "$data/Save.json"
  shift 2
fi
export SDL_AUDIODRIVER=dummy
"$game" --headless --data-dir "$data" --script "$script" "$@"
