#!/usr/bin/env bash
# Builds the Windows build and runs the request round-trip benchmark under Wine.
# Usage: scripts/bench.sh [iterations]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build=${BUILD_DIR:-$root/build}/windows
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)" --target RoundTripBench
export WINEPREFIX="$build/wineprefix"
trap 'wineserver -k 2>/dev/null || true' EXIT
bash "$root/scripts/wine-run.sh" "$build/bin/RoundTripBench.exe" "$@"
