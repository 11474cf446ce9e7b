#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, in the build's own prefix.
# Wine's helper processes (wineserver, services.exe, ...) inherit the standard
# handles of the wine process that starts them; if those were CTest's pipes,
# CTest would wait for them. So wine writes to files, printed afterwards.
set -u
: "${WINEPREFIX:?WINEPREFIX must name the prefix of the build}"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=${WINEARCH:-win64}

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # First run: boot the prefix once, serialised between parallel tests.
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i >"$WINEPREFIX/../wineboot.log" 2>&1 9>&-
      wineserver -w 9>&-
    fi
  ) 9>"$WINEPREFIX.lock"
fi

out=$(mktemp "${TMPDIR:-/tmp}/wine-out.XXXXXX")
err=$(mktemp "${TMPDIR:-/tmp}/wine-err.XXXXXX")
wine "$@" >"$out" 2>"$err" </dev/null
rc=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit $rc
