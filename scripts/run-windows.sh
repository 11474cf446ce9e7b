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
# A bound for the whole run (a first run also boots the prefix).
timeout 600 bash "$root/scripts/wine-run.sh" "$build_root/windows/bin/$program" "$@"
