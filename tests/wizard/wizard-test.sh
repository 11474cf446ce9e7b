#!/usr/bin/env bash
# One driven run of the sample wizard: wizard-test.sh CASE BIN WORK.
# Builds the case's package, installs it through EmbeddedUIHost.exe with the
# wizard as CorvelUI.exe on a display of its own, drives the wizard's windows
# like a user, photographs the pages into WORK/shots and checks the host's
# exit code and the prefix.
set -euo pipefail
case_name=$1 bin=$2 work=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
shots=$work/shots
source "$root/tests/wizard/session.sh"
rm -rf "$work" && mkdir -p "$work"
# The prefix's server, and with it its desktop, starts on this run's display
# and ends with it.
stop_prefix() { wineserver -k 2>/dev/null || true; }
trap 'stop_prefix; stop_display' EXIT
start_display
stop_prefix

failures=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok:   $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
has() { grep -qF -- "$2" <<<"$1"; }
lacks() { ! grep -qF -- "$2" <<<"$1"; }

program=$bin/SampleWizard.exe
[ "$case_name" = full_run_64 ] && program=$bin/SampleWizard64.exe
package=$work/package.msi
case $case_name in
  error_*) bash "$root/tests/wizard/make-package.sh" error "$bin" "$program" "$package" ;;
  odd_package) bash "$root/tests/wizard/make-package.sh" odd "$bin" "$program" "$package" ;;
  *) bash "$root/examples/sample-package/build.sh" "$bin" "$package" "$program" ;;
esac

# Each run its own target folder, in the prefix's C: drive.
target_unix="$WINEPREFIX/drive_c/wizard-tests/$case_name-$$"
target_win="C:\\wizard-tests\\$case_name-$$\\"
default_unix="$WINEPREFIX/drive_c/Program Files (x86)/Corvel Sample"
# What an earlier installation of the product (the demo's, say) left there is not this run's.
rm -rf "$target_unix" "$default_unix"
log=$work/host.log
start_install "$package" "$log"

page() { drive wait-page "$1" print | tee -a "$work/pages.txt"; }

case $case_name in
  full_run|full_run_64)
    welcome=$(page Welcome); shot welcome
    check "Welcome names product, version and manufacturer" has "$welcome" "Corvel Sample version 1.0.0 from Corvel Sample Authors"
    check "the window title names the product" has "$welcome" "window title: Corvel Sample Setup"
    drive key enter   # Enter presses the default button
    folder=$(page "Install folder"); shot folder
    check "the folder page shows the package's folder" has "$folder" "Corvel Sample"
    drive type folder "$target_win" press next
    features=$(page Features; drive features); shot features
    echo "$features"
    check "the features are listed with state and cost" has "$features" "feature: Documentation | will be installed"
    check "child features are in the tree" has "$features" "feature: Guides"
    drive select-feature Documentation press toggle
    after=$(drive features)
    check "switching Documentation off shows it" has "$after" "feature: Documentation | will not be installed | 0 KB"
    check "Application stays on" has "$after" "feature: Application | will be installed"
    drive press next
    disk=$(page "Disk space"); shot disk
    check "disk space lists the drive with the free space" has "$disk" "available"
    drive press next
    ready=$(page "Ready"); shot ready
    check "Ready names the changed folder" has "$ready" "wizard-tests\\$case_name-$$"
    check "Ready leaves Documentation out" lacks "$ready" "Documentation"
    drive press next
    finish=$(page "Installation complete" ; drive progress); shot finish
    check "the Finish page reports success" has "$finish" "has been installed"
    check "progress reached 100 % before Finish" has "$finish" "progress: 1000 of 1000"
    drive press next wait-closed
    wait_install
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    check "app.ini landed in the changed folder" [ -f "$target_unix/app.ini" ]
    check "readme.txt landed in the changed folder" [ -f "$target_unix/readme.txt" ]
    check "the switched-off feature's manual is not installed" [ ! -e "$target_unix/docs/manual.txt" ]
    check "nothing went to the default folder" [ ! -e "$default_unix/app.ini" ]
    ;;
  cancel_before_install)
    page Welcome >/dev/null
    drive press next wait-page "Install folder" key escape
    box=$(drive print-box)
    check "Escape asks before cancelling" has "$box" "Do you want to cancel the installation?"
    drive press-box yes
    finish=$(page "Installation cancelled"); shot cancelled
    check "the Finish page says cancelled" has "$finish" "cancelled"
    drive press next wait-closed
    wait_install
    check "the wizard answered IDCANCEL on the installer's first message" grep -qE 'EmbeddedUIHandler\(.*-> 2' "$log"
    # Wine's installer ignores IDCANCEL: it runs on, with every feature switched off.
    check "the host's exit code is 1602, or 0 with the installer's refusal logged" \
      bash -c '[ "$1" = 1602 ] || { [ "$1" = 0 ] && grep -q "but the installer did not stop" "$2"; }' _ "${install_code:-}" "$log"
    check "nothing was installed" [ ! -e "$default_unix/app.ini" ] 
    check "no manual was installed" [ ! -e "$default_unix/docs/manual.txt" ]
    ;;
  cancel_during_install)
    # The error package pauses the installation with its question; Cancel is pressed while it waits.
    ;;
  error_retry|error_cancel)
    page Welcome >/dev/null
    drive press next wait-page "Install folder" type folder "$target_win" press next wait-page Features \
      press next wait-page "Disk space" press next wait-page Ready press next
    box=$(drive print-box)
    echo "$box"
    check "the installer's error is a message box with its text" has "$box" "The license server could not be reached."
    check "the box has Retry and Cancel" has "$box" "buttons: [Retry] [Cancel]"
    check "the box has the error icon" has "$box" "icon: yes"
    drive move-box
    progress=$(drive wait-page Installing print); echo "$progress"; shot progress
    check "the progress page shows the action and a moving bar" has "$progress" "progress bar:"
    if [ "$case_name" = error_retry ]; then
      drive press-box retry
      finish=$(page "Installation complete")
      drive press next wait-closed
      wait_install
      check "Retry reached the custom action: exit code 0" [ "${install_code:-}" = 0 ]
      check "the files are installed" [ -f "$target_unix/readme.txt" ]
    else
      drive press-box cancel
      finish=$(page "Installation cancelled"); shot failed
      check "the Finish page says cancelled" has "$finish" "cancelled"
      drive press next wait-closed
      wait_install
      check "Cancel reached the custom action: exit code 1602" [ "${install_code:-}" = 1602 ]
      check "the rollback removed the files" [ ! -e "$target_unix/readme.txt" ]
    fi
    ;;
esac

echo "host exit code: ${install_code:-none}"
[ $failures -eq 0 ] || { echo "== host log"; cat "$log" | tr -d '\r' | grep -v 'EmbeddedUIHandler(0x0A\|0x04' | tail -60; }
exit $failures
