#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in the prefix the test was
# handed or its slot's (scripts/wine-prefix.sh).
# Wine's helper processes (wineserver, services.exe, ...) inherit the standard
# handles of the wine process that starts them; if those were CTest's pipes,
# CTest would wait for them. So wine writes to files, printed afterwards.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the build}"
source "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"
wine_environment
# First run: boot the prefix once, serialised between parallel tests.
boot_prefix

out=$(mktemp "${TMPDIR:-/tmp}/wine-out.XXXXXX")
err=$(mktemp "${TMPDIR:-/tmp}/wine-err.XXXXXX")
wine "$@" >"$out" 2>"$err" </dev/null
rc=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit $rc
