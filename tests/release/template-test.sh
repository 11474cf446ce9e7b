#!/usr/bin/env bash
# The author's ten minutes with the release's template: examples/template-ui,
# copied out of the release, builds with find_package(uikit) and the
# release's toolchain files for both bitnesses, Release by default and
# therefore stripped (RelWithDebInfo keeps the debug information); the
# program and then the package that holds it are signed as the README
# says; the packaging tool alone puts the program into a package that wixl
# made and that knows nothing of embedded UIs, and finds it clean; the
# released host installs the signed package through the released proxy and
# the template's program, at full UI and at basic UI (/qb).
# Usage: template-test.sh <release> <out>
set -euo pipefail
release=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/helpers.sh"
source "$here/throwaway-keys.sh"
rm -rf "$out" && mkdir -p "$out"
keys=$out/keys
throwaway_keys "$keys"
trap 'rm -rf "$keys"' EXIT
cp -r "$release/examples/template-ui" "$out/template-ui"
installdir="$WINEPREFIX/drive_c/Program Files (x86)/Corvel Plain"
sections() { "$1-w64-mingw32-objdump" -h "$2" | awk '{print $2}'; }
verifies() { osslsigncode verify -in "$1" -CAfile "$keys/root.pem" >/dev/null 2>&1; }
sign() { osslsigncode sign -certs "$keys/signer.pem" -key "$keys/signer.key" -h sha256 -in "$1" -out "$2" >/dev/null; }

for arch in i686 x86_64; do
  build=$out/build-$arch
  # No build type: the template's default.
  cmake -S "$out/template-ui" -B "$build" --toolchain "$release/toolchains/$arch-w64-mingw32.cmake" \
    -DCMAKE_PREFIX_PATH="$release" >"$out/configure-$arch.log"
  cmake --build "$build" >"$out/build-$arch.log"
  program=$build/CorvelUI.exe
  check "$arch: the kit came from the release" grep -qF "$release/lib/cmake/uikit" "$build/CMakeCache.txt"
  check "$arch: the template builds Release by default" grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt"
  expected=$([ $arch = i686 ] && echo pei-i386 || echo pei-x86-64)
  check "$arch: CorvelUI.exe is $expected" grep -q "file format $expected" <($arch-w64-mingw32-objdump -f "$program")
  check "$arch: CorvelUI.exe is a GUI program" grep -qE '^Subsystem[[:space:]]+0*2[[:space:]]' <($arch-w64-mingw32-objdump -p "$program")
  check "$arch: CorvelUI.exe imports no mingw runtime" test -z "$($arch-w64-mingw32-objdump -p "$program" | grep -iE 'DLL Name: (libwinpthread|libstdc|libgcc)')"
  size=$(stat -c %s "$program")
  echo "      $arch: the template's CorvelUI.exe, Release: $size bytes"
  check "$arch: the Release build is stripped" test -z "$(sections $arch "$program" | grep -E '^\.debug_|^\.gnu_debuglink')"
  # The debug information alone is about 5 MB: a stripped program is well under 1 MB.
  check "$arch: the Release build is under 1 MB ($size bytes)" test "$size" -lt 1000000

  debug=$out/debug-$arch
  cmake -S "$out/template-ui" -B "$debug" --toolchain "$release/toolchains/$arch-w64-mingw32.cmake" \
    -DCMAKE_PREFIX_PATH="$release" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$out/configure-debug-$arch.log"
  cmake --build "$debug" >"$out/build-debug-$arch.log"
  echo "      $arch: the template's CorvelUI.exe, RelWithDebInfo: $(stat -c %s "$debug/CorvelUI.exe") bytes"
  check "$arch: RelWithDebInfo keeps the debug information" grep -qx .debug_info <(sections $arch "$debug/CorvelUI.exe")

  signed=$out/signed-$arch && mkdir -p "$signed"
  sign "$program" "$signed/CorvelUI.exe"
  check "$arch: the signed program verifies" verifies "$signed/CorvelUI.exe"
  # The author's own package, made by wixl and knowing nothing of embedded UIs; the README's two
  # commands, run as written from the author's folder, put the signed program into it and check it.
  author=$out/author-$arch && rm -rf "$author" && mkdir -p "$author/my-ui/build"
  (cd "$here/plain" && wixl -o "$author/product.msi" Plain.wxs)
  check "$arch: the author's package has no MsiEmbeddedUI table" test -z "$(msiinfo tables "$author/product.msi" | grep -x MsiEmbeddedUI)"
  cp "$signed/CorvelUI.exe" "$author/my-ui/build/CorvelUI.exe"
  tool() { (cd "$author" && run_wine cmd /c "$(winpath "$release/bin/EmbeddedUIPackage.exe") $* & echo code=%ERRORLEVEL%") | tr -d '\r'; }
  added=$(tool add product.msi --ui my-ui/build/CorvelUI.exe)
  check "$arch: add put the embedded UI into the author's package" grep -qx code=0 <<<"$added"
  checked=$(tool check product.msi); echo "$checked" | sed 's/^/      /'
  check "$arch: check finds the package clean" grep -qx code=0 <<<"$checked"
  check "$arch: and says so" grep -qx 'clean: product.msi' <<<"$checked"
  sign "$author/product.msi" "$signed/template.msi"
  check "$arch: the signed package verifies" verifies "$signed/template.msi"
  check "$arch: the package holds the signed program" cmp -s "$signed/CorvelUI.exe" \
    <(msiinfo extract "$signed/template.msi" MsiEmbeddedUI.CorvelUI)

  rm -rf "$installdir"
  log=$out/host-$arch.log
  code=$(host_install "$release/bin" "$signed/template.msi" "$log")
  check "$arch: the released host installed the signed package (exit ${code:-none})" test "${code:-}" = 0
  check "$arch: the package's files are installed" test -f "$installdir/readme.txt"
  lines=$(tr -d '\r' <"$log")
  check "$arch: the template's program took over the UI" grep -qE 'InitializeEmbeddedUI\(.*\) -> 0,' <<<"$lines"
  check "$arch: it closed the request pipe itself" grep -qF 'the program closed the request pipe' <<<"$lines"
  check "$arch: it received the installer's messages" grep -qE 'messages: .*ACTIONSTART [1-9][0-9]* \([1-9]' <<<"$lines"
  check "$arch: it ended with exit code 0 after the shutdown call" grep -qE 'shutdown: the program ended .*, exit code 0$' <<<"$lines"
  # The path's word depends on what earlier tests left installed in the prefix (install or upgrade).
  check "$arch: the host's summary line" grep -qxE 'EmbeddedUIHost: [a-z/]+, embedded UI EmbeddedUIProxy\.dll, exit code 0' \
    <(sed -n 's/^ *[0-9.]* //p' <<<"$lines")

  # At basic UI too the program is the whole UI: it writes back UI level 2
  # (none), so the installer adds no basic dialogs of its own, and it lets the
  # installation go on by itself.
  log=$out/host-basic-$arch.log
  code=$(host_install "$release/bin" "$signed/template.msi" "$log" /qb)
  check "$arch: at /qb the released host installed the package (exit ${code:-none})" test "${code:-}" = 0
  lines=$(tr -d '\r' <"$log")
  check "$arch: at /qb the program took over and wrote back UI level 2 (none)" \
    grep -qE 'InitializeEmbeddedUI\(.*, UI level 3\) -> 0, UI level out 2,' <<<"$lines"
  check "$arch: at /qb it closed the request pipe itself" grep -qF 'the program closed the request pipe' <<<"$lines"
  check "$arch: at /qb it ended with exit code 0 after the shutdown call" \
    grep -qE 'shutdown: the program ended .*, exit code 0$' <<<"$lines"
done
finish
