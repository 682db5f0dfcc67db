#!/bin/sh
# Runs the first-start script headless on a fresh data folder and checks the record it leaves.
set -e
game="$1"; dir="$2"; script="$3"
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
"$game" --headless --data-dir "$dir/data" --system-language English --script "$script"
grep -q '"rules": true' save_after_first_start.json
grep -q '"language": 1' save_after_first_start.json
grep -q '"graphics": 1' save_after_first_start.json
grep -q '"speedMpH": true' save_after_first_start.json
grep -q '"music": -80' save_after_first_start.json
# The stored file holds the language choice (a write trigger) and, written at quit, the unit, level and volume
# changed after it.
grep -q '"language": 1' data/Save.json
grep -q '"speedMpH": true' data/Save.json
grep -q '"graphics": 1' data/Save.json
grep -q '"music": -80' data/Save.json
# And the next launch starts with them.
"$game" --headless --data-dir "$dir/data" --system-language English --script "$(dirname "$script")/second_start.txt"
