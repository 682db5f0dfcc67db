#!/usr/bin/env bash
# Renders the game's icon (assets/icons/rushlane.svg, drawn by hand) to the PNG sizes the desktop and the window
# use. Needs librsvg2-bin, which the game itself does not; the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")/../../assets/icons"
for size in 16 32 48 64 128 256; do
  mkdir -p "$size"
  rsvg-convert -w "$size" -h "$size" rushlane.svg -o "$size/rushlane.png"
done
