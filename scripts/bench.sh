#!/usr/bin/env bash
# Builds the Windows build and runs the request round-trip benchmark under Wine.
# Usage: scripts/bench.sh [iterations]
set -euo pipefail
exec bash "$(dirname "$0")/run-windows.sh" RoundTripBench RoundTripBench.exe "$@"
