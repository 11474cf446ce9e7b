#!/usr/bin/env bash
# The author's path from a (signed) release only: the outside project builds
# its UI program with find_package(uikit) and the release's toolchain files
# for both bitnesses, the release's sample-package tooling puts it into a
# package with the released proxy DLL, and the released host installs it.
# Usage: outside-test.sh <release> <outside project> <out>
set -euo pipefail
release=$1 project=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/helpers.sh"
rm -rf "$out" && mkdir -p "$out"
installdir="$WINEPREFIX/drive_c/Program Files (x86)/Corvel Sample"

for arch in i686 x86_64; do
  build=$out/build-$arch
  cmake -S "$project" -B "$build" --toolchain "$release/toolchains/$arch-w64-mingw32.cmake" \
    -DCMAKE_PREFIX_PATH="$release" -DCMAKE_BUILD_TYPE=Release >"$out/configure-$arch.log"
  cmake --build "$build" >"$out/build-$arch.log"
  check "$arch: the kit came from the release" grep -qF "$release/lib/cmake/uikit" "$build/CMakeCache.txt"
  expected=$([ $arch = i686 ] && echo pei-i386 || echo pei-x86-64)
  check "$arch: OutsideUI.exe is $expected" grep -q "file format $expected" <($arch-w64-mingw32-objdump -f "$build/OutsideUI.exe")
  check "$arch: OutsideUI.exe imports no mingw runtime" test -z "$($arch-w64-mingw32-objdump -p "$build/OutsideUI.exe" | grep -iE 'DLL Name: (libwinpthread|libstdc|libgcc)')"

  package=$out/outside-$arch.msi
  bash "$release/examples/sample-package/build.sh" "$release/bin" "$package" "$build/OutsideUI.exe"
  rm -rf "$installdir"
  report=$out/report-$arch.txt
  code=$(host_install "$release/bin" "$package" "$out/host-$arch.log" "OUTSIDE_REPORT=$(winpath "$report")")
  check "$arch: the released host installed the package (exit ${code:-none})" test "${code:-}" = 0
  check "$arch: the package's files are installed" test -f "$installdir/readme.txt"
  # The program writes Windows text: lines end in CR LF.
  lines=$(tr -d '\r' <"$report" 2>/dev/null || true)
  check "$arch: the UI program read the product name" grep -qx "product Corvel Sample" <<<"$lines"
  bits=$([ $arch = i686 ] && echo 32 || echo 64)
  check "$arch: the UI program runs the released kit, $bits-bit" grep -qx "kit $(sed -n 's/.*VersionText = L"\(.*\)";/\1/p' "$release/include/uikit/Version.h") $bits-bit" <<<"$lines"
  check "$arch: the UI program received messages and the shutdown" grep -qE '^messages [1-9][0-9]*$' <<<"$lines"
done
finish
