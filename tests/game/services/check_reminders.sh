#!/bin/sh
# check_reminders.sh GAME DIR: runs the game headless on the reminder scripts of DIR, each in a fresh data
# folder, and checks the schedule file they leave. A first launch has its daily reward waiting, so each
# leaving schedules the closing and the evening reminders.
set -eu
game=$1 dir=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# run SCRIPT SETS: runs SCRIPT in the data folder and expects SETS sets of the two reminders in the file.
run() {
  SDL_AUDIODRIVER=dummy "$game" --headless --data-dir "$data" --script "$dir/$1" --seed 3 >/dev/null 2>&1
  /usr/bin/python3 - "$data/reminders.json" "$1" "$2" <<'PY'
import json, sys
rem = json.load(open(sys.argv[1], encoding="utf-8"))["reminders"]
titles = [r["title"] for r in rem]
one = ["Your car is warmed up. Back on the road?", "The evening roads are clear. Time for a drive!"]
assert titles == one * int(sys.argv[3]), (sys.argv[2], titles)
assert all(r["channel"] == "channel_id" for r in rem), rem
PY
}

run reminders_quit.txt 1
# The second start cancels the first run's reminders: still one set, not two.
run reminders_quit.txt 1
grep -q "Reminders unavailable (no window" "$data/log.txt"
# Coming back cancels what leaving scheduled; only the quit's set stays.
run reminders_return.txt 1
# Leaving and then quitting without coming back is one leaving: one set, not two.
run reminders_leave.txt 1

# What a fired timer runs: the stored reminder is looked up, and with no session bus the run fails plainly
# (the bus address points into the test's own folder, never at a desktop).
key=$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["reminders"][0]["key"])' \
      "$data/reminders.json")
if DBUS_SESSION_BUS_ADDRESS="unix:path=$data/no-bus" "$game" --notify "$key" --data-dir "$data" 2>"$data/err"; then
  echo "--notify succeeded without a bus" >&2; exit 1
fi
grep -q "no session bus" "$data/err"
if "$game" --notify 0000000000000000 --data-dir "$data" 2>"$data/err"; then
  echo "--notify showed a reminder that is not stored" >&2; exit 1
fi
grep -q "no reminder 0000000000000000" "$data/err"
