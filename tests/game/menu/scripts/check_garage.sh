#!/bin/sh
# Runs the garage script headless on a record that already has coins, and checks what the stores hold after it.
set -e
game="$1"; dir="$2"; script="$3"; seed="$4"
rm -rf "$dir"
mkdir -p "$dir/data"
cp "$seed" "$dir/data/Save.json"
cd "$dir"
"$game" --headless --data-dir "$dir/data" --system-language English --script "$script"
grep -q '"choseCar": 1' data/Save.json
grep -q '"colorH": 0.3' data/Save.json
