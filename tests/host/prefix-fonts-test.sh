#!/usr/bin/env bash
# The authoring guide's commands for an author's prefix, run as written in a
# new prefix of their own: prefix-fonts-test.sh BIN WORK. Before the lines
# that link Marlett in, the font mapper has no Marlett (a title bar's buttons
# show as the letters "0 1 r"); after them it has. The prefix is removed at
# the end.
set -euo pipefail
bin=$1 work=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/helpers.sh"
rm -rf "$work" && mkdir -p "$work/home"
# The guide's commands: the first sh block of its section on the prefix.
sed -n '/^## First: a Wine prefix for the host/,/^## /p' "$root/docs/authoring.md" |
  sed -n '/^```sh$/,/^```$/{/^```/d;p}' >"$work/commands.sh"
cat "$work/commands.sh"
check "the guide links Marlett into the prefix" grep -q 'marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"' "$work/commands.sh"
# The guide's prefix under a home of the test's own; the two lines before
# the font's make the prefix as an author's is at first.
export HOME=$work/home WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
prefix=$HOME/.wine-packages
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
face() { WINEPREFIX=$prefix WINEDEBUG=-all wine "$bin/FontFace.exe" Marlett </dev/null 2>/dev/null | tr -d '\r'; }
# Wine's helper processes keep the standard handles of the first wine process: never CTest's pipes.
bash -c "set -e; $(head -2 "$work/commands.sh")" >"$work/boot.log" 2>&1 </dev/null
before=$(face)
echo "observed: a new prefix gives Marlett as: $before"
check "a new prefix has no Marlett" [ "$before" != Marlett ]
bash -c "set -e; $(cat "$work/commands.sh")" >"$work/commands.log" 2>&1 </dev/null
after=$(face)
echo "observed: after the guide's commands Marlett is: $after"
check "after the guide's commands the prefix has Marlett" [ "$after" = Marlett ]
finish
