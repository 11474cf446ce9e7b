#!/usr/bin/env bash
# The main job, end to end: builds everything, builds the sample package with
# wixl and msibuild, installs it under Wine through EmbeddedUIHost.exe, the
# proxy DLL and the package's UI program (for now the test UI program,
# non-interactive), then shows the host's log in brief and compares what the
# package holds with the files and registry values found in the prefix.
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
started=$(date +%s%N)
result=$(run cmd /c "$(winpath "$build/bin/EmbeddedUIHost.exe") /i $(winpath "$package") /l $(winpath "$log") & echo code=%ERRORLEVEL%" | tr -d '\r')
elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
echo "$result" | grep -v '^code=' || true
code=$(echo "$result" | sed -n 's/^code=//p')
echo "   exit code ${code:-unknown} after $elapsed ms"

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
