#!/usr/bin/env bash
# Builds the Windows build and runs the demo host under Wine: it plays the
# installer in front of the proxy DLL, first through a real installation with
# the UI program, then with two in-process UI libraries, and prints every call,
# what each user interface received and the answers. The Wine prefix lives in
# the Windows build tree; its wineserver is stopped at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

build=${BUILD_DIR:-$root/build}/windows
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
cmake --build "$build" -j "$(nproc)" --target DemoHost EmbeddedUIProxy TestUIProgram test_ui_libraries

export WINEPREFIX="$build/wineprefix"
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT

# A bound for the whole run (a first run also boots the prefix).
timeout 600 bash "$root/scripts/wine-run.sh" "$build/bin/DemoHost.exe" "$@"
