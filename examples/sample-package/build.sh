#!/usr/bin/env bash
# Builds the sample package from this folder and the build's binaries:
# wixl makes the product, msibuild adds the MsiEmbeddedUI rows (the proxy,
# the UI program CorvelUI.exe and its scenario) and the exact CustomAction row.
# Usage: build.sh <folder of the Windows build's binaries> <output.msi> [UI program]
# The UI program is the sample wizard (SampleWizard.exe of the folder) unless named.
# SAMPLE_VERSION (default 1.0.0) is the product's version: each build is a new
# product code, and a higher version upgrades a lower one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
output=$2
program=${3:-$bin/SampleWizard.exe}
version=${SAMPLE_VERSION:-1.0.0}
work=$(mktemp -d "${TMPDIR:-/tmp}/sample-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

cp "$here"/*.idt "$work/"
# msibuild takes a Binary cell's file from a subfolder named after the table.
mkdir -p "$work/MsiEmbeddedUI"
cp "$bin/EmbeddedUIProxy.dll" "$work/MsiEmbeddedUI/EmbeddedUIProxy.dll"
cp "$program" "$work/MsiEmbeddedUI/CorvelUI.exe"
cp "$here/CorvelUI.scenario" "$work/MsiEmbeddedUI/CorvelUI.scenario"

# The product's files, with the note of its version.
cp -r "$here/files" "$work/files"
echo "Corvel Sample $version" >"$work/files/version.txt"
(cd "$work" && wixl -D Version="$version" -o "$work/sample.msi" "$here/Sample.wxs")
(cd "$work" && msibuild sample.msi -i MsiEmbeddedUI.idt && msibuild sample.msi -i CustomAction.idt)
mkdir -p "$(dirname "$output")"
mv "$work/sample.msi" "$output"
