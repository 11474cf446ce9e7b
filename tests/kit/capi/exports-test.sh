#!/usr/bin/env bash
# The C interface's header and its DLLs agree: the header compiles as C89
# (pedantic, for both bitnesses) and as C++; each DLL exports exactly the
# functions the header declares, under their plain names (no stdcall @N),
# and imports nothing but Windows' own DLLs.
# Usage: exports-test.sh <kit include folder> <i686 uikit.dll> [x86_64 bin folder]
set -euo pipefail
include=$1 dll32=$2 bin64=${3:-}
source "$(dirname "$0")/../../../scripts/helpers.sh"
header=$include/uikit/uikit_c.h
work=$(mktemp -d "${TMPDIR:-/tmp}/c-interface.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf '#include "uikit/uikit_c.h"\nint main(void) { return UIKIT_OK; }\n' >"$work/use.c"

for arch in i686 x86_64; do
  check "$arch: the header compiles as C89" \
    $arch-w64-mingw32-gcc -std=c89 -pedantic-errors -Wall -Wextra -Werror -fsyntax-only -I"$include" "$work/use.c"
  check "$arch: the header compiles as C++" \
    $arch-w64-mingw32-g++ -std=c++20 -pedantic-errors -Wall -Wextra -Werror -fsyntax-only -I"$include" -x c++ "$work/use.c"
done
check "the header has no // comment" test -z "$(grep -n '//' "$header" | grep -v 'http')"

# The declarations: "UIKIT_API <type> UIKIT_CALL <name>(".
tr '\n' ' ' <"$header" | grep -oE 'UIKIT_API [A-Za-z_ *]+ UIKIT_CALL [a-z0-9_]+\(' |
  sed -E 's/.* UIKIT_CALL ([a-z0-9_]+)\(/\1/' | sort >"$work/declared"
check "the header declares functions" test -s "$work/declared"

exports() { "$1-w64-mingw32-objdump" -p "$2" | sed -n '/Name Pointer.*\] Table/,/^$/p' |
  sed -nE 's/^\s*\[\s*[0-9]+\]\s+(\S+)$/\1/p' | sort; }
imports() { "$1-w64-mingw32-objdump" -p "$2" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u; }
system_dlls='^(kernel32|user32|advapi32|msvcrt|ntdll)\.dll$'

dlls=("i686 $dll32")
[ -z "$bin64" ] || dlls+=("x86_64 $bin64/uikit.dll")
for entry in "${dlls[@]}"; do
  read -r arch dll <<<"$entry"
  check "$arch: the DLL is there" test -s "$dll"
  exports "$arch" "$dll" >"$work/exported-$arch"
  missing=$(comm -23 "$work/declared" "$work/exported-$arch")
  extra=$(comm -13 "$work/declared" "$work/exported-$arch")
  check "$arch: every declared function is exported${missing:+ (missing: $(echo $missing))}" test -z "$missing"
  check "$arch: nothing is exported that the header does not declare${extra:+ (extra: $(echo $extra))}" test -z "$extra"
  check "$arch: the exported names are undecorated" test -z "$(grep '@' "$work/exported-$arch")"
  foreign=$(imports "$arch" "$dll" | grep -vE "$system_dlls" || true)
  check "$arch: only Windows' own DLLs are imported${foreign:+ (also: $(echo $foreign))}" test -z "$foreign"
done
finish
