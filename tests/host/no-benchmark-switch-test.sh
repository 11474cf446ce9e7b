#!/usr/bin/env bash
# The shipped host reads no switch that only a benchmark sets: its binary
# holds no name of the benchmark's environment variable, nor any other
# EMBEDDEDUIHOST_ name, as ASCII or as UTF-16 text. Each search first finds a
# text the host is known to hold, so neither is blind.
# Usage: no-benchmark-switch-test.sh <strings program> <EmbeddedUIHost.exe>
set -u
strings_program=$1
host=$2
export LC_ALL=C

ascii=$("$strings_program" -a -n 8 "$host") || { echo "cannot read $host" >&2; exit 1; }
wide=$("$strings_program" -a -n 8 -e l "$host") || { echo "cannot read $host" >&2; exit 1; }
status=0
grep -qx 'EmbeddedUIHandler' <<<"$ascii" || { echo "the ASCII search does not find the entry point's name" >&2; status=1; }
grep -q 'EmbeddedUIHandler(' <<<"$wide" || { echo "the UTF-16 search does not find the log's call text" >&2; status=1; }
for kind in ascii wide; do
  if found=$(grep -o 'EMBEDDEDUIHOST_[A-Z_]*' <<<"${!kind}"); then
    echo "the shipped host holds a switch's name ($kind): $found" >&2
    status=1
  fi
done
exit $status
