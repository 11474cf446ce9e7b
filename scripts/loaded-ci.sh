#!/usr/bin/env bash
# The CI run under load: loaded-ci.sh CORES RUNS [LOAD_CORES]
# Clones this tree's HEAD afresh for each of RUNS runs of .ci/run, confined to
# CORES (a taskset list such as 0,1 or 0-14), while one busy loop per core
# keeps LOAD_CORES busy (default: the cores CORES leaves; every core when it
# leaves none, so that the load shares them). Prints each run's exit code, the
# time split scripts/test.sh prints, and every test that failed; the logs stay
# in build/loaded-ci/.
set -uo pipefail
cores=$1 runs=$2
root=$(cd "$(dirname "$0")/.." && pwd)
# The cores of a taskset list, one a line.
expand() {
  local part
  for part in ${1//,/ }; do seq "${part%-*}" "${part#*-}"; done
}
if [ $# -ge 3 ]; then
  load=$(expand "$3")
else
  load=$(comm -23 <(seq 0 $(( $(nproc --all) - 1 )) | sort) <(expand "$cores" | sort) | sort -n)
  [ -n "$load" ] || load=$(seq 0 $(( $(nproc --all) - 1 )))
fi
logs=$root/build/loaded-ci
mkdir -p "$logs"
loaders=()
for core in $load; do
  taskset -c "$core" bash -c 'while :; do :; done' &
  loaders+=($!)
done
trap 'kill "${loaders[@]}" 2>/dev/null' EXIT
echo "CI on cores $cores; load on cores $(paste -sd, <<<"$load"); $runs runs"
for run in $(seq "$runs"); do
  clone=$(mktemp -d "${TMPDIR:-/tmp}/loaded-ci.XXXXXX")
  git clone -q "$root" "$clone/src"
  log=$logs/run-$run.log
  start=$(date +%s)
  (cd "$clone/src" && taskset -c "$cores" bash .ci/run) >"$log" 2>&1
  rc=$?
  echo "run $run: exit $rc after $(( $(date +%s) - start )) s; $(grep '^time: ' "$log" || echo 'no time line')"
  grep -E '^[[:space:]]*[0-9]+ - .*\((Failed|Timeout|Not Run|SEGFAULT|Subprocess aborted)\)' "$log" | sed 's/^ */    /'
  rm -rf "$clone"
done
