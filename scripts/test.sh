#!/usr/bin/env bash
# Sets the machine up, builds the native and the Windows build, and runs every
# test of both through CTest. The Wine prefix lives in the Windows build tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

jobs=$(nproc)
build=${BUILD_DIR:-$root/build}

cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build/native" -j "$jobs"

cmake -S "$root" -B "$build/windows" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
cmake --build "$build/windows" -j "$jobs"

export WINEPREFIX="$build/windows/wineprefix"
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT

status=0
ctest --test-dir "$build/native" --output-on-failure -j "$jobs" || status=1
ctest --test-dir "$build/windows" --output-on-failure -j "$jobs" || status=1
exit $status
