#!/usr/bin/env bash
# The packages EmbeddedUIPackage is tested on, made as authors make them:
#   wixl.msi    the sample product built by wixl, which cannot write MsiEmbeddedUI
#   installed.msi a plain package of its own (Installed.wxs, schema 200) that
#               a test installs
#   idt.msi     a database made by msibuild from .idt files alone, with a
#               Binary row named banner.bmp (a resource of that name collides)
#   foreign.msi idt.msi with an MsiEmbeddedUI table of another schema
#   nullfilter.msi idt.msi with the sample's MsiEmbeddedUI.idt rows (the
#               proxy, the sample wizard, its scenario) written by msibuild,
#               the DLL row's MessageFilter cell left empty: null
# and the sample's CorvelUI.scenario, a resource for them, its branding
# files (branding/: texts, license, pictures), which the sample wizard reads,
# and uikit64.dll, the kit's C interface of the 64-bit build: a 64-bit DLL.
# Usage: make-packages.sh <output folder> <folder of the Windows build's binaries> <folder of the 64-bit build's>
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(realpath -m "$1")
bin=$(realpath "$2")
bin64=$(realpath "$3")
rm -rf "$out"
mkdir -p "$out/work"
cd "$out/work"

cp -r "$root/examples/sample-package/files" files
echo "Corvel Sample 1.0.0" >files/version.txt
wixl -D Version=1.0.0 -D Language=1033 -o "$out/wixl.msi" "$root/examples/sample-package/Sample.wxs"
echo "installed by the packaging tool's tests" >note.txt
wixl -o "$out/installed.msi" "$root/tests/packager/Installed.wxs"

printf 'Property\tValue\r\ns72\tl0\r\nProperty\tProperty\r\nProductName\tIdt Product\r\nProductCode\t{6A1C3B0E-8F2D-4C57-9E1A-2B3C4D5E6F70}\r\nProductVersion\t1.0.0\r\nManufacturer\tCorvel\r\nProductLanguage\t1033\r\n' >Property.idt
mkdir Binary
printf 'BM not a real picture' >Binary/banner.bmp
printf 'Name\tData\r\ns72\tv0\r\nBinary\tName\r\nbanner.bmp\tbanner.bmp\r\n' >Binary.idt
msibuild idt.msi -s "Idt Product" Corvel "Intel;1033" "{0D3E5F60-1A2B-4C3D-8E9F-A0B1C2D3E4F5}"
msibuild idt.msi -i Property.idt
msibuild idt.msi -i Binary.idt
cp idt.msi "$out/idt.msi"

cp idt.msi nullfilter.msi
mkdir -p null/MsiEmbeddedUI
cp "$bin/EmbeddedUIProxy.dll" null/MsiEmbeddedUI/EmbeddedUIProxy.dll
cp "$bin/SampleWizard.exe" null/MsiEmbeddedUI/CorvelUI.exe
cp "$root/examples/sample-package/CorvelUI.scenario" null/MsiEmbeddedUI/
sed 's/^\(EmbeddedUIProxy\tEmbeddedUIProxy\.dll\t3\t\)234913775\t/\1\t/' \
  "$root/examples/sample-package/MsiEmbeddedUI.idt" >null/MsiEmbeddedUI.idt
grep -q "$(printf 'EmbeddedUIProxy.dll\t3\t\t')" null/MsiEmbeddedUI.idt
(cd null && msibuild ../nullfilter.msi -i MsiEmbeddedUI.idt)
mv nullfilter.msi "$out/nullfilter.msi"

printf 'MsiEmbeddedUI\tSource\r\ns72\ts72\r\nMsiEmbeddedUI\tMsiEmbeddedUI\r\nUI\tsomewhere\r\n' >MsiEmbeddedUI.idt
msibuild idt.msi -i MsiEmbeddedUI.idt
mv idt.msi "$out/foreign.msi"
cp "$root/examples/sample-package/CorvelUI.scenario" "$out/"
cp -r "$root/examples/sample-package/branding" "$out/branding"
cp "$bin64/uikit.dll" "$out/uikit64.dll"
cd "$out"
rm -rf work
