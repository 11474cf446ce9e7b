#!/usr/bin/env bash
# Builds the sample package from this folder and the build's binaries:
# wixl makes the product, msibuild adds the MsiEmbeddedUI rows (the proxy,
# the UI program CorvelUI.exe and its scenario) and the exact CustomAction row.
# Usage: build.sh <folder of the Windows build's binaries> <output.msi> [UI program]
# The UI program is the sample wizard (SampleWizard.exe of the folder) unless named.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
output=$2
program=${3:-$bin/SampleWizard.exe}
work=$(mktemp -d "${TMPDIR:-/tmp}/sample-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

cp "$here"/*.idt "$work/"
# msibuild takes a Binary cell's file from a subfolder named after the table.
mkdir -p "$work/MsiEmbeddedUI"
cp "$bin/EmbeddedUIProxy.dll" "$work/MsiEmbeddedUI/EmbeddedUIProxy.dll"
cp "$program" "$work/MsiEmbeddedUI/CorvelUI.exe"
cp "$here/CorvelUI.scenario" "$work/MsiEmbeddedUI/CorvelUI.scenario"

(cd "$here" && wixl -o "$work/sample.msi" Sample.wxs)
(cd "$work" && msibuild sample.msi -i MsiEmbeddedUI.idt && msibuild sample.msi -i CustomAction.idt)
mkdir -p "$(dirname "$output")"
mv "$work/sample.msi" "$output"
