#!/usr/bin/env bash
# Builds the Go UI program as CorvelUI.exe for one bitness, with the kit's
# uikit.dll of that bitness beside it: both go into the package, the DLL as
# a resource row, so that the program finds it in its own folder.
# Usage: build.sh <release> <i686|x86_64> [output folder (default: build-<bitness>)]
# Go's standard library is all it needs: nothing is downloaded (GOPROXY=off),
# and no C compiler takes part (CGO_ENABLED=0).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
release=$(cd "$1" && pwd)
case $2 in
  i686) goarch=386 ;;
  x86_64) goarch=amd64 ;;
  *) echo "build.sh: the bitness is i686 or x86_64, not $2" >&2; exit 2 ;;
esac
out=$(realpath -m "${3:-$here/build-$2}")
dll=$release/lib/$2/uikit.dll
[ -f "$dll" ] || { echo "build.sh: no $dll in the release" >&2; exit 1; }
mkdir -p "$out"
# -H=windowsgui: no console window opens beside the installation.
(cd "$here" && GOOS=windows GOARCH=$goarch CGO_ENABLED=0 GOPROXY=off \
  go build -trimpath -ldflags="-s -w -H=windowsgui" -o "$out/CorvelUI.exe" .)
cp "$dll" "$out/uikit.dll"
echo "$out/CorvelUI.exe and $out/uikit.dll"
