#!/bin/sh
# check_analytics.sh GAME SCRIPT: runs the game headless on SCRIPT in a fresh data folder, then checks that
# the two control choices left one analytics line each, in order, with one session id.
set -eu
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
SDL_AUDIODRIVER=dummy "$1" --headless --data-dir "$data" --script "$2" --seed 3 >/dev/null
/usr/bin/python3 - "$data/analytics.jsonl" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
names = [l["name"] for l in lines]
assert names[-2:] == ["ChoseControl_1", "ChoseControl_2"], names
assert len({l["session"] for l in lines}) == 1, lines
PY
