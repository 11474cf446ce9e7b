#!/usr/bin/env bash
# The sample wizard where nobody can see a window: unseen-test.sh BIN WORK.
# The host runs in a window station made without WSF_VISIBLE (HiddenStation.exe),
# as under a service, so the wizard it starts is there too. At full and at
# basic UI the wizard declines at once with the UI level it was given, and the
# installation goes on without it and succeeds; the product is then removed again.
set -euo pipefail
bin=$1 work=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/helpers.sh"
rm -rf "$work" && mkdir -p "$work"
trap stop_wine EXIT
package=$work/package.msi
bash "$root/examples/sample-package/build.sh" "$bin" "$package" "$bin/SampleWizard.exe"
start_wine
# switch of the host, and the UI level it gives the embedded UI
for run in "full 5" "/qb 3"; do
  read -r switch level <<<"$run"
  [ "$switch" = full ] && switch=""
  name=${switch:-full} log=$work/host-${level}.log target_unix=$work/target-$level
  rm -f "$WINEPREFIX"/drive_c/users/*/Temp/CorvelUI.log
  code=$(run_wine "$bin/HiddenStation.exe" "$(winpath "$bin/EmbeddedUIHost.exe")" /i "$(winpath "$package")" $switch \
           /l "$(winpath "$log")" "INSTALLDIR=$(winpath "$target_unix")" | tr -d '\r' | sed -n 's/^code=//p') || true
  host=$(tr -d '\r' <"$log" 2>/dev/null || true)
  wizard=$(sed 's/^\xEF\xBB\xBF//' "$WINEPREFIX"/drive_c/users/*/Temp/CorvelUI.log 2>/dev/null | tr -d '\r' || true)
  grep -a "InitializeEmbeddedUI(" <<<"$host" || true
  grep -a "declined" <<<"$wizard" || true
  check "$name: the host's exit code is 0 (${code:-none})" [ "${code:-}" = 0 ]
  check "$name: the wizard declined with the level it was given ($level), which the proxy answered" \
    grep -qE "InitializeEmbeddedUI\(.*UI level $level\) -> $level," <<<"$host"
  check "$name: nothing waited for a bound: the wizard ended with 0 after the shutdown call" \
    grep -qE 'shutdown: the program ended .*, exit code 0$' <<<"$host"
  check "$name: the wizard says why" \
    grep -qF "declined at UI level $level: the process's window station is not visible" <<<"$wizard"
  check "$name: the installation went on without it: the files are installed" [ -f "$target_unix/app.ini" ]
  removed=$(run_wine cmd /c "msiexec /x $(winpath "$package") /qn & echo code=%ERRORLEVEL%" | tr -d '\r' | sed -n 's/^code=//p') || true
  check "$name: the product is removed again (${removed:-none})" [ "${removed:-}" = 0 ]
done
finish
