#!/usr/bin/env bash
# Cross-builds the Windows port layer, the stand-in driver and their tests
# with mingw-w64, and runs the tests under Wine in a throw-away prefix
# inside the build folder (never ~/.wine).
#
#   scripts/test-windows.sh [BUILD_DIR]     (default: build-win)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-win}
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

# Nothing from the caller's own Wine set-up may leak into the tests.
unset WINEPREFIX WINEDLLOVERRIDES WINEARCH WINESERVER WINELOADER

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure
