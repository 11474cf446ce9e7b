#!/usr/bin/env bash
# Sets the machine up, builds the given targets of the Windows build and runs
# one of its programs under Wine in the build's own prefix.
# Usage: run-windows.sh "TARGET..." PROGRAM.exe [ARGUMENT...]
source "$(dirname "$0")/build.sh"
targets=$1
program=$2
shift 2

# shellcheck disable=SC2086
build_tree windows $targets
wine_bound=600
run_wine "$windows_bin/$program" "$@"
