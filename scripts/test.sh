#!/usr/bin/env bash
# Sets the machine up, builds the native, the Windows and the fuzz build, and
# runs every test of each through CTest. The Wine prefix lives in the Windows
# build tree.
source "$(dirname "$0")/build.sh"

build_tree native
build_tree windows
build_tree fuzz

start_wine
# Programs under Wine share one server: more than a few tests at once make
# some of them wait past their bounds (measured: fifteen at once hung seven
# tests for good; four at once ran the whole tree in 41 s).
wine_jobs=$(( jobs < 4 ? jobs : 4 ))
status=0
ctest --test-dir "$build_root/native" --output-on-failure -j "$jobs" || status=1
ctest --test-dir "$build_root/windows" --output-on-failure -j "$wine_jobs" || status=1
ctest --test-dir "$build_root/fuzz" --output-on-failure -j "$jobs" || status=1
exit $status
