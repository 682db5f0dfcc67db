#!/bin/sh
# Runs the drivers' script headless in a fresh folder and checks the self-driving cars between its dumps.
set -e
game="$1"; dir="$2"; script="$3"
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$dir/data" --seed 3 --script "$script"
/usr/bin/python3 - <<'PY'
import json, math
def cars(name, parent):
    objects = json.load(open(name))["objects"]
    return {o["path"]: o["position"] for o in objects
            if o["path"].startswith(parent + "/driver_") and o["path"].count("/") == parent.count("/") + 1}
# The studio: the oval's half-axes 9 and 10.5 about z = 0.5; each car moved on along it, on the floor.
a, b = cars("menu_a.json", "Backdrop/studio_drivers"), cars("menu_b.json", "Backdrop/studio_drivers")
assert len(a) == 3 and a.keys() == b.keys(), (a, b)
for path, p in b.items():
    oval = math.hypot(p[0] / 9.0, (p[2] - 0.5) / 10.5)
    assert 0.85 < oval < 1.1, (path, p)
    assert abs(p[1]) < 0.1, (path, p)
    assert math.dist(a[path], p) > 5.0, (path, a[path], p)
# The service road: x 7.2 .. 22.2 beyond the right barrier, its top at 0.17; each car drove on along it.
a, b = cars("road_a.json", "ServiceRoad"), cars("road_b.json", "ServiceRoad")
assert len(a) == 2 and a.keys() == b.keys(), (a, b)
for path, p in b.items():
    assert 7.2 < p[0] < 22.2 and abs(p[1] - 0.17) < 0.05, (path, p)
    assert math.dist(a[path], p) > 20.0, (path, a[path], p)
PY
