#!/usr/bin/env bash
# Builds the sample package from this folder and the build's binaries:
# wixl makes the product, msibuild adds the MsiEmbeddedUI rows (the proxy,
# the UI program CorvelUI.exe and its scenario) and the exact CustomAction row.
# Usage: build.sh <folder of the Windows build's binaries> <output.msi> [UI program]
# The UI program is the sample wizard (SampleWizard.exe of the folder) unless named.
# SAMPLE_VERSION (default 1.0.0) is the product's version: each build is a new
# product code, and a higher version upgrades a lower one.
# SAMPLE_BRANDED=1 builds the branded variant: ProductLanguage 1031 and the
# files of branding/ (a license, the German texts) as more MsiEmbeddedUI rows,
# which brand the wizard without code (docs/authoring.md). SAMPLE_BRANDING
# names another folder of such files, SAMPLE_LANGUAGE another ProductLanguage.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
output=$2
program=${3:-$bin/SampleWizard.exe}
version=${SAMPLE_VERSION:-1.0.0}
branding=${SAMPLE_BRANDING:-} language=${SAMPLE_LANGUAGE:-}
if [ "${SAMPLE_BRANDED:-0}" = 1 ]; then branding=${branding:-$here/branding} language=${language:-1031}; fi
language=${language:-1033}
work=$(mktemp -d "${TMPDIR:-/tmp}/sample-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

cp "$here"/*.idt "$work/"
# msibuild takes a Binary cell's file from a subfolder named after the table.
mkdir -p "$work/MsiEmbeddedUI"
cp "$bin/EmbeddedUIProxy.dll" "$work/MsiEmbeddedUI/EmbeddedUIProxy.dll"
cp "$program" "$work/MsiEmbeddedUI/CorvelUI.exe"
cp "$here/CorvelUI.scenario" "$work/MsiEmbeddedUI/CorvelUI.scenario"
if [ -n "$branding" ]; then
  # Each file a resource row (attributes 0): the installer puts it in the wizard's folder.
  for file in "$branding"/*; do
    name=$(basename "$file")
    cp "$file" "$work/MsiEmbeddedUI/$name"
    printf '%s\t%s\t0\t\t%s\r\n' "$(tr -c 'A-Za-z0-9_\n' _ <<<"$name")" "$name" "$name" >>"$work/MsiEmbeddedUI.idt"
  done
fi

# The product's files, with the note of its version.
cp -r "$here/files" "$work/files"
echo "Corvel Sample $version" >"$work/files/version.txt"
(cd "$work" && wixl -D Version="$version" -D Language="$language" -o "$work/sample.msi" "$here/Sample.wxs")
(cd "$work" && msibuild sample.msi -i MsiEmbeddedUI.idt && msibuild sample.msi -i CustomAction.idt)
mkdir -p "$(dirname "$output")"
mv "$work/sample.msi" "$output"
