#!/usr/bin/env bash
# Builds the release archive from a clean or fresh clone: builds the 64-bit
# and the 32-bit Windows trees, then CPack installs both into one staging
# folder and zips it as build/windows/release/EmbeddedUIProxy-<version>.zip.
# A failed build stops the script before anything is archived, and the
# previous archive is removed first, so no stale binaries are ever shipped.
# Sign it afterwards with scripts/sign.sh <archive>.
source "$(dirname "$0")/build.sh"

out=$build_root/windows/release
rm -rf "$out"
build_tree windows
(cd "$build_root/windows" && cpack -G ZIP >/dev/null)
archive=$(ls "$out"/EmbeddedUIProxy-*.zip)
echo "release: $archive ($(stat -c %s "$archive") bytes)"
