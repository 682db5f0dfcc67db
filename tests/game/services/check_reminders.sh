#!/bin/sh
# check_reminders.sh GAME SCRIPT: runs the game headless twice on SCRIPT in one fresh data folder. Each quit
# schedules the closing and evening reminders (a first launch has its daily reward waiting) in the schedule
# file; the second start cancels the first run's, so the file never holds more than one set. Then the
# timer's command, --notify, on a stored and on an unknown reminder.
set -eu
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
for run in 1 2; do
  SDL_AUDIODRIVER=dummy "$1" --headless --data-dir "$data" --script "$2" --seed 3 >/dev/null 2>&1
  /usr/bin/python3 - "$data/reminders.json" "$run" <<'PY'
import json, sys
rem = json.load(open(sys.argv[1], encoding="utf-8"))["reminders"]
titles = [r["title"] for r in rem]
assert titles == ["Your car is warmed up. Back on the road?",
                  "The evening roads are clear. Time for a drive!"], (sys.argv[2], titles)
assert all(r["channel"] == "channel_id" for r in rem), rem
PY
done
grep -q "Reminders unavailable (no window" "$data/log.txt"

# What a fired timer runs: the stored reminder is looked up, and with no session bus the run fails plainly
# (the bus address points into the test's own folder, never at a desktop).
key=$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["reminders"][0]["key"])' \
      "$data/reminders.json")
if DBUS_SESSION_BUS_ADDRESS="unix:path=$data/no-bus" "$1" --notify "$key" --data-dir "$data" 2>"$data/err"; then
  echo "--notify succeeded without a bus" >&2; exit 1
fi
grep -q "no session bus" "$data/err"
if "$1" --notify 0000000000000000 --data-dir "$data" 2>"$data/err"; then
  echo "--notify showed a reminder that is not stored" >&2; exit 1
fi
grep -q "no reminder 0000000000000000" "$data/err"
