#!/usr/bin/env bash
# The minimal UI program in C (examples/c-ui) as a package's CorvelUI.exe,
# with uikit.dll beside it as a resource of the package, installed through
# EmbeddedUIHost.exe and the proxy, in each bitness: it takes over the UI,
# reads the product's name and the features, logs each action's text and the
# progress from the kit's tracker, answers the installer's question (the
# package's custom action asks until it hears Retry) and exits with the end.
# It is linked as a Windows program, so check has nothing to say of the package.
# The programs come from the tree's builds or from a build on the release.
# Usage: c-program-test.sh <i686 bin> <i686 program> <i686 uikit.dll> <x86_64 program> <x86_64 uikit.dll> <out> [<actions>]
# (the i686 bin holds the host, the proxy and the packaging tool: a tree's or a
# release's; actions, the folder of the test's custom actions, defaults to it)
set -euo pipefail
declare -A programs dlls
bin=$(realpath "$1") out=$6 actions=$(realpath "${7:-$1}")
programs=([i686]=$(realpath "$2") [x86_64]=$(realpath "$4"))
dlls=([i686]=$(realpath "$3") [x86_64]=$(realpath "$5"))
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../scripts/helpers.sh"
rm -rf "$out" && mkdir -p "$out"
installdir="$WINEPREFIX/drive_c/Program Files (x86)/Corvel Sample"

for arch in i686 x86_64; do
  work=$out/$arch && mkdir -p "$work"
  cp "${programs[$arch]}" "$work/CorvelUI.exe"
  cp "${dlls[$arch]}" "$work/uikit.dll"
  expected=$([ $arch = i686 ] && echo pei-i386 || echo pei-x86-64)
  check "$arch: the program is $expected" grep -q "file format $expected" <($arch-w64-mingw32-objdump -f "$work/CorvelUI.exe")
  check "$arch: the program imports uikit.dll and Windows' own DLLs only" test -z \
    "$($arch-w64-mingw32-objdump -p "$work/CorvelUI.exe" | sed -n 's/^\s*DLL Name: //p' | grep -viE '^(uikit|kernel32|user32|msvcrt|advapi32)\.dll$')"

  # The package whose deferred custom action asks the license question, with uikit.dll as one more resource.
  bash "$here/../../wizard/make-package.sh" error "$bin" "$work/CorvelUI.exe" "$work/package.msi" "$actions"
  # 0: written, and check finds nothing (1 would be written with warnings).
  added=$(cd "$work" && run_wine cmd /c "$(winpath "$bin/EmbeddedUIPackage.exe") add package.msi --ui CorvelUI.exe --resource uikit.dll & echo code=%ERRORLEVEL%" | tr -d '\r') || true
  check "$arch: uikit.dll went into the package, with nothing to warn of" grep -qx code=0 <<<"$added"
  checked=$(cd "$work" && run_wine cmd /c "$(winpath "$bin/EmbeddedUIPackage.exe") check package.msi & echo code=%ERRORLEVEL%" | tr -d '\r' || true)
  echo "$checked" | grep -v '^code=' | sed 's/^/      /'
  check "$arch: the program is a Windows program, not a console one" \
    grep -qE '^Subsystem[[:space:]]+0*2[[:space:]]' <($arch-w64-mingw32-objdump -p "$work/CorvelUI.exe")
  check "$arch: check finds nothing to say of the package (exit 0, clean)" \
    test "$(sed -E 's/^clean: .*/clean/' <<<"$checked" | tr '\n' ' ')" = "clean code=0 "
  check "$arch: the package holds uikit.dll" cmp -s "$work/uikit.dll" <(msiinfo extract "$work/package.msi" MsiEmbeddedUI.uikit_dll 2>/dev/null || msiinfo extract "$work/package.msi" "MsiEmbeddedUI.$(msiinfo export "$work/package.msi" MsiEmbeddedUI | awk -F'\t' '$2 == "uikit.dll" {print $1}')")

  rm -rf "$installdir"
  rm -f "$WINEPREFIX"/drive_c/users/*/Temp/CorvelUI.log
  answers=$work/answers.txt
  code=$(host_install "$bin" "$work/package.msi" "$work/host.log" "LICENSE_ANSWERS=$(winpath "$answers")" LICENSE_RETRIES=1)
  check "$arch: the host installed the package (exit ${code:-none})" test "${code:-}" = 0
  check "$arch: the package's files are installed" test -f "$installdir/app.ini"
  check "$arch: the custom action heard Retry, once" test "$(tr -d '\r' <"$answers" 2>/dev/null)" = 4
  host=$(tr -d '\r' <"$work/host.log")
  check "$arch: the program took over the UI" grep -qE 'InitializeEmbeddedUI\(.*\) -> 0,' <<<"$host"
  check "$arch: it ended with exit code 0 after the shutdown call" grep -qE 'shutdown: the program ended .*, exit code 0$' <<<"$host"

  cp "$WINEPREFIX"/drive_c/users/*/Temp/CorvelUI.log "$work/CorvelUI.log" 2>/dev/null || true
  log=$(sed 's/^\xEF\xBB\xBF//' "$work/CorvelUI.log" 2>/dev/null | tr -d '\r' || true)
  check "$arch: it read the product's name" grep -qx 'product Corvel Sample' <<<"$log"
  check "$arch: it read the Feature table" grep -qx 'feature Documentation' <<<"$log"
  check "$arch: it shows the actions' texts" grep -qE '^action InstallFiles: .+' <<<"$log"
  check "$arch: it answered the question Retry" \
    grep -qx 'question: The license server could not be reached. Check the network and try again. -> 4' <<<"$log"
  percents=$(sed -n 's/^progress \([0-9]*\)%$/\1/p' <<<"$log")
  check "$arch: the progress moved through several percentages" test "$(sort -un <<<"$percents" | wc -l)" -ge 3
  check "$arch: the progress never moved back" test "$percents" = "$(sort -n <<<"$percents")"
  check "$arch: the progress is full at the end" test "$(tail -1 <<<"$percents")" = 100
  check "$arch: the shutdown came, then the end without a failure" \
    test "$(grep -E '^(shutdown|ended)' <<<"$log" | tr '\n' '|')" = 'shutdown|ended 0|'
  check "$arch: no failure on the way" test -z "$(grep '^failed' <<<"$log")"
done
finish
