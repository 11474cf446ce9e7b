#!/usr/bin/env bash
# Builds the .idt package: make-idt-package.sh BIN PROGRAM OUTPUT_FOLDER
# (OUTPUT_FOLDER/idt.msi, its files uncompressed beside it). msibuild makes
# the database from the tables in idt/ alone, as an author without WiX does:
# one feature, a component keyed by its file (program.txt) and one keyed by a
# registry value (Component Attributes 4) with two files (tool-a.txt,
# tool-b.txt). EmbeddedUIPackage.exe of BIN (under Wine, in WINEPREFIX) then
# adds the proxy and PROGRAM as CorvelUI.exe.
set -euo pipefail
bin=$(realpath "$1") program=$(realpath "$2") output=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$output"
package=$output/idt.msi
rm -f "$package"
msibuild "$package" -s "Corvel Idt Product" "Corvel Sample Authors" "Intel;1033" "{4CE0F500-7A7E-4568-9418-018C4C9EFB42}"
for table in "$here"/idt/*.idt; do msibuild "$package" -i "$table"; done
# The files lie beside the package: INSTALLDIR's source is the package's folder.
cp "$here"/files/{program,tool-a,tool-b}.txt "$output/"
# Wine's helper processes inherit the standard handles of the first wine process.
if ! WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"} \
     wine "$bin/EmbeddedUIPackage.exe" add "Z:$package" --ui "Z:$program" >"$output/add.out" 2>&1 </dev/null; then
  cat "$output/add.out" >&2
  echo "make-idt-package.sh: EmbeddedUIPackage add failed" >&2
  exit 1
fi
