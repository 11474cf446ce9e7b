#!/usr/bin/env bash
# Every path that a released document names exists in the release
# (doc-paths.sh reads them); first, on a small release of its own making,
# the reader finds each kind of path that is missing and takes no
# placeholder, option or word of a program's output for one.
# Usage: docs-test.sh <release> <out>
set -euo pipefail
release=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/helpers.sh"
rm -rf "$out" && mkdir -p "$out"

fixture=$out/fixture
mkdir -p "$fixture/bin" "$fixture/docs" "$fixture/include/uikit"
touch "$fixture/bin/Present.exe" "$fixture/include/uikit/Present.h" "$fixture/docs/present.md"
cat >"$fixture/README.md" <<'DOC'
# A section
Present: `bin/Present.exe`, `uikit/Present.h`, [a guide](docs/present.md#a-section), `bin/`,
[here](#a-section), [the guide's](docs/present.md#the-guides-own-section).
Missing sections: [here](#no-section), [the guide's](docs/present.md#no-section).
Missing: `bin/Gone.exe`, `tests/release/outside`, [a guide](docs/gone.md), `kit/`, a span that
wraps `examples/gone/Wrapped.cpp` over a line.
No paths: `change/maintenance`, `~/.wine/x.reg`, `<your folder>/x.exe`, `/qf`, `C:\a\b.exe`, `REMOVE=ALL`, `EmbeddedUIHost.exe`.

```sh
wine <release>/bin/Present.exe /i x.msi
wine <release>/bin/Gone.exe my-ui/build/CorvelUI.exe
cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/gone.cmake
```
DOC
cp "$fixture/README.md" "$fixture/docs/present.md"
printf '## The `guide`'"'"'s own section\n' >>"$fixture/docs/present.md"
found=$(bash "$here/doc-paths.sh" "$fixture")
echo "$found" >"$out/fixture-paths.txt"
for doc in README.md docs/present.md; do
  for path in bin/Present.exe uikit/Present.h bin/; do
    check "fixture $doc: $path is found" grep -qxF "$doc: $path" <<<"$found"
  done
  for path in bin/Gone.exe tests/release/outside kit/ examples/gone/Wrapped.cpp build/windows cmake/gone.cmake; do
    check "fixture $doc: $path is missing" grep -qxF "missing $doc: $path" <<<"$found"
  done
  check "fixture $doc: no placeholder, option or output word is taken for a path" \
    test -z "$(grep -E 'maintenance|\.wine|your folder|qf|C:|REMOVE|: EmbeddedUIHost|my-ui' <<<"$found")"
done
check "fixture README.md: its link is found from its folder" grep -qxF "README.md: docs/present.md" <<<"$found"
check "fixture README.md: a missing link target is missing" grep -qxF "missing README.md: docs/gone.md" <<<"$found"
check "fixture README.md: a section of its own is found" grep -qxF "README.md: #a-section" <<<"$found"
check "fixture README.md: a section of another document is found" \
  grep -qxF "README.md: docs/present.md#the-guides-own-section" <<<"$found"
check "fixture README.md: a section it lacks is missing" grep -qxF "missing README.md: #no-section" <<<"$found"
check "fixture README.md: a section the other document lacks is missing" \
  grep -qxF "missing README.md: docs/present.md#no-section" <<<"$found"
check "fixture docs/present.md: the same link is looked for beside it" grep -qxF "missing docs/present.md: docs/present.md" <<<"$found"

paths=$(bash "$here/doc-paths.sh" "$release")
echo "$paths" >"$out/release-paths.txt"
for doc in README.md docs/authoring.md docs/ui-program.md; do
  check "$doc names paths of the release ($(grep -c "^$doc: " <<<"$paths") found)" grep -q "^$doc: " <<<"$paths"
done
while read -r line; do
  check "names a path the release holds: ${line#missing }" false
done < <(grep '^missing ' <<<"$paths" || true)
finish
