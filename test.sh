#!/usr/bin/env bash
# Installs what is missing, builds the game and its tests, and runs every test through ctest.
# ./test.sh            release build
# ./test.sh --asan     also the AddressSanitizer + UndefinedBehaviorSanitizer build (CI runs both)
# CI also runs each fuzz target for 30 s from its seed corpus (tools/fuzz.sh; longer runs by hand).
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh --test
tools/check-format.sh

jobs=${RUSHLANE_JOBS:-$(nproc)}
export SDL_AUDIODRIVER=dummy
cmake --preset release -DRUSHLANE_TESTS=ON -DRUSHLANE_BENCH=ON -DRUSHLANE_TEST_DIRS= >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

if [ "${1:-}" = "--asan" ] || [ "${CI:-}" = "true" ]; then
  cmake --preset asan -DRUSHLANE_TEST_DIRS= >/dev/null
  cmake --build --preset asan -j "$jobs"
  ctest --preset asan -j "$jobs"
fi

if [ "${CI:-}" = "true" ]; then
  tools/fuzz.sh "${RUSHLANE_FUZZ_SECONDS:-30}"
fi
