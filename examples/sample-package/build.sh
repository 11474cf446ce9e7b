#!/usr/bin/env bash
# Builds the sample package from this folder and the build's binaries:
# wixl makes the product, EmbeddedUIPackage.exe of the folder (run under
# Wine, in WINEPREFIX when set) adds the MsiEmbeddedUI rows (the proxy, the
# UI program as CorvelUI.exe and its scenario) and msibuild the exact
# CustomAction row.
# Usage: build.sh <folder of the Windows build's binaries> <output.msi> [UI program]
# The UI program is the sample wizard (SampleWizard.exe of the folder) unless named.
# SAMPLE_VERSION (default 1.0.0) is the product's version: each build is a new
# product code, and a higher version upgrades a lower one.
# SAMPLE_BRANDED=1 builds the branded variant: ProductLanguage 1031 and the
# files of branding/ (a license, the German texts) as more MsiEmbeddedUI rows,
# which brand the wizard without code (docs/authoring.md). SAMPLE_BRANDING
# names another folder of such files, SAMPLE_LANGUAGE another ProductLanguage.
# SAMPLE_RESOURCES names more files (separated by spaces) for the program's
# folder, as resource rows: a DLL that the UI program loads from beside itself.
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

cp "$here/CustomAction.idt" "$work/"
# Each file of the branding a resource row (attributes 0): the installer puts it in the wizard's folder.
resources=(--resource "Z:$here/CorvelUI.scenario")
if [ -n "$branding" ]; then
  for file in "$branding"/*; do resources+=(--resource "Z:$(realpath "$file")"); done
fi
for file in ${SAMPLE_RESOURCES:-}; do resources+=(--resource "Z:$(realpath "$file")"); done

# The product's files, with the note of its version.
cp -r "$here/files" "$work/files"
echo "Corvel Sample $version" >"$work/files/version.txt"
(cd "$work" && wixl -D Version="$version" -D Language="$language" -o "$work/sample.msi" "$here/Sample.wxs")
# Wine's helper processes inherit the standard handles of the first wine
# process: its output goes to files, shown when the tool fails.
# Exit 1 is a package written with check's warnings (a console UI program, say): shown, not fatal.
added=0
(cd "$work" && WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"} \
  wine "$bin/EmbeddedUIPackage.exe" add "Z:$work/sample.msi" --ui "Z:$(realpath "$program")" "${resources[@]}" \
  >"$work/add.out" 2>"$work/add.err" </dev/null) || added=$?
if [ "$added" -gt 1 ]; then
  cat "$work/add.out" "$work/add.err" >&2
  echo "build.sh: EmbeddedUIPackage add failed" >&2
  exit 1
fi
if [ "$added" = 1 ]; then grep '^warning: ' "$work/add.out" | sed 's/^/build.sh: /' >&2 || true; fi
(cd "$work" && msibuild sample.msi -i CustomAction.idt)
# The folder a UI chooses is a public property the execution takes: an
# elevated per-machine execution takes only the restricted ones and those
# SecureCustomProperties lists (wixl writes there only what MajorUpgrade needs).
secure=$(msiinfo export "$work/sample.msi" Property | tr -d '\r' | sed -n 's/^SecureCustomProperties\t//p')
(cd "$work" && msibuild sample.msi -q "UPDATE \`Property\` SET \`Value\` = '${secure:+$secure;}INSTALLDIR' WHERE \`Property\` = 'SecureCustomProperties'")
mkdir -p "$(dirname "$output")"
mv "$work/sample.msi" "$output"
