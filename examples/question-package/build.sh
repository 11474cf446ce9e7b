#!/usr/bin/env bash
# Builds the question package: the sample product (examples/sample-package)
# with your UI program, and a deferred custom action (LicenseCheck.c, built
# here with mingw-w64's C compiler) that asks the installer's question with
# Retry and Cancel after the files are written, until it hears Retry.
# Usage: build.sh <release>/bin <output.msi> [UI program]
# The UI program is the sample wizard unless named; SAMPLE_RESOURCES and the
# other variables of examples/sample-package/build.sh work here too.
# At the installation, two public properties shape the question:
#   LICENSE_RETRIES=n     the n-th Retry lets the installation go on (1 to 10, default 1)
#   LICENSE_ANSWERS=file  each answer the action got is appended to the file, as a number
#                         (4 Retry, 2 Cancel), written as Windows sees it (Z:\... under Wine)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
output=$(realpath -m "$2")
program=$(realpath "${3:-$bin/SampleWizard.exe}")
work=$(mktemp -d "${TMPDIR:-/tmp}/question-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A 32-bit DLL, as the sample's custom actions run in a 32-bit process; its
# export is the plain name the CustomAction row names.
mkdir "$work/Binary"
"${CC:-i686-w64-mingw32-gcc}" -shared -O2 -Wall -static-libgcc -Wl,--kill-at \
  -o "$work/Binary/LicenseCheck.dll" "$here/LicenseCheck.c" -lmsi
bash "$here/../sample-package/build.sh" "$bin" "$work/package.msi" "$program"

cd "$work"
printf 'Name\tData\r\ns72\tv0\r\nBinary\tName\r\nLicenseCheck\tLicenseCheck.dll\r\n' >Binary.idt
msibuild package.msi -i Binary.idt
sql() { msibuild package.msi -q "$1"; }
# Type 51 hands the deferred action its properties as its CustomActionData;
# type 1025 is a function of a DLL of the Binary table, deferred into the
# installation's script, after InstallFiles (4000).
sql "INSERT INTO CustomAction (Action, Type, Source, Target) VALUES ('SetAskLicenseServer', 51, 'AskLicenseServer', '[LICENSE_ANSWERS];[LICENSE_RETRIES]')"
sql "INSERT INTO CustomAction (Action, Type, Source, Target) VALUES ('AskLicenseServer', 1025, 'LicenseCheck', 'AskLicenseServer')"
sql "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('SetAskLicenseServer', 4490)"
sql "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('AskLicenseServer', 4500)"
mkdir -p "$(dirname "$output")"
mv package.msi "$output"
echo "$output"
