#!/usr/bin/env bash
# The .idt package's life through the host and the sample wizard:
#   idt-remove-test.sh BIN WORK
# On a machine of its own (a fresh copy of the pristine prefix), the package
# that make-idt-package.sh builds is installed through EmbeddedUIHost.exe and
# the wizard, then removed from the wizard's maintenance page. Afterwards
# nothing of it may remain: InstallSnapshot.exe (its files, its Registry
# table's keys, the installer's registration) shows what it showed before the
# installation.
set -euo pipefail
bin=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
source "$root/scripts/helpers.sh"
source "$here/machines.sh"
rm -rf "$work" && mkdir -p "$work"
machine=$work/machine
fresh_prefix "$machine"
trap 'leave_machine $?' EXIT
bash "$here/make-idt-package.sh" "$bin" "$bin/SampleWizard.exe" "$work"
package=$work/idt.msi
snapshot() {
  run_wine "$bin/InstallSnapshot.exe" --package "$(winpath "$package")" --folder '%SystemDrive%\Corvel Idt' |
    tr -d '\r' >"$1"
}
snapshot "$work/before.txt"

start_display
quiet "$machine"
start_desktop
start_host /i "$package" "$work/install.log"
page Welcome >/dev/null
drive press Next >/dev/null
to_ready
drive press Install
finish_wizard
check "the installation's exit code is 0" [ "${install_code:-}" = 0 ]
snapshot "$work/installed.txt"
echo "== installed"
cat "$work/installed.txt"
for file in program.txt tool-a.txt tool-b.txt; do
  check "$file is installed" grep -q "$file" "$work/installed.txt"
done

start_host /i "$package" "$work/remove.log"
maintenance "Remove: remove the product from this computer"
page "Ready to remove" >/dev/null
drive press Remove
finish_wizard
check "the removal's exit code is 0" [ "${install_code:-}" = 0 ]
snapshot "$work/removed.txt"
echo "== after the removal (- before the installation, + after the removal)"
check "nothing of the product remains" diff -u "$work/before.txt" "$work/removed.txt"
finish
