# Sourced by the scripts that build: sets the machine up when a package is
# missing, configures and builds a tree from its preset, and runs the Windows
# build's programs in the prefix that tree decides, whose Wine server is
# stopped when the calling script ends.
# Each tree is BUILD_DIR/<preset> (default: build/<preset> of the source
# tree, where the presets put it), so BUILD_DIR moves every tree.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}
# How many tests under Wine run at once, each in a prefix of its own (the
# pool, scripts/wine-prefix.sh): one a core, and four on fewer cores. Measured
# (the Windows tests of a fresh clone, the other cores busy): on 2 cores 682 s
# with 2 at once, 402 s with 4, 307-344 s with 8 but with tests failing their
# bounds; on 15 cores 194 s with 8, 107 s with 15, 88 s with 24 but a driven
# run failing.
wine_jobs=${WINE_JOBS:-$(( jobs < 4 ? 4 : jobs ))}
# Where the Windows tree puts its programs.
windows_bin=$build_root/windows/bin
source "$root/scripts/helpers.sh"

source "$root/scripts/setup.sh"
if command -v dpkg-query >/dev/null && [ -n "$(missing_packages)" ]; then
  bash "$root/scripts/setup.sh"
fi

# Every compiler runs through ccache, whose cache lives outside the tree (in
# the user's cache folder), so that a fresh clone or a rebuilt tree compiles
# only what changed; the projects the tests build (the kit alone, the release
# from outside) take it from the environment. Paths below the source folder
# are hashed relative to it, so that clones in other folders share the entries.
# The launcher is named by its path: some tests build with a PATH of their own.
# A compiler is told by its content, not by its size and time: the i686 and the
# x86_64 drivers of one mingw-w64 package have the same ones, and a test calls
# both through links of the same name (a cached i686 object was handed to an
# x86_64 build).
launcher=()
if ccache=$(command -v ccache); then
  export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G} CCACHE_COMPILERCHECK=content
  export CMAKE_C_COMPILER_LAUNCHER=$ccache CMAKE_CXX_COMPILER_LAUNCHER=$ccache
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$ccache" -DCMAKE_CXX_COMPILER_LAUNCHER="$ccache")
fi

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
    extra=(-DPROXY_UI_PROGRAMS_64="$build_root/windows64/bin" -DPROXY_WINE_SLOTS="$wine_jobs")
  fi
  cmake --preset "$preset" -S "$root" -B "$build_root/$preset" "${launcher[@]}" "${extra[@]}" >/dev/null
  if [ "$preset" = windows ]; then
    # Every Windows program runs in the prefix the Windows tree decides (cmake/mingw-w64.cmake).
    WINEPREFIX=$(sed -n 's/^PROXY_WINEPREFIX:INTERNAL=//p' "$build_root/windows/CMakeCache.txt")
    export WINEPREFIX
  fi
  if [ $# -eq 0 ]; then
    cmake --build "$build_root/$preset" -j "$jobs"
  else
    cmake --build "$build_root/$preset" -j "$jobs" --target "$@"
  fi
}

# Only the Windows tree's prefix is this script's: its server (and only its
# server) is stopped when the calling script ends.
unset WINEPREFIX PROXY_WINE_PRISTINE
trap stop_wine EXIT
