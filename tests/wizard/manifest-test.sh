#!/usr/bin/env bash
# The built wizards carry their application manifest: manifest-test.sh EXE...
# Reads each program's resources back with windres, as Windows finds them:
# resource 1 of type RT_MANIFEST (24), asking for common controls 6,
# per-monitor DPI awareness with its fallback, the supported Windows versions
# and no elevation.
set -euo pipefail
source "$(dirname "$0")/../../scripts/helpers.sh"
has() { grep -qF -- "$2" <<<"$1"; }
for program in "$@"; do
  name=$(basename "$program")
  # The manifest's text, from the resource block that follows "1 24" (the
  # 64-bit windres reads programs of both bitnesses).
  manifest=$(x86_64-w64-mingw32-windres -i "$program" -O rc | sed -n '/^1 24 /,/^END/p' | sed 's/""/"/g')
  echo "== $name: $(wc -l <<<"$manifest") lines of RT_MANIFEST resource 1"
  check "$name: resource 1 of type RT_MANIFEST" test -n "$manifest"
  check "$name: common controls 6" has "$manifest" 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'
  check "$name: per-monitor DPI awareness v2, then per-monitor" has "$manifest" '>PerMonitorV2,PerMonitor</dpiAwareness>'
  check "$name: the older per-monitor declaration for Windows 8.1" has "$manifest" '>true/pm</dpiAware>'
  check "$name: runs as its invoker" has "$manifest" 'requestedExecutionLevel level="asInvoker"'
  check "$name: supports Windows 10 and 11" has "$manifest" '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'
  check "$name: supports Windows 8.1" has "$manifest" '{1f676c76-80e1-4239-95bb-83d0f6d0da78}'
  check "$name: supports Windows 8" has "$manifest" '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}'
  check "$name: supports Windows 7" has "$manifest" '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}'
done
finish
