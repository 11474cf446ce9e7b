#!/usr/bin/env bash
# The C program as an author in another language takes it: examples/c-ui,
# copied out of the release, builds with find_package(uikit 2.2) and the
# release's toolchain files for both bitnesses against the released
# uikit.dll (lib/<arch>/), and that program with that DLL installs the
# question-asking package through the released host and proxy.
# Usage: c-ui-test.sh <release> <folder of the test's custom actions> <out>
set -euo pipefail
release=$1 actions=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/helpers.sh"
rm -rf "$out" && mkdir -p "$out"
cp -r "$release/examples/c-ui" "$out/c-ui"
for arch in i686 x86_64; do
  build=$out/build-$arch
  cmake -S "$out/c-ui" -B "$build" --toolchain "$release/toolchains/$arch-w64-mingw32.cmake" \
    -DCMAKE_PREFIX_PATH="$release" -DCMAKE_BUILD_TYPE=Release >"$out/configure-$arch.log"
  cmake --build "$build" >"$out/build-$arch.log"
  check "$arch: the kit came from the release" grep -qF "$release/lib/cmake/uikit" "$build/CMakeCache.txt"
  check "$arch: the program was linked with the released import library" \
    grep -qF "$release/lib/$arch/libuikit_c.dll.a" <(cat "$build"/CMakeFiles/CorvelUI.dir/link.txt "$build"/CMakeFiles/CorvelUI.dir/linkLibs.rsp 2>/dev/null)
done
finish
bash "$here/../kit/capi/c-program-test.sh" "$release/bin" "$out/build-i686/CorvelUI.exe" "$release/lib/i686/uikit.dll" \
  "$out/build-x86_64/CorvelUI.exe" "$release/lib/x86_64/uikit.dll" "$out/installed" "$actions"
