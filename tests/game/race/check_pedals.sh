#!/bin/sh
# Runs the pedal script headless in a fresh folder and checks the player's car between its dumps.
set -e
game="$1"; dir="$2"; script="$3"
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$dir/data" --seed 3 --script "$script"
/usr/bin/python3 - <<'PY'
import json
def car(name):
    objects = json.load(open(name))["objects"]
    return next(o for o in objects if o["path"] == "PlayerCar")
start, gas, steer = car("start.json"), car("gas.json"), car("steer.json")
assert gas["position"][2] > start["position"][2] + 5, (start["position"], gas["position"])
assert steer["position"][0] > gas["position"][0] + 0.2, (gas["position"], steer["position"])
assert len(steer["rotation"]) == 3
PY
