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
build=$build_root/windows

out=$build_root/sample-package
mkdir -p "$out"
package=$out/sample.msi
log=$out/host.log
bash "$root/examples/sample-package/build.sh" "$build/bin" "$package"
echo "== sample package: $package ($(stat -c %s "$package") bytes)"
# msiinfo writes a table's streams into a folder of the current one: keep them in the build.
(cd "$out" && msiinfo export "$package" MsiEmbeddedUI) | tail -n +4 | awk -F'\t' '{printf "   MsiEmbeddedUI %-18s %-22s Attributes %s MessageFilter %s\n", $1, $2, $3, ($4 == "" ? "null" : $4)}'

run() { timeout 600 bash "$root/scripts/wine-run.sh" "$@"; }

installdir="$WINEPREFIX/drive_c/Program Files (x86)/Corvel Sample"
rm -rf "$installdir"
run reg delete 'HKLM\Software\Corvel Sample' /f /reg:32 >/dev/null 2>&1 || true

winpath() { echo "Z:${1//\//\\}"; }
echo
echo "== EmbeddedUIHost.exe /i sample.msi /l host.log"
# Through cmd, which prints the real exit code (the shell would see it cut to 8 bits).
bin=$build/bin shots=$out/shots
source "$root/tests/wizard/session.sh"
started=$(date +%s%N)
if [ -n "${DEMO_DISPLAY:-}" ]; then
  export DISPLAY=$DEMO_DISPLAY
  start_install "$package" "$log"
  echo "   the wizard is on $DISPLAY: click through it"
else
  trap 'stop_display; stop_wine' EXIT
  start_display
  rm -rf "$shots"
  start_install "$package" "$log"
  for step in "Welcome:next" "Install folder:next" "Features:next" "Disk space:next" "Ready:next" "Installation complete:next"; do
    title=${step%%:*}
    drive wait-page "$title" print | sed 's/^/   /'
    [ "$title" = Features ] && drive features | sed 's/^/   /'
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

missing=0
echo
echo "== files: the package's File table against the prefix"
while IFS=$'\t' read -r _ _ name size _; do
  long=${name#*|}
  found=$(find "$installdir" -type f -name "$long" -size "${size}c" 2>/dev/null | head -1)
  if [ -n "$found" ]; then
    echo "   ok       $long ($size bytes) at ${found#"$WINEPREFIX/drive_c/"}"
  else
    echo "   MISSING  $long ($size bytes)"; missing=1
  fi
done < <(msiinfo export "$package" File | tail -n +4 | tr -d '\r')

echo
echo "== registry: the package's Registry table against the prefix"
while IFS=$'\t' read -r _ _ key name value _; do
  installed=$(run reg query "HKLM\\$key" /v "$name" /reg:32 2>/dev/null | tr -d '\r' |
              sed -n "s/^ *$name *REG_SZ *//p")
  if [ -n "$installed" ]; then
    echo "   ok       HKLM\\$key\\$name: package \"$value\", installed \"$installed\""
  else
    echo "   MISSING  HKLM\\$key\\$name (package \"$value\")"; missing=1
  fi
done < <(msiinfo export "$package" Registry | tail -n +4 | tr -d '\r')

echo
if [ "${code:-}" != 0 ] || [ $missing -ne 0 ]; then
  echo "demo FAILED: exit code ${code:-unknown}, missing items: $missing"
  exit 1
fi
echo "demo passed: installed through EmbeddedUIHost.exe, EmbeddedUIProxy.dll and CorvelUI.exe"
