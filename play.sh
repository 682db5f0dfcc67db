#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
# The game needs only its own libraries. Where the test or benchmark frameworks are not installed (a player's
# machine), those programs are left out of the build; a developer's build keeps them.
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
options=()
installed libgtest-dev && installed libgmock-dev || options+=(-DRUSHLANE_TESTS=OFF)
installed libbenchmark-dev || options+=(-DRUSHLANE_BENCH=OFF)
cmake --preset release "${options[@]}" >/dev/null
cmake --build --preset release -j "$(nproc)" --target rushlane
exec build/rushlane "$@"
