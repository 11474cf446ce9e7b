#!/usr/bin/env bash
# The Go UI example keeps the C interface guide's pointer rule in both
# bitnesses, as the compiler itself decides: each proc is made once, each
# pointer is converted in the argument list of a call that keeps its target
# alive, and every target the DLL reads or writes is on the heap, where a
# moving stack cannot take it away (pointerrule/main.go says how it reads
# go build -gcflags=-m).
# Usage: pointer-rule-test.sh <go> <go cache> <go path> <the program's module> <out>
set -euo pipefail
go=$1 cache=$2 path=$3 program=$4 out=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/helpers.sh"
mkdir -p "$out"
offline=(CGO_ENABLED=0 GOPROXY=off GOFLAGS=-mod=readonly GOWORK=off GOENV=off GOCACHE="$cache" GOPATH="$path")
(cd "$here/pointerrule" && env -u GOOS -u GOARCH "${offline[@]}" "$go" build -o "$out/pointerrule" .)
for arch in 386 amd64; do
  (cd "$program" && env "${offline[@]}" GOOS=windows GOARCH=$arch "$go" build -gcflags=-m -o /dev/null . \
    2>"$out/escapes-$arch.txt")
  verdict=$("$out/pointerrule" "$program" "$out/escapes-$arch.txt") && kept=yes || kept=no
  echo "$verdict" | sed 's/^/      /'
  check "$arch: every pointer the program hands to uikit.dll points to the heap, through a call that keeps it alive" \
    test $kept = yes
done
finish
