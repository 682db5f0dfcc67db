#!/usr/bin/env bash
# Runs the game headless on an automation script in a fresh data folder.
# run_script.sh GAME SCRIPT [extra game arguments...]
set -euo pipefail
game=$1 script=$2
shift 2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy
"$game" --headless --data-dir "$data" --script "$script" "$@"
