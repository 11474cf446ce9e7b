#!/usr/bin/env bash
# Builds the Windows build and runs the request round trip under Wine with
# the diagnostic log off and on, side by side.
# Usage: scripts/bench-log.sh [iterations per round]
set -euo pipefail
exec bash "$(dirname "$0")/run-windows.sh" RoundTripLogBench RoundTripLogBench.exe "$@"
