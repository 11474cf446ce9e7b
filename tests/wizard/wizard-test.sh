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
source "$root/scripts/helpers.sh"
rm -rf "$work" && mkdir -p "$work"
# The prefix's server, and with it its desktop, starts on this run's display
# and ends with it.
trap 'stop_wine; stop_display' EXIT
start_display
stop_wine

has() { grep -qF -- "$2" <<<"$1"; }
# A user exit, or under Wine 8 (whose installer ignores IDCANCEL) exit 0 with the host saying so.
user_exit_or_ignored_cancel() { [ "$1" = 1602 ] || { [ "$1" = 0 ] && grep -q "but the installer did not stop" "$2"; }; }
lacks() { ! grep -qF -- "$2" <<<"$1"; }
# A Finish page after a cancel during the installation leaves the undoing to the
# installer: it claims neither a rollback nor that nothing was installed, which
# the wizard cannot see (and Wine 8 does not roll written files back).
check_no_rollback_claim() {
  check "the Finish page leaves the undoing to the installer" has "$1" "Whatever the installer had already done is for it to undo."
  check "the Finish page claims no rollback it cannot see" lacks "$1" "has undone its changes"
  check "the Finish page does not claim that nothing was installed" lacks "$1" "none of the product's files were installed"
}

program=$bin/SampleWizard.exe
[ "$case_name" = full_run_64 ] && program=$bin/SampleWizard64.exe
package=$work/package.msi
case $case_name in
  error_*|cancel_during_install) bash "$root/tests/wizard/make-package.sh" error "$bin" "$program" "$package" ;;
  folder_refused) bash "$root/tests/wizard/make-package.sh" refusing "$bin" "$program" "$package" ;;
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
# The error package's custom action writes each answer it got here, one a line.
answers=$work/answers.txt
properties=()
case $case_name in
  error_retry) properties=("LICENSE_ANSWERS=$(winpath "$answers")" LICENSE_RETRIES=1) ;;
  error_*) properties=("LICENSE_ANSWERS=$(winpath "$answers")") ;;
  cancel_during_install) properties=("LICENSE_ANSWERS=$(winpath "$answers")" LICENSE_WAIT=1) ;;
esac
start_install "$package" "$log" "${properties[@]}"
answered() { tr -d '\r' <"$answers" 2>/dev/null | paste -sd' '; }

page() { drive wait-page "$1" print | tee -a "$work/pages.txt"; }
# From Welcome straight to Install, with the target folder of this run.
install_with_defaults() {
  page Welcome >/dev/null
  drive press next wait-page "Install folder" type folder "$target_win" press next wait-page Features \
    press next wait-page "Disk space" press next wait-page Ready press next "$@"
}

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
      user_exit_or_ignored_cancel "${install_code:-}" "$log"
    check "nothing was installed" [ ! -e "$default_unix/app.ini" ] 
    check "no manual was installed" [ ! -e "$default_unix/docs/manual.txt" ]
    ;;
  cancel_during_install)
    install_with_defaults wait-page Installing
    # The waiting action's progress text says the installation is under way.
    for _ in $(seq 300); do
      progress=$(drive print)
      has "$progress" "Waiting for the license server" && break
      sleep 0.2
    done
    echo "$progress"
    check "the progress page names the running action" has "$progress" "  text: WaitForLicenseServer"
    check "the installation is under way when Cancel is pressed" has "$progress" "Waiting for the license server"
    drive press cancel
    box=$(drive print-box)
    check "Cancel asks before cancelling" has "$box" "Do you want to cancel the installation?"
    drive press-box yes
    finish=$(page "Installation")
    check "the Finish page says cancelled" has "$finish" "page: Installation cancelled"
    drive press next wait-closed
    wait_install
    check "the wizard's Cancel reached the running action" [ "$(answered)" = 2 ]
    check "the installation ended as a user exit: exit code 1602" [ "${install_code:-}" = 1602 ]
    check_no_rollback_claim "$finish"
    echo "observed: after the cancel the target folder holds: $(cd "$target_unix" 2>/dev/null && find . -type f | sort | paste -sd' ')"
    ;;
  folder_refused)
    page Welcome >/dev/null
    drive press next
    folder=$(page "Install folder"); echo "$folder"
    check "the folder page shows the package's folder" has "$folder" "field: C:\\Licenses\\"
    drive type folder "$target_win" press next
    refused=$(page "Install folder"); echo "$refused"; shot folder-refused
    check "the refusal and its reason are shown" has "$refused" "The installer refused this folder (error 267)"
    check "the wizard stays on the folder page" has "$refused" "page: Install folder"
    drive type folder 'C:\Licenses\' press next
    check "the folder offered first is still accepted" has "$(page Features)" "page: Features"
    drive press cancel press-box yes wait-page "Installation cancelled" press next wait-closed
    wait_install
    check "the host's exit code is 1602, or 0 with the installer's refusal logged" \
      user_exit_or_ignored_cancel "${install_code:-}" "$log"
    ;;
  odd_package)
    welcome=$(page Welcome)
    check "without a product name Welcome says 'this product'" has "$welcome" "installs this product version 1.0.0"
    check "and the window title is plain Setup" has "$welcome" "window title: Setup"
    drive press next wait-page "Install folder" type folder "$target_win" press next
    features=$(page Features); shot odd-features
    check "all 500 features are in the tree" has "$features" "feature tree: 500 items"
    check "the tree scrolls both ways (deep and many)" has "$features" "scrolls: vertically horizontally"
    drive select-feature "Ελληνικά εγχειρίδια"
    greek=$(drive print)
    check "a Greek title and description are shown as written" has "$greek" "Ελληνικά εγχειρίδια | will be installed | 0 KB |  | Οδηγός χρήσης στα ελληνικά."
    drive select-feature "日本語のマニュアル" press toggle
    japanese=$(drive print); echo "$japanese"
    check "a Japanese feature can be switched off" has "$japanese" "日本語のマニュアル | will not be installed"
    drive select-feature "$(sed -n 's/^LongTitle\t\t\([^\t]*\).*/\1/p' <(msiinfo export "$package" Feature))"
    long=$(drive print); echo "$long"
    check "the very long title is shown whole in the feature's information" has "$long" "and on and on and on, described"
    drive press next wait-page "Disk space" press next
    ready=$(page Ready)
    check "Ready cuts the list of 499 chosen features with their count" has "$ready" ", ... (499)"
    drive press next
    finish=$(page "Installation complete")
    check "the Finish page reports success" has "$finish" "this product has been installed"
    drive press next wait-closed
    wait_install
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    check "the files landed in the chosen folder" [ -f "$target_unix/app.ini" ]
    ;;
  error_retry|error_cancel)
    install_with_defaults
    box=$(drive print-box)
    echo "$box"
    check "the installer's error is a message box with its formatted text" \
      has "$box" "The license server could not be reached. Check the network and try again."
    check "the box has Retry and Cancel" has "$box" "buttons: [&Retry] [Cancel]"
    check "the box has the error icon" has "$box" "icon: yes"
    check "the box's caption names the product" has "$box" "message box: Corvel Sample Setup"
    drive move-box
    progress=$(drive wait-page Installing print); echo "$progress"; shot progress
    check "the progress page names the action behind the box" has "$progress" "  text: AskLicenseServer"
    check "the progress bar has moved" grep -qE "progress bar: [1-9][0-9]* of 1000" <<<"$progress"
    drive press-box retry
    if [ "$case_name" = error_retry ]; then
      page "Installation complete" >/dev/null
      drive press next wait-closed
      wait_install
      check "the custom action got Retry, once" [ "$(answered)" = 4 ]
      check "after Retry the installation succeeded: exit code 0" [ "${install_code:-}" = 0 ]
      check "the files are installed" [ -f "$target_unix/readme.txt" ]
    else
      again=$(drive print-box)
      check "after Retry the installer asks again" has "$again" "The license server could not be reached."
      drive press-box cancel
      finish=$(page "Installation"); shot failed
      check "the Finish page says cancelled" has "$finish" "page: Installation cancelled"
      drive press next wait-closed
      wait_install
      check "the custom action got Retry, then Cancel" [ "$(answered)" = "4 2" ]
      check "the installation ended as a user exit: exit code 1602" [ "${install_code:-}" = 1602 ]
      check_no_rollback_claim "$finish"
      echo "observed: after the cancel the target folder holds: $(cd "$target_unix" 2>/dev/null && find . -type f | sort | paste -sd' ')"
    fi
    ;;
esac

echo "host exit code: ${install_code:-none}"
[ $failures -eq 0 ] || { echo "== host log"; cat "$log" | tr -d '\r' | grep -v 'EmbeddedUIHandler(0x0A\|0x04' | tail -60; }
finish
