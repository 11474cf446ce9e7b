#!/usr/bin/env bash
# The Go UI program as its author builds it: examples/go-ui, copied out of
# the release, built by its build.sh for both bitnesses with the release's
# uikit.dll beside it; both go into the package that asks the installer's
# question (a deferred custom action's Retry-Cancel), the DLL as a resource
# row, and the released host installs it through the released proxy. The
# program's log says what it read and saw; the custom action writes down
# the answer it got.
# Usage: go-ui-test.sh <release> <bin with TestCustomActions.dll> <out>
set -euo pipefail
release=$1 actions=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/helpers.sh"
rm -rf "$out" && mkdir -p "$out"
cp -r "$release/examples/go-ui" "$out/go-ui"
# The author's Go: its build cache here rather than in the home folder.
export GOCACHE=$out/go-cache GOPATH=$out/go-path
installdir="$WINEPREFIX/drive_c/Program Files (x86)/Corvel Sample"
has() { grep -qxF -- "$2" <<<"$1"; }
matches() { grep -qxE -- "$2" <<<"$1"; }

for arch in i686 x86_64; do
  program=$out/program-$arch
  bash "$out/go-ui/build.sh" "$release" $arch "$program" >"$out/build-$arch.log"
  expected=$([ $arch = i686 ] && echo pei-i386 || echo pei-x86-64)
  for file in CorvelUI.exe uikit.dll; do
    check "$arch: $file is $expected" grep -q "file format $expected" <($arch-w64-mingw32-objdump -f "$program/$file")
  done
  check "$arch: CorvelUI.exe is a GUI program" grep -qE '^Subsystem[[:space:]]+0*2[[:space:]]' <($arch-w64-mingw32-objdump -p "$program/CorvelUI.exe")
  echo "      $arch: CorvelUI.exe $(stat -c %s "$program/CorvelUI.exe") bytes, uikit.dll $(stat -c %s "$program/uikit.dll") bytes"

  package=$out/go-ui-$arch.msi
  SAMPLE_RESOURCES=$program/uikit.dll bash "$here/../wizard/make-package.sh" error "$release/bin" \
    "$program/CorvelUI.exe" "$package" "$actions"
  check "$arch: the package holds uikit.dll as a resource row" cmp -s "$program/uikit.dll" \
    <(msiinfo extract "$package" MsiEmbeddedUI.uikit_dll)

  rm -rf "$installdir"
  log=$out/program-$arch.log answers=$out/answers-$arch.txt
  code=$(CORVELUI_LOG=$(winpath "$log") host_install "$release/bin" "$package" "$out/host-$arch.log" \
         "LICENSE_ANSWERS=$(winpath "$answers")" LICENSE_RETRIES=1)
  lines=$(tr -d '\r' <"$log" 2>/dev/null || true)
  echo "$lines" | grep -vE '^(action|progress) ' | sed 's/^/      /'
  check "$arch: the released host installed the package (exit ${code:-none})" test "${code:-}" = 0
  check "$arch: the package's files are installed" test -f "$installdir/app.ini"
  check "$arch: the program loaded the release's uikit.dll" matches "$lines" 'uikit\.dll 2\.[0-9]+\.[0-9]+'
  check "$arch: it read the property its handshake set" has "$lines" "property CORVELUI_LANGUAGE = Go (status 0)"
  check "$arch: it read the product's name" has "$lines" "property ProductName = Corvel Sample (status 0)"
  for feature in Application Documentation Guides; do
    check "$arch: it read the Feature table's row $feature" has "$lines" "feature $feature: $feature"
  done
  check "$arch: it showed the action texts" matches "$lines" 'action InstallFiles: .+'
  check "$arch: it showed a percentage on the way" matches "$lines" 'progress ([1-9]|[1-9][0-9])%'
  check "$arch: it answered the question Retry" \
    has "$lines" "question: The license server could not be reached. Check the network and try again. -> Retry"
  check "$arch: the custom action got that answer (IDRETRY), once" test "$(tr -d '\r' <"$answers" 2>/dev/null)" = 4
  check "$arch: the installation was whole at the shutdown call" has "$lines" "shutdown at 100%"
  check "$arch: the program saw the end" has "$lines" "the end: status 0"
  check "$arch: it ended with exit code 0 after the shutdown call" \
    grep -qE 'shutdown: the program ended .*, exit code 0$' <(tr -d '\r' <"$out/host-$arch.log")
done
finish
