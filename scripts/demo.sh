#!/usr/bin/env bash
# The main job, end to end: builds everything, builds the sample package with
# wixl and msibuild, installs it under Wine through EmbeddedUIHost.exe, the
# proxy DLL and the package's UI program, the sample wizard, driven through
# its windows on a virtual display of its own (Xvfb) with each page printed
# and photographed into build/sample-package/shots; then shows the host's log
# in brief and compares what the package holds with the files and registry
# values found in the prefix. DEMO_DISPLAY=:0 bash scripts/demo.sh shows the
# wizard on that (visible) display instead and leaves the clicking to you.
# Exits non-zero when anything is missing. Repeatable: each run builds a new
# package (a new product code) and clears the previous run's files first.
source "$(dirname "$0")/build.sh"
build_tree windows >/dev/null
bin=$windows_bin
wine_bound=600

out=$build_root/sample-package
mkdir -p "$out"
package=$out/sample.msi
log=$out/host.log
bash "$root/examples/sample-package/build.sh" "$bin" "$package"
echo "== sample package: $package ($(stat -c %s "$package") bytes)"
# msiinfo writes a table's streams into a folder of the current one: keep them in the build.
(cd "$out" && msiinfo export "$package" MsiEmbeddedUI) | tail -n +4 | awk -F'\t' '{printf "   MsiEmbeddedUI %-18s %-22s Attributes %s MessageFilter %s\n", $1, $2, $3, ($4 == "" ? "null" : $4)}'

installdir="$WINEPREFIX/drive_c/Program Files (x86)/Corvel Sample"
rm -rf "$installdir"
run_wine reg delete 'HKLM\Software\Corvel Sample' /f /reg:32 >/dev/null 2>&1 || true

echo
echo "== EmbeddedUIHost.exe /i sample.msi /l host.log"
shots=$out/shots
started=$(date +%s%N)
if [ -n "${DEMO_DISPLAY:-}" ]; then
  export DISPLAY=$DEMO_DISPLAY
  start_install "$package" "$log"
  echo "   the wizard is on $DISPLAY: click through it"
else
  trap 'stop_display; stop_wine' EXIT
  start_display
  start_desktop
  rm -rf "$shots"
  start_install "$package" "$log"
  for step in "Welcome:Next" "Install folder:Next" "Features:Next" "Disk space:Next" "Ready:Install" "Installation complete:Finish"; do
    title=${step%%:*}
    drive wait-page "$title" print | sed 's/^/   /'
    [ "$title" = Features ] && drive features '#301' | sed 's/^/   /'
    shot "$(echo "$title" | tr 'A-Z ' 'a-z-')"
    drive press "${step##*:}"
  done
  drive wait-closed
fi
wait_install
code=$install_code
elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
echo "   exit code ${code:-unknown} after $elapsed ms; screenshots in ${shots#"$root/"}"

echo
echo "== the host's log, in brief (the EmbeddedUIHandler lines counted)"
grep -v 'EmbeddedUIHandler(' "$log" | sed 's/^/   /' | tr -d '\r'
echo "   ... $(grep -c 'EmbeddedUIHandler(' "$log") EmbeddedUIHandler calls"

echo
echo "== files: the package's File table against the prefix"
while IFS=$'\t' read -r _ _ name size _; do
  long=${name#*|}
  found=$(find "$installdir" -type f -name "$long" -size "${size}c" 2>/dev/null | head -1)
  check "$long ($size bytes)${found:+ at ${found#"$WINEPREFIX/drive_c/"}}" test -n "$found"
done < <(msiinfo export "$package" File | tail -n +4 | tr -d '\r')

echo
echo "== registry: the package's Registry table against the prefix"
while IFS=$'\t' read -r _ _ key name value _; do
  installed=$(run_wine reg query "HKLM\\$key" /v "$name" /reg:32 2>/dev/null | tr -d '\r' |
              sed -n "s/^ *$name *REG_SZ *//p")
  check "HKLM\\$key\\$name: package \"$value\", installed \"$installed\"" test -n "$installed"
done < <(msiinfo export "$package" Registry | tail -n +4 | tr -d '\r')

echo
check "EmbeddedUIHost.exe exited with 0" test "${code:-}" = 0
[ "$failures" -eq 0 ] || echo "demo FAILED"
finish
echo "demo passed: installed through EmbeddedUIHost.exe, EmbeddedUIProxy.dll and CorvelUI.exe"
