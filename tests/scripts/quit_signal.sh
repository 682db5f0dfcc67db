#!/usr/bin/env bash
# SIGTERM ends the game as closing its window does: the record changed since the last write reaches storage.
# quit_signal.sh GAME SCRIPT
set -euo pipefail
game=$1 script=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy
"$game" --headless --data-dir "$data" --script "$script" &
pid=$!
for _ in $(seq 600); do
  grep -q "settings changed" "$data/log.txt" 2>/dev/null && break
  sleep 0.1
done
grep -q "settings changed" "$data/log.txt"
kill -TERM "$pid"
wait "$pid" || true
grep -q '"speedMpH": true' "$data/Save.json"
