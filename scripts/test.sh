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

# One configure for both Windows builds: the 64-bit tree holds the kit and
# its programs, which the 32-bit tests also run (PROXY_UI_PROGRAMS_64).
windows_build() {  # tree, toolchain, extra cmake arguments
  cmake -S "$root" -B "$build/$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$2.cmake" "${@:3}" >/dev/null
  cmake --build "$build/$1" -j "$jobs"
}
windows_build windows64 x86_64-w64-mingw32
windows_build windows i686-w64-mingw32 -DPROXY_UI_PROGRAMS_64="$build/windows64/bin"

export WINEPREFIX="$build/windows/wineprefix"
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT

status=0
ctest --test-dir "$build/native" --output-on-failure -j "$jobs" || status=1
ctest --test-dir "$build/windows" --output-on-failure -j "$jobs" || status=1
exit $status
