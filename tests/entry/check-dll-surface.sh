#!/usr/bin/env bash
# Checks the DLL as the installer's loader sees it: exactly the three entry
# points under their plain names (nothing decorated, nothing by ordinal only),
# imports from system DLLs only (a runtime DLL would be missing in the
# installer's process), and a version resource.
# Usage: check-dll-surface.sh <objdump> <dll>
set -u
objdump=$1
dll=$2
export LC_ALL=C

if ! dump=$("$objdump" -p "$dll"); then
  echo "cannot read $dll" >&2
  exit 1
fi
status=0

exports=$(printf '%s\n' "$dump" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p' | sort)
expected=$(printf '%s\n' EmbeddedUIHandler InitializeEmbeddedUI ShutdownEmbeddedUI)
if [ "$exports" != "$expected" ]; then
  echo "exported names differ from the three entry points:" >&2
  printf '  %s\n' $exports >&2
  status=1
fi

addresses=$(printf '%s\n' "$dump" | sed -n '/^Export Address Table -- Ordinal Base/,/^$/p' | grep -c 'RVA')
if [ "$addresses" -ne 3 ]; then
  echo "the export address table has $addresses entries, not 3" >&2
  status=1
fi

imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p')
if [ -z "$imports" ]; then
  echo "no import table found" >&2
  status=1
fi
for import in $imports; do
  case "${import,,}" in
    kernel32.dll | msi.dll | msvcrt.dll | shlwapi.dll | advapi32.dll | user32.dll) ;;
    *)
      echo "imports a DLL that is not a system DLL: $import" >&2
      status=1
      ;;
  esac
done

# A type entry of the resource directory's root with the id of RT_VERSION (16).
if ! printf '%s\n' "$dump" | sed -n '/^The \.rsrc Resource Directory section:/,/^ Resources start/p' |
    grep -Eq '^[0-9a-f]+   Entry: ID: 0x0*10, '; then
  echo "no version resource" >&2
  status=1
fi

[ $status -eq 0 ] && echo "exports, imports and version resource as expected"
exit $status
