#!/usr/bin/env bash
# Builds the fuzz targets and runs one or all of them for as long as asked,
# each from the seed corpus kept in the tree (the byte examples of the
# protocol). What a run learns stays in build/fuzz/corpus/<target>; a finding
# is written to build/fuzz/findings/<target>/ and fails the run.
# Usage: scripts/fuzz.sh [target|all] [seconds per target]   (default: all, 60)
source "$(dirname "$0")/build.sh"
which=${1:-all}
seconds=${2:-60}

declare -A seeds=(
  [protocol_decoder_fuzzer]="$root/tests/protocol/corpus"
  [request_dispatch_fuzzer]="$root/tests/services/corpus"
  [program_side_fuzzer]="$root/tests/kit/corpus"
)
declare -A options=(
  [protocol_decoder_fuzzer]="-max_len=512 -malloc_limit_mb=4"
  [request_dispatch_fuzzer]="-max_len=2048"
  [program_side_fuzzer]="-max_len=1024 -malloc_limit_mb=4"
)
targets=("${!seeds[@]}")
if [ "$which" != all ]; then
  [ -n "${seeds[$which]:-}" ] || { echo "fuzz: no target $which (targets: ${targets[*]})" >&2; exit 2; }
  targets=("$which")
fi

build_tree fuzz "${targets[@]}"
status=0
for target in "${targets[@]}"; do
  corpus=$build_root/fuzz/corpus/$target
  findings=$build_root/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  echo "== $target for $seconds s"
  # shellcheck disable=SC2086
  if ! "$build_root/fuzz/bin/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$findings/" ${options[$target]} "$corpus" "${seeds[$target]}" 2>"$build_root/fuzz/$target.log"; then
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^Done|ERROR|SUMMARY' "$build_root/fuzz/$target.log" || true
done
exit $status
