#!/usr/bin/env bash
# A player's build: configured without the test and benchmark frameworks (as ./play.sh does where they are not
# installed), the game must still configure, and nothing it builds may link either framework.
# play_only.sh SOURCE_DIR
set -euo pipefail
source=$1
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DRUSHLANE_TESTS=OFF -DRUSHLANE_BENCH=OFF \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; echo "the game does not configure without the test frameworks"; exit 1; }
targets=$(ninja -C "$build" -t targets all)
grep -q '^rushlane:' <<<"$targets" || { echo "no rushlane target in a play-only build"; exit 1; }
if grep -Eo '[^ ]*(-l|lib)(gtest|gmock|benchmark)[^ ]*' "$build/build.ninja"; then
  echo "a play-only build links a test or benchmark framework"
  exit 1
fi
