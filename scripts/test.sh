#!/usr/bin/env bash
# Sets the machine up, builds the native, the Windows and the fuzz build, and
# runs every test of each through CTest. The Wine prefixes live in the Windows
# build tree: the tests under Wine run side by side, each in a prefix and
# under a server of its own (scripts/wine-prefix.sh), wine_jobs at once.
# Prints how long the setup, the builds and the tests took.
started=$(date +%s)
source "$(dirname "$0")/build.sh"
set_up=$(date +%s)

build_tree native
build_tree windows
build_tree fuzz
built=$(date +%s)

# The gtests are listed in the tree's own prefix before any test starts.
start_wine
trap 'stop_pool; stop_wine' EXIT
status=0
ctest --test-dir "$build_root/native" --output-on-failure -j "$jobs" || status=1
ctest --test-dir "$build_root/windows" --output-on-failure -j "$wine_jobs" || status=1
ctest --test-dir "$build_root/fuzz" --output-on-failure -j "$jobs" || status=1
ended=$(date +%s)
echo "time: setup $((set_up - started)) s, builds $((built - set_up)) s, tests $((ended - built)) s" \
  "($jobs cores, $wine_jobs tests under Wine at once)"
exit $status
