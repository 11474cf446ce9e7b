#!/usr/bin/env bash
# Sets the machine up, builds the native, the Windows and the fuzz build, and
# runs every test of each through CTest. The Wine prefix lives in the Windows
# build tree.
source "$(dirname "$0")/build.sh"

build_tree native
build_tree windows
build_tree fuzz

status=0
for tree in native windows fuzz; do
  ctest --test-dir "$build_root/$tree" --output-on-failure -j "$jobs" || status=1
done
exit $status
