#!/usr/bin/env bash
# The Go UI program as its author builds it: examples/go-ui, copied out of
# the release, built by its build.sh for both bitnesses with the release's
# uikit.dll beside it; both go into the release's question package
# (examples/question-package: a deferred custom action asks with Retry and
# Cancel), the DLL as a resource row, and the released host installs it
# through the released proxy. The program's log, in the temporary folder
# unless CORVELUI_LOG names another file, says what it read and saw; the
# custom action writes down the answers it got.
# Then the two ways a UI cancels, chosen by the program's option, the public
# property CORVELUI_CANCEL of the host's command line: under Wine only the
# Cancel answered to the question stops the installation; the Cancel
# answered to a progress message (a Cancel button's way) is not honoured.
# Usage: go-ui-test.sh <release> <out>
set -euo pipefail
release=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/helpers.sh"
rm -rf "$out" && mkdir -p "$out"
cp -r "$release/examples/go-ui" "$out/go-ui"
# The author's Go: its build cache here rather than in the home folder.
export GOCACHE=$out/go-cache GOPATH=$out/go-path
installdir="$WINEPREFIX/drive_c/Program Files (x86)/Corvel Sample"
question="The license server could not be reached. Check the network and try again."
has() { grep -qxF -- "$2" <<<"$1"; }
matches() { grep -qxE -- "$2" <<<"$1"; }

# install PACKAGE NAME [PROPERTY=VALUE...]: a fresh installation through the
# released host; sets code, and lines to the program's log, read from the
# temporary folder or from $CORVELUI_LOG when it is set.
install() {
  local package=$1 name=$2 temp_log
  shift 2
  rm -rf "$installdir"
  rm -f "$WINEPREFIX"/drive_c/users/*/Temp/CorvelUI.log "$out/answers-$name.txt" "${CORVELUI_LOG_UNIX:-}"
  code=$(host_install "$release/bin" "$package" "$out/host-$name.log" \
         "LICENSE_ANSWERS=$(winpath "$out/answers-$name.txt")" "$@" || true)
  temp_log=$(ls "$WINEPREFIX"/drive_c/users/*/Temp/CorvelUI.log 2>/dev/null | head -1 || true)
  lines=$(tr -d '\r' <"${CORVELUI_LOG_UNIX:-${temp_log:-/nonexistent}}" 2>/dev/null || true)
  answers=$(tr -d '\r' <"$out/answers-$name.txt" 2>/dev/null | tr '\n' ' ' || true)
  echo "$lines" | grep -vE '^(action .*|progress [0-9]+%)$' | sed 's/^/      /'
}

# question_package ARCH OUTPUT: the release's question package with the Go
# program of that bitness and uikit.dll; each build is a product of its own.
question_package() {
  SAMPLE_RESOURCES=$out/program-$1/uikit.dll bash "$release/examples/question-package/build.sh" "$release/bin" \
    "$2" "$out/program-$1/CorvelUI.exe" >/dev/null
}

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
  question_package $arch "$package"
  check "$arch: the question package holds uikit.dll as a resource row" cmp -s "$program/uikit.dll" \
    <(msiinfo extract "$package" MsiEmbeddedUI.uikit_dll)

  # No option: the question answered Retry, the log in the temporary folder.
  install "$package" $arch
  check "$arch: the released host installed the package (exit ${code:-none})" test "${code:-}" = 0
  check "$arch: the package's files are installed" test -f "$installdir/app.ini"
  check "$arch: the program's log is in the temporary folder" test -n "$lines"
  check "$arch: the program loaded the release's uikit.dll" matches "$lines" 'uikit\.dll 2\.[0-9]+\.[0-9]+'
  check "$arch: it read the property its handshake set" has "$lines" "property CORVELUI_LANGUAGE = Go (status 0)"
  check "$arch: it read the product's name" has "$lines" "property ProductName = Corvel Sample (status 0)"
  check "$arch: it read its option, not given" has "$lines" "property CORVELUI_CANCEL =  (status 0)"
  for feature in Application Documentation Guides; do
    check "$arch: it read the Feature table's row $feature" has "$lines" "feature $feature: $feature"
  done
  check "$arch: it showed the action texts" matches "$lines" 'action InstallFiles: .+'
  check "$arch: it showed a percentage on the way" matches "$lines" 'progress ([1-9]|[1-9][0-9])%'
  check "$arch: it answered the question Retry" has "$lines" "question: $question -> Retry"
  check "$arch: the custom action got that answer (IDRETRY), once" test "$answers" = "4 "
  check "$arch: the installation was whole at the shutdown call" has "$lines" "shutdown at 100%"
  check "$arch: the program saw the end" has "$lines" "the end: status 0"
  check "$arch: it ended with exit code 0 after the shutdown call" \
    grep -qE 'shutdown: the program ended .*, exit code 0$' <(tr -d '\r' <"$out/host-$arch.log")
done

# The options, with the i686 program; its log where the environment says,
# which the program inherits from the host through the installer's process.
export CORVELUI_LOG_UNIX=$out/program-cancel.log
export CORVELUI_LOG=$(winpath "$CORVELUI_LOG_UNIX")
question_package i686 "$out/go-ui-question.msi"
install "$out/go-ui-question.msi" question CORVELUI_CANCEL=question
check "question: the log went where the inherited environment named" test -n "$lines"
check "question: the program read its option" has "$lines" "property CORVELUI_CANCEL = question (status 0)"
check "question: it answered the question Cancel" has "$lines" "question: $question -> Cancel"
check "question: the custom action got IDCANCEL" test "$answers" = "2 "
check "question: the installation stopped as the user's choice (exit ${code:-none})" test "${code:-}" = 1602
echo "      question: the installed files after the cancel: $(ls "$installdir" 2>/dev/null | tr '\n' ' ')"

question_package i686 "$out/go-ui-progress.msi"
install "$out/go-ui-progress.msi" progress CORVELUI_CANCEL=progress
check "progress: the program read its option" has "$lines" "property CORVELUI_CANCEL = progress (status 0)"
check "progress: it answered a progress message Cancel" has "$lines" "progress: answered Cancel"
check "progress: under Wine the installation went on to the question, answered Retry" \
  has "$lines" "question: $question -> Retry"
check "progress: the custom action got IDRETRY" test "$answers" = "4 "
check "progress: the installation completed (exit ${code:-none})" test "${code:-}" = 0
check "progress: the package's files are installed" test -f "$installdir/app.ini"
unset CORVELUI_LOG CORVELUI_LOG_UNIX
rm -rf "$installdir"
finish
