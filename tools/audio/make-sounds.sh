#!/usr/bin/env bash
# Re-makes assets/audio from make_sounds.cpp. Needs libfluidsynth-dev, libvorbis-dev and timgm6mb-soundfont;
# only this script needs them, not the game's build.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$out/make_sounds" tools/audio/make_sounds.cpp \
  $(pkg-config --cflags --libs fluidsynth vorbisenc vorbis ogg)
"$out/make_sounds" assets/audio /usr/share/sounds/sf2/TimGM6mb.sf2
