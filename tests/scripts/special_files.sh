#!/usr/bin/env bash
# FIFOs stand in the places of the save, the preferences, the log and the configuration, and a killed write
# left a temporary file: the game must start, say "Error Load File", reach the menu and remove the leftover.
# special_files.sh GAME SCRIPT
set -euo pipefail
game=$1 script=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkfifo "$data/Save.json" "$data/prefs.json" "$data/log.txt" "$data/config.json"
echo '{"coint": 5}' > "$data/Save.json.tmp-2147483647-0"
export SDL_AUDIODRIVER=dummy
# A reader that waits on a FIFO would hang here: the time-out turns that into a failure.
timeout -s KILL 60 "$game" --headless --data-dir "$data" --config "$data/config.json" --script "$script"
if [ -e "$data/Save.json.tmp-2147483647-0" ]; then
  echo "the leftover temporary file is still there"
  exit 1
fi
