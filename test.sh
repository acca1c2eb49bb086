#!/usr/bin/env bash
# Builds everything and runs every test: the port layer, the simulator and
# the window on Linux, then the Windows port layer and the stand-in driver,
# cross-built and run under Wine.
set -euo pipefail
cd "$(dirname "$0")"
# A merge leftover fails the run at once, naming the file and line.
scripts/check-conflict-markers.sh
scripts/install-deps.sh test
# Every C and C++ file as .clang-format says.
scripts/check-format.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure

scripts/test-windows.sh
