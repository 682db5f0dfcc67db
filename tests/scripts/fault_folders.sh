#!/usr/bin/env bash
# The data folder on a small tmpfs, once full and once read-only: the game loads what is there, meets each
# failed write with "Error Save File", keeps the stored record whole and plays on. Where mounting is not
# allowed the test says so and is skipped (exit 77).
# fault_folders.sh GAME SCRIPT_DIR
set -uo pipefail
game=$1 scripts=$2
root=$(mktemp -d)
cleanup() {
  umount "$root/full" "$root/readonly" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
mkdir -p "$root/full" "$root/readonly"
if ! mount -t tmpfs -o size=256k tmpfs "$root/full" 2>/dev/null ||
   ! mount -t tmpfs -o size=256k tmpfs "$root/readonly" 2>/dev/null; then
  echo "skipped: this machine does not allow mounting a tmpfs (needs root outside a restricted container)"
  exit 77
fi
export SDL_AUDIODRIVER=dummy
record='{"newGame": true, "rules": false, "coint": 77, "totalDisnace": 1200, "buyMap": [true, false, false, false],
"cars": [{"id": 0, "stats": [20, 24, 25, 30, 25]}], "task": []}'
failed=0

# Full: a good record, then a filler that takes every free block.
printf '%s\n' "$record" > "$root/full/Save.json"
dd if=/dev/zero of="$root/full/filler" bs=4k 2>/dev/null
if ! timeout 60 "$game" --headless --data-dir "$root/full" --script "$scripts/fault_full.txt"; then
  echo "full data folder: the script failed"; failed=1
fi
if ! grep -q '"coint": 77' "$root/full/Save.json"; then
  echo "full data folder: the stored record was damaged"; failed=1
fi
if ls "$root/full" | grep -q '\.tmp-'; then
  echo "full data folder: a failed write left its temporary file"; failed=1
fi

# Read-only: the same record, then the folder is remounted read-only.
printf '%s\n' "$record" > "$root/readonly/Save.json"
mount -o remount,ro "$root/readonly"
if ! timeout 60 "$game" --headless --data-dir "$root/readonly" --script "$scripts/fault_readonly.txt"; then
  echo "read-only data folder: the script failed"; failed=1
fi
exit $failed
