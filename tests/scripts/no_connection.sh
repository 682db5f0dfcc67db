#!/usr/bin/env bash
# The no-connection banner against a probe address on 127.0.0.1: refused at first (the banner shows and play
# goes on), then answered by a server this test starts once the script says so (the banner goes).
# no_connection.sh GAME SCRIPT
set -euo pipefail
game=$1 script=$2
py=/usr/bin/python3
data=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
# A port nothing listens on (yet).
port=$("$py" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export SDL_AUDIODRIVER=dummy
export RUSHLANE_PROBE_PRIMARY="http://127.0.0.1:$port/" RUSHLANE_PROBE_FALLBACK="http://127.0.0.1:$port/"
(cd "$data" && exec "$game" --headless --data-dir "$data" --script "$script" --seed 5) &
game_pid=$!
for _ in $(seq 1200); do
  grep -q "bring the server up" "$data/log.txt" 2>/dev/null && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if grep -q "bring the server up" "$data/log.txt" 2>/dev/null; then
  mkdir -p "$data/www"
  "$py" -m http.server "$port" --bind 127.0.0.1 --directory "$data/www" >/dev/null 2>&1 &
  server=$!
fi
wait "$game_pid"
# While the banner showed, the car drove off down the road.
"$py" - "$data/run.json" <<'PY'
import json, sys
objects = {o["path"]: o for o in json.load(open(sys.argv[1], encoding="utf-8"))["objects"]}
assert objects["ConnectCanvas/panel"]["visible"], "the banner was not up during the run"
z = objects["PlayerCar"]["position"][2]
assert z > 30.0, f"the car is still at z = {z}"
PY
