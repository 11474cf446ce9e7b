#!/usr/bin/env bash
# Records the installer's message streams of the sample package's life for the
# progress tracker's tests: record-streams.sh BIN OUT.
# The sample package, with MessageRecorder.exe as its UI program, is installed,
# repaired and removed through BIN/EmbeddedUIHost.exe in $WINEPREFIX, and the
# wizard tests' error package (a deferred action whose ERROR question the
# recorder leaves unanswered) fails its installation (run "failed"); each run
# leaves OUT/<run>.stream (what the tracker reads) and OUT/<run>.texts (the
# action messages' fields and formatted texts). The tree keeps its streams in
# tests/kit/streams/. Give it a prefix of its own (its server is stopped at the
# end), for example:
#   WINEPREFIX=$PWD/build/windows/wineprefix-record bash tests/kit/record-streams.sh build/windows/bin build/streams
set -euo pipefail
bin=$(cd "$1" && pwd) out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/helpers.sh"
mkdir -p "$out" && out=$(cd "$out" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/record-streams.XXXXXX")
trap 'rm -rf "$work"; stop_wine' EXIT
bash "$root/examples/sample-package/build.sh" "$bin" "$work/sample.msi" "$bin/MessageRecorder.exe"
bash "$root/tests/wizard/make-package.sh" error "$bin" "$bin/MessageRecorder.exe" "$work/failing.msi"
start_wine
for run in install repair remove failed; do
  rm -f "$out/$run.stream" "$out/$run.texts"
  package=$work/sample.msi expected=0
  case $run in
    install|failed) command=/i ;;
    repair) command=/f ;;
    remove) command=/x ;;
  esac
  [ "$run" = failed ] && package=$work/failing.msi expected=1603
  # The host's exit code through cmd (the shell would see it cut to 8 bits).
  code=$(export MESSAGE_RECORD=$(winpath "$out/$run.stream") MESSAGE_RECORD_TEXTS=$(winpath "$out/$run.texts")
         { run_wine cmd /c "$(winpath "$bin/EmbeddedUIHost.exe") $command $(winpath "$package") /l $(winpath "$out/$run.log") & echo code=%ERRORLEVEL%" || true; } |
           tr -d '\r' | sed -n 's/^code=//p')
  echo "$run: exit code $code, $(wc -l <"$out/$run.stream") messages"
  [ "$code" = "$expected" ]
  # Plain lines for the tests: no byte-order mark, no carriage returns.
  sed -i '1s/^\xEF\xBB\xBF//; s/\r$//' "$out/$run.stream"
done
