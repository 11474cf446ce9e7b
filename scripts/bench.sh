#!/usr/bin/env bash
# Builds the Windows build and runs the benchmarks under Wine: the request
# round trip, then the message call against the message-record call.
# Usage: scripts/bench.sh [iterations]
set -euo pipefail
here=$(dirname "$0")
bash "$here/run-windows.sh" RoundTripBench RoundTripBench.exe "$@"
bash "$here/run-windows.sh" MessageCallBench MessageCallBench.exe "$@"
