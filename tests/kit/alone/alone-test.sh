#!/usr/bin/env bash
# Builds tests/kit/alone, which adds the kit's folder alone, for one
# bitness, and checks that the program imports nothing of the installer.
# Usage: alone-test.sh SOURCE_ROOT TOOLCHAIN OBJDUMP OUT
set -euo pipefail
root=$1 toolchain=$2 objdump=$3 out=$4
rm -rf "$out"
cmake -S "$root/tests/kit/alone" -B "$out" --toolchain "$toolchain" -DKIT_DIR="$root/kit" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" -j 4 >"$out.build.log" 2>&1 || { cat "$out.build.log"; exit 1; }
imports=$("$objdump" -p "$out/AloneUI.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
echo "imports: $(echo $imports)"
if grep -qx 'msi.dll' <<<"$imports"; then echo "the program imports msi.dll"; exit 1; fi
grep -qx 'kernel32.dll' <<<"$imports"
