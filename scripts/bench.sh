#!/usr/bin/env bash
# Builds the Windows build and runs every benchmark under Wine, one after the
# other (each figure is a ratio of two measurements made side by side in the
# same run; timings are noisy on a loaded machine, so read the medians).
# Usage: scripts/bench.sh [soak requests (default 100000)]
source "$(dirname "$0")/build.sh"
build_tree windows RoundTripBench RoundTripLogBench MessageCallBench SelectRowsBench InstallBench SoakBench ConcurrentBench
wine_bound=900
run() { run_wine "$windows_bin/$1" "${@:2}"; }

status=0
echo "== request round trip (request 3), median of 5 rounds of 3000"
for round in 1 2 3 4 5; do run RoundTripBench.exe 3000 | grep '^request round trip' || status=1; done
echo
echo "== the same round trip with the proxy's diagnostic log off and on"
run RoundTripLogBench.exe || status=1
echo
echo "== one installer message: call 2 against a bare echo, call 4 against a bare echo and its installer calls"
run MessageCallBench.exe || status=1
echo
echo "== a 10,000-row SelectRows"
run SelectRowsBench.exe || status=1
echo
echo "== a whole installation of 200 files, 5 rounds, against the fair limit, with the legs of a message"
run InstallBench.exe 5 200 || status=1
echo
echo "== a whole installation of 2,000 files, 3 rounds, against the fair limit, with the legs of a message"
run InstallBench.exe 3 2000 || status=1
echo
echo "== the sample wizard driven to Install, 200 files, 5 rounds, from the press of Install to the finish page, against the fair limit"
# The wizard's windows need a display, and the prefix's desktop belongs to the
# display of the process that starts its server: the server starts anew on it.
trap 'stop_wine; [ -z "${xvfb_pid:-}" ] || stop_display' EXIT
stop_wine
start_display
run InstallBench.exe --wizard 5 200 || status=1
stop_wine
stop_display
echo
echo "== soak: ${1:-100000} mixed requests in one serving"
run SoakBench.exe "${1:-100000}" || status=1
echo
echo "== eight installations at once"
run ConcurrentBench.exe 8 || status=1
exit $status
