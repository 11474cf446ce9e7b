#!/usr/bin/env bash
# Makes the release archive with CPack from the built trees and unpacks it:
# its name carries the version and it holds what an author needs, each
# binary of the right bitness, the DLL stripped with its debug information
# beside it. Usage: archive-test.sh <windows build> <version> <out>
set -euo pipefail
build=$1 version=$2 out=$3
source "$(dirname "$0")/../../scripts/helpers.sh"
rm -rf "$out/package" "$out/unpacked"
cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$out/package" >/dev/null
archive=$out/package/EmbeddedUIProxy-$version.zip
check "the archive is named after the version" test -f "$archive"
mkdir -p "$out/unpacked"
(cd "$out/unpacked" && cmake -E tar xf "$archive")
release=$out/unpacked/EmbeddedUIProxy-$version
cd "$release"

for file in bin/EmbeddedUIProxy.dll bin/EmbeddedUIProxy.dll.debug bin/EmbeddedUIHost.exe bin/EmbeddedUIPackage.exe bin/SampleWizard.exe \
            bin/SampleWizard64.exe examples/sample-package/build.sh examples/sample-package/Sample.wxs \
            include/uikit/UIKit.h include/uikit/Version.h lib/i686/libuikit.a lib/x86_64/libuikit.a \
            include/uikit/uikit_c.h lib/i686/uikit.dll lib/i686/libuikit_c.dll.a lib/x86_64/uikit.dll lib/x86_64/libuikit_c.dll.a \
            examples/c-ui/CMakeLists.txt examples/c-ui/CorvelUI.c docs/c-api.md \
            lib/cmake/uikit/uikitConfig.cmake lib/cmake/uikit/uikitConfigVersion.cmake \
            toolchains/i686-w64-mingw32.cmake toolchains/x86_64-w64-mingw32.cmake toolchains/mingw-w64.cmake \
            examples/sample-ui/CMakeLists.txt examples/sample-ui/Main.cpp examples/sample-ui/SampleWizard.manifest \
            examples/template-ui/CMakeLists.txt examples/template-ui/CorvelUI.cpp \
            docs/authoring.md docs/ui-program.md docs/protocol.md docs/windows.md LICENSE CHANGELOG.md README.md; do
  check "holds $file" test -s "$file"
done
# The README is the authors', and travels once.
check "the README is the one for package authors" grep -qx '# EmbeddedUIProxy for package authors' <(head -1 README.md)
check "the authors' README is not also under docs/" test ! -e docs/release
# Nothing of the tests or the build's internals travels.
check "no test program or internal library" test -z "$(find . -name '*test*' -o -name 'TestUI*' -o -name 'libproxy_*')"

format() { i686-w64-mingw32-objdump -f "$1" | sed -n 's/.*file format //p' | sort -u; }
for exe in bin/EmbeddedUIProxy.dll bin/EmbeddedUIHost.exe bin/SampleWizard.exe; do
  check "$exe is 32-bit" test "$(format "$exe")" = pei-i386
done
check "SampleWizard64.exe is 64-bit" test "$(x86_64-w64-mingw32-objdump -f bin/SampleWizard64.exe | sed -n 's/.*file format //p')" = pei-x86-64
check "lib/i686/uikit.dll is 32-bit" test "$(format lib/i686/uikit.dll)" = pei-i386
check "lib/x86_64/uikit.dll is 64-bit" test "$(x86_64-w64-mingw32-objdump -f lib/x86_64/uikit.dll | sed -n 's/.*file format //p')" = pei-x86-64
check "lib/i686 holds i686 objects" test "$(format lib/i686/libuikit.a)" = pe-i386
check "lib/x86_64 holds x86_64 objects" test "$(x86_64-w64-mingw32-objdump -f lib/x86_64/libuikit.a | sed -n 's/.*file format //p' | sort -u)" = pe-x86-64

sections() { i686-w64-mingw32-objdump -h "$1" | awk '{print $2}'; }
check "the DLL carries no debug information" test -z "$(sections bin/EmbeddedUIProxy.dll | grep '^\.debug_')"
check "the DLL links to its debug file" grep -qx .gnu_debuglink <(sections bin/EmbeddedUIProxy.dll)
check "the debug file holds the DLL's debug information" grep -qx .debug_info <(sections bin/EmbeddedUIProxy.dll.debug)
check "the host is stripped" test -z "$(sections bin/EmbeddedUIHost.exe | grep '^\.debug_')"
finish
