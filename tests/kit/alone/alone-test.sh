#!/usr/bin/env bash
# Builds tests/kit/alone, which adds the kit's folder alone, for one
# bitness, and checks that the program imports nothing of the installer.
# The kit is built from a copy of only what it may use, its folder, the wire
# library, the base and the shared definitions its headers show, so that a reach into any other folder of the tree
# fails the build; its version must still be the tree's.
# Usage: alone-test.sh SOURCE_ROOT TOOLCHAIN OBJDUMP OUT VERSION
set -euo pipefail
root=$1 toolchain=$2 objdump=$3 out=$4 version=$5
rm -rf "$out"
tree=$out/tree
mkdir -p "$tree/src"
cp -r "$root/kit" "$tree/kit"
cp -r "$root/src/protocol" "$root/src/base" "$root/src/embeddedui" "$tree/src/"
cmake -S "$root/tests/kit/alone" -B "$out" --toolchain "$toolchain" -DKIT_DIR="$tree/kit" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$out.configure.log" 2>&1 || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" -j 4 >"$out.build.log" 2>&1 || { cat "$out.build.log"; exit 1; }
imports=$("$objdump" -p "$out/AloneUI.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
echo "imports: $(echo $imports)"
if grep -qx 'msi.dll' <<<"$imports"; then echo "the program imports msi.dll"; exit 1; fi
grep -qx 'kernel32.dll' <<<"$imports"
grep -F "VersionText = L\"$version\"" "$out/kit/include/uikit/Version.h" ||
  { echo "the kit built alone does not have the tree's version $version"; exit 1; }
