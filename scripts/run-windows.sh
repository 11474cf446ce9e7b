#!/usr/bin/env bash
# Sets the machine up, builds the given targets of the Windows build and runs
# one of its programs under Wine in the build's own prefix, stopping that
# prefix's wineserver at the end.
# Usage: run-windows.sh "TARGET..." PROGRAM.exe [ARGUMENT...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
targets=$1
program=$2
shift 2
bash "$root/scripts/setup.sh"

build=${BUILD_DIR:-$root/build}/windows
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j "$(nproc)" --target $targets

export WINEPREFIX="$build/wineprefix"
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT

# A bound for the whole run (a first run also boots the prefix).
timeout 600 bash "$root/scripts/wine-run.sh" "$build/bin/$program" "$@"
