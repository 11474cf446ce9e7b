#!/usr/bin/env bash
# The sample wizard as the template an author copies: its source and CMake
# project, copied out of the release's examples/sample-ui, build against the
# released kit with the release's toolchain files for both bitnesses; each
# build carries its manifest, goes into the sample package with the released
# tooling, and installs it through the released host, driven page by page.
# Usage: sample-ui-test.sh <release> <bin with WizardDriver.exe> <out>
set -euo pipefail
release=$1 bin=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/helpers.sh"
rm -rf "$out" && mkdir -p "$out"
# The author's copy: nothing of the source tree beside it.
cp -r "$release/examples/sample-ui" "$out/sample-ui"
# A machine of its own, whose server and desktop start on this run's display.
fresh_prefix "$out/prefix"
installdir="$WINEPREFIX/drive_c/Program Files (x86)/Corvel Sample"
trap 'leave_machine $?' EXIT
start_display
stop_wine
has() { grep -qF -- "$2" <<<"$1"; }
manifest_in() { bash "$here/../wizard/manifest-test.sh" "$1" >"$2"; }

for arch in i686 x86_64; do
  build=$out/build-$arch
  cmake -S "$out/sample-ui" -B "$build" --toolchain "$release/toolchains/$arch-w64-mingw32.cmake" \
    -DCMAKE_PREFIX_PATH="$release" -DCMAKE_BUILD_TYPE=Release >"$out/configure-$arch.log"
  cmake --build "$build" >"$out/build-$arch.log"
  program=$build/SampleWizard.exe
  check "$arch: the kit came from the release" grep -qF "$release/lib/cmake/uikit" "$build/CMakeCache.txt"
  expected=$([ $arch = i686 ] && echo pei-i386 || echo pei-x86-64)
  check "$arch: SampleWizard.exe is $expected" grep -q "file format $expected" <($arch-w64-mingw32-objdump -f "$program")
  check "$arch: SampleWizard.exe imports no mingw runtime" test -z "$($arch-w64-mingw32-objdump -p "$program" | grep -iE 'DLL Name: (libwinpthread|libstdc|libgcc)')"
  check "$arch: the copy carries the wizard's manifest (manifest-$arch.txt)" manifest_in "$program" "$out/manifest-$arch.txt"

  package=$out/sample-$arch.msi
  bash "$release/examples/sample-package/build.sh" "$release/bin" "$package" "$program"
  rm -rf "$installdir"
  start_desktop
  host_install "$release/bin" "$package" "$out/host-$arch.log" >"$out/code-$arch.txt" &
  host=$!
  shown=$(drive wait-page Welcome print common-controls)
  check "$arch: the copy shows the Welcome page" has "$shown" "Corvel Sample version 1.0.0"
  check "$arch: with comctl32 6's buttons" has "$shown" "buttons: comctl32 6"
  drive press Next wait-page "Install folder" press Next wait-page Features press Next wait-page "Disk space" \
    press Next wait-page Ready press Install
  finished=$(drive wait-page "Installation complete" print)
  check "$arch: the copy reports the installation" has "$finished" "Corvel Sample has been installed"
  drive press Finish wait-closed
  wait "$host" || true
  check "$arch: the released host installed the package (exit $(<"$out/code-$arch.txt"))" test "$(<"$out/code-$arch.txt")" = 0
  check "$arch: the package's files are installed" test -f "$installdir/app.ini"
  stop_wine
done
finish
