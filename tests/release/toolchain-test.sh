#!/usr/bin/env bash
# The release's toolchain files with the compilers found the ways other
# machines have them. Each case builds the small program in toolchain/ (C and
# C++, a static library, a resource, std::thread), checks which compilers,
# binutils and libraries the toolchain took, and runs the program under Wine:
#   path     the compilers given by path, under names of no convention, from a
#            folder off the PATH that also holds the binutils;
#   prefix   the PATH only, where the plain names are GCC's win32 thread model
#            (no std::thread) and the -posix names the posix one;
#   plain    the PATH only, with the plain names alone (as MSYS2 has them);
#   sysroot  the machine's compilers with a CMAKE_SYSROOT of the author's.
# Usage: toolchain-test.sh <release> <project> <out>
set -euo pipefail
release=$1 project=$2 out=$3
source "$(dirname "$0")/../../scripts/helpers.sh"
rm -rf "$out" && mkdir -p "$out"
binutils=(ar ranlib windres strip objcopy objdump nm)

# The PATH of the cases that set one: cmake and make, no compiler.
mkdir "$out/base"
ln -s "$(command -v cmake)" "$(command -v make)" "$out/base/"
# links FOLDER TOOL=NAME...: links to this machine's tools, under other names.
links() {
  local folder=$1 pair
  shift
  mkdir -p "$folder"
  for pair in "$@"; do ln -s "$(command -v "${pair%%=*}")" "$folder/${pair#*=}"; done
}
# binutils_of ARCH: each of the target's binutils under its own name.
binutils_of() { local tool; for tool in "${binutils[@]}"; do echo "$1-w64-mingw32-$tool=$1-w64-mingw32-$tool"; done; }
cached() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }

# [cxx=.. c=.. tools=.. libraries=..] probe CASE ARCH PATH [CMAKE ARGUMENT...]:
# builds the program for ARCH with that PATH and checks that the toolchain
# took the C++ and C compilers cxx and c, the binutils of the folder tools,
# and found kernel32 in the folder libraries.
probe() {
  local name=$1 arch=$2 path=$3
  shift 3
  local what="$name, $arch" tree=$out/$name-$arch
  local format
  format=$([ "$arch" = i686 ] && echo pei-i386 || echo pei-x86-64)
  if ! { env PATH="$path" cmake -S "$project" -B "$tree" --toolchain "$release/toolchains/$arch-w64-mingw32.cmake" \
           "$@" && env PATH="$path" cmake --build "$tree"; } >"$tree.log" 2>&1; then
    check "$what: configures and builds" false
    tail -20 "$tree.log"
    return
  fi
  check "$what: the C++ compiler is $cxx" test "$(cached "$tree" CMAKE_CXX_COMPILER)" = "$cxx"
  check "$what: the C compiler is $c" test "$(cached "$tree" CMAKE_C_COMPILER)" = "$c"
  check "$what: the archiver is $tools/$arch-w64-mingw32-ar" test "$(cached "$tree" CMAKE_AR)" = "$tools/$arch-w64-mingw32-ar"
  check "$what: the resource compiler is $tools/$arch-w64-mingw32-windres" \
    test "$(cached "$tree" CMAKE_RC_COMPILER)" = "$tools/$arch-w64-mingw32-windres"
  check "$what: kernel32 is found in $libraries" test "$(<"$tree/kernel32.txt")" = "$libraries/libkernel32.a"
  check "$what: probe.exe is $format" grep -q "file format $format" <("$arch-w64-mingw32-objdump" -f "$tree/probe.exe")
  check "$what: probe.exe runs its thread and reads its resource" \
    test "$(run_wine "$tree/probe.exe" | tr -d '\r')" = $'thread 42\nresource from the resource'
}

for arch in i686 x86_64; do
  # Debian's mingw-w64 keeps each target's libraries here.
  debian_libraries=/usr/$arch-w64-mingw32/lib
  prefix=$arch-w64-mingw32-

  folder=$out/path-$arch-tools
  links "$folder" "${prefix}gcc-posix=cc-for-windows" "${prefix}g++-posix=c++-for-windows" $(binutils_of $arch)
  cxx=$folder/c++-for-windows c=$folder/cc-for-windows tools=$folder libraries=$debian_libraries \
    probe path $arch "$out/base" -DCMAKE_CXX_COMPILER="$folder/c++-for-windows" -DCMAKE_C_COMPILER="$folder/cc-for-windows"

  folder=$out/plain-$arch-tools
  links "$folder" "${prefix}gcc-posix=${prefix}gcc" "${prefix}g++-posix=${prefix}g++" $(binutils_of $arch)
  cxx=$folder/${prefix}g++ c=$folder/${prefix}gcc tools=$folder libraries=$debian_libraries \
    probe plain $arch "$out/base:$folder"

  sysroot=$out/sysroot-$arch
  mkdir -p "$sysroot"
  ln -s "$debian_libraries" "$sysroot/lib"
  ln -s "/usr/$arch-w64-mingw32/include" "$sysroot/include"
  machine=$(dirname "$(command -v "${prefix}g++-posix")")
  cxx=$machine/${prefix}g++-posix c=$machine/${prefix}gcc-posix tools=$machine libraries=$sysroot/lib \
    probe sysroot $arch "$PATH" -DCMAKE_SYSROOT="$sysroot"
done

# Debian has the win32 thread model for i686 only.
folder=$out/prefix-i686-tools
links "$folder" i686-w64-mingw32-gcc-win32=i686-w64-mingw32-gcc i686-w64-mingw32-g++-win32=i686-w64-mingw32-g++ \
  i686-w64-mingw32-gcc-posix=i686-w64-mingw32-gcc-posix i686-w64-mingw32-g++-posix=i686-w64-mingw32-g++-posix \
  $(binutils_of i686)
cxx=$folder/i686-w64-mingw32-g++-posix c=$folder/i686-w64-mingw32-gcc-posix tools=$folder libraries=/usr/i686-w64-mingw32/lib \
  probe prefix i686 "$out/base:$folder"
finish
