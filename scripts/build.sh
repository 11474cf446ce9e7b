# Sourced by the scripts that build: one way to set the machine up, configure
# and build a tree from its preset, and run the Windows build's programs with
# the Wine server of its own prefix stopped at the end.
# BUILD_DIR moves every tree (default: build/ in the source tree).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}

bash "$root/scripts/setup.sh"

# build_tree PRESET [TARGET...]: configures build_root/PRESET from the preset
# of that name and builds the targets (all when none are named).
# The Windows tree also runs the 64-bit UI programs, so the 64-bit tree is
# built first.
build_tree() {
  local preset=$1
  shift
  local extra=()
  if [ "$preset" = windows ]; then
    build_tree windows64
    extra=(-DPROXY_UI_PROGRAMS_64="$build_root/windows64/bin")
  fi
  cmake --preset "$preset" -S "$root" -B "$build_root/$preset" "${extra[@]}" >/dev/null
  if [ $# -eq 0 ]; then
    cmake --build "$build_root/$preset" -j "$jobs"
  else
    cmake --build "$build_root/$preset" -j "$jobs" --target "$@"
  fi
}

# Every Windows program runs in the Windows tree's own prefix; its server
# (and only its server) is stopped when the calling script ends.
export WINEPREFIX="$build_root/windows/wineprefix"
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT

# Starts the prefix's server and its services once, before many programs
# start at the same time: Wine programs that all find no server and start it
# together can hang for good.
start_wine() {
  wineserver -p >/dev/null 2>&1 || true
  bash "$root/scripts/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true
}
