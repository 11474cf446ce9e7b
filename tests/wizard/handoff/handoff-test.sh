#!/usr/bin/env bash
# One step of the hand-off fixture's life, made twice from the same state and
# compared: handoff-test.sh STEP BIN WORK.
# The baseline machine (a Wine prefix) lives the steps before STEP with Wine's
# own msiexec, choice by choice as a user makes them; the wizard's machine
# becomes a copy of it. Then STEP is made on the baseline by the installer
# alone (msiexec with ADDLOCAL, REMOVE, REINSTALL, /x), on the copy through
# EmbeddedUIHost.exe and the sample wizard, driven through its windows with
# the same choices. Each machine's snapshot (InstallSnapshot.exe: the files,
# the registry, the PATH entry and the installer's registration) must be the
# same: any difference fails, and is printed.
# Both machines start from the pristine prefix and live in WORK (baseline/,
# wizard/), so that every step has its own and the steps may run side by side.
set -euo pipefail
step=$1 bin=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
source "$root/scripts/helpers.sh"
source "$here/machines.sh"
pristine=$PROXY_WINE_PRISTINE baseline=$work/baseline wizard=$work/wizard
rm -rf "$work" && mkdir -p "$work"

# The product's life in order. remove_x is the other way to remove it (the
# host's /x), from the state before remove.
life=(install change_off change_on repair upgrade remove)
case $step in
  remove_x) before=(install change_off change_on repair upgrade) ;;
  *)
    before=()
    for s in "${life[@]}"; do [ "$s" = "$step" ] && break; before+=("$s"); done
    [ ${#before[@]} -lt ${#life[@]} ] || { echo "handoff-test.sh: unknown step $step" >&2; exit 2; }
    ;;
esac

# On a failure, the host's own lines (without the messages it routed).
host_lines() {
  [ -f "$work/host.log" ] || return 0
  echo "== the host's log, without the messages"
  tr -d '\r' <"$work/host.log" | grep -v 'EmbeddedUIHandler(\|proxy|' | head -80
}
# The machines (1.3 GB each) are kept for a look when the step failed.
trap 'status=$?; [ $status = 0 ] || host_lines; quiet "$baseline"; quiet "$wizard"; stop_display
      [ $status != 0 ] || rm -rf "$baseline" "$wizard"' EXIT

v1=$work/v1.msi v2=$work/v2.msi
product_code() { msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p'; }

# The installer alone: Wine's msiexec on the baseline machine, with the
# choices the wizard is given in wizard_step. Its exit code, cut to 8 bits, is 0 or not.
msiexec_step() {
  local name=$1 log args
  log=$(winpath "$work/msiexec-$name.log")
  case $name in
    # The user switches Start menu entry on and File associations off.
    install) args=(/i "$(winpath "$v1")" ADDLOCAL=Main,Shortcuts,PathFeature) ;;
    change_off) args=(/i "$(product_code "$v1")" REMOVE=PathFeature) ;;
    change_on) args=(/i "$(product_code "$v1")" ADDLOCAL=PathFeature) ;;
    repair) args=(/i "$(winpath "$v1")" REINSTALL=ALL REINSTALLMODE=omus) ;;
    # The features of version 1 carry over, as the installer's MigrateFeatureStates
    # carries them; Wine 8's carries none (a plain /qn installs the defaults), so
    # the choice is said.
    upgrade) args=(/i "$(winpath "$v2")" ADDLOCAL=Main,Shortcuts,PathFeature) ;;
    remove|remove_x) args=(/x "$(product_code "$v2")") ;;
  esac
  on "$baseline" run_wine msiexec "${args[@]}" /qn /l*v "$log"
}

# What a step finds changed before it runs, on either machine: a repair
# finds a file of a file-keyed component and one of the registry-keyed one gone.
prepare_step() {
  [ "$1" = repair ] || return 0
  rm "$2/drive_c/Corvel Fixture/program.txt" "$2/drive_c/Corvel Fixture/tool-b.txt"
}

snapshot() {
  on "$1" run_wine "$bin/InstallSnapshot.exe" --package "$(winpath "$v1")" --package "$(winpath "$v2")" \
    --folder '%SystemDrive%\Corvel Fixture' --folder '%ProgramFiles%\Corvel Fixture' \
    --folder '%APPDATA%\Microsoft\Windows\Start Menu\Programs\Corvel Fixture' \
    --folder '%ProgramData%\Microsoft\Windows\Start Menu\Programs\Corvel Fixture' | tr -d '\r' >"$2"
}

# The Features page of a change: the feature switched, the change made.
change() {
  maintenance "Change: add or remove features"
  page Features >/dev/null
  drive select-feature '#301' "Path entry" press "$1" press Next
  to_ready
  drive press Change
}
# The wizard's choices of each step, as a user makes them on its pages.
wizard_step() {
  local action=/i package=$v1
  case $1 in upgrade|remove) package=$v2 ;; remove_x) action=/x package=$v2 ;; esac
  start_host "$action" "$package" "$work/host.log"
  case $1 in
    install)
      page Welcome >/dev/null
      drive press Next wait-page "Install folder" press Next
      page Features >/dev/null
      drive select-feature '#301' "Start menu entry" press "Install this feature" \
        select-feature '#301' "File associations" press "Do not install" press Next
      to_ready
      drive press Install
      ;;
    change_off) change "Remove this feature" ;;
    change_on) change "Add this feature" ;;
    repair)
      maintenance "Repair: install every file and setting of the product again"
      page "Ready to repair" >/dev/null
      drive press Repair
      ;;
    # The feature states the wizard shows for the new version are taken as they are.
    upgrade)
      page Welcome >/dev/null
      drive press Next wait-page "Install folder" press Next
      page Features >/dev/null
      drive features '#301' | sed 's/^ */observed: the upgrade shows /'
      drive press Next
      to_ready
      drive press Upgrade
      ;;
    remove)
      maintenance "Remove: remove the product from this computer"
      page "Ready to remove" >/dev/null
      drive press Remove
      ;;
    remove_x)
      page "Ready to remove" >/dev/null
      drive press Remove
      ;;
  esac
  finish_wizard
}

# The machines: the baseline from the pristine prefix (booted once), living
# the steps before this one; the wizard's a copy of it.
boot_prefix "$pristine"
copy_prefix "$pristine" "$baseline"
on "$baseline" bash "$here/make-fixture.sh" "$bin" "$bin/SampleWizard.exe" "$work"
for s in "${before[@]}"; do
  prepare_step "$s" "$baseline"
  check "the baseline's $s before this step succeeds" msiexec_step "$s"
done
snapshot "$baseline" "$work/before.txt"
copy_prefix "$baseline" "$wizard"
snapshot "$wizard" "$work/before-wizard.txt"
check "both machines start from the same state" diff -u "$work/before.txt" "$work/before-wizard.txt"

prepare_step "$step" "$baseline"
check "the installer alone makes the step: msiexec's exit code is 0" msiexec_step "$step"
snapshot "$baseline" "$work/baseline.txt"
quiet "$baseline"

start_display
quiet "$wizard"
WINEPREFIX=$wizard
start_desktop
prepare_step "$step" "$wizard"
wizard_step "$step"
check "the host's exit code is 0, as msiexec's" [ "${install_code:-}" = 0 ]
cp "$wizard"/drive_c/users/*/Temp/CorvelUI.log "$work/" 2>/dev/null || true
snapshot "$wizard" "$work/wizard.txt"

echo "== the baseline's snapshot after $step"
cat "$work/baseline.txt"
echo "== the wizard's snapshot against it (- baseline, + wizard)"
check "the wizard's $step leaves what the installer alone leaves" diff -u "$work/baseline.txt" "$work/wizard.txt"
finish
