#!/usr/bin/env bash
# The Go probe built for 386 and for amd64 runs under Wine: each says its
# bitness and that a Windows thread called it back and got its answer.
# Usage: probe-test.sh <GoProbe.exe for 386> <GoProbe.exe for amd64>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/helpers.sh"
for pair in "386 4 $1" "amd64 8 $2"; do
  read -r arch size program <<<"$pair"
  printed=$(run_wine "$program" | tr -d '\r') || { echo "$printed"; echo "FAIL  $arch: the probe failed"; exit 1; }
  echo "$printed" | sed 's/^/      /'
  check "$arch: the probe runs as windows/$arch" grep -qx "windows/$arch, pointers of $size bytes" <<<"$printed"
  check "$arch: a thread of Windows called it back" grep -qx 'a callback on another thread: true, it answered 42' <<<"$printed"
done
finish
