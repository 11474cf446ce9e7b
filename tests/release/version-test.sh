#!/usr/bin/env bash
# The one version of CMakeLists.txt in every released binary's version
# resource (the strings and the fixed numbers), the kit's header and package
# configuration, and the host's /? output.
# Usage: version-test.sh <unpacked release> <version>
set -euo pipefail
release=$1 version=$2
source "$(dirname "$0")/../../scripts/helpers.sh"
IFS=. read -r major minor patch <<<"$version"

# The value that follows a key in the version resource's UTF-16 strings
# (after StringFileInfo: the program's own texts may hold the same words).
resource_string() { strings -el "$1" | sed -n '/^StringFileInfo$/,$p' | grep -A1 -x "$2" | sed -n 2p; }
# FILEVERSION and PRODUCTVERSION as major.minor.patch.build, from the fixed
# block after its signature 0xFEEF04BD.
fixed_version() {
  local offset words
  offset=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$1" | head -1 | cut -d: -f1)
  [ -n "$offset" ] || return 0
  read -r -a words < <(od -An -tu2 -j $((offset + 8 + ${2} * 8)) -N 8 "$1")
  echo "${words[1]}.${words[0]}.${words[3]}.${words[2]}"
}
for binary in "$release"/bin/*.dll "$release"/bin/*.exe; do
  name=$(basename "$binary")
  check "$name FileVersion string" test "$(resource_string "$binary" FileVersion)" = "$version"
  check "$name ProductVersion string" test "$(resource_string "$binary" ProductVersion)" = "$version"
  check "$name FILEVERSION" test "$(fixed_version "$binary" 0)" = "$version.0"
  check "$name PRODUCTVERSION" test "$(fixed_version "$binary" 1)" = "$version.0"
done
header=$release/include/uikit/Version.h
check "Version.h VersionText" grep -qF "VersionText = L\"$version\";" "$header"
check "Version.h VersionMajor/Minor/Patch" test "$(grep -c -e "VersionMajor = $major;" -e "VersionMinor = $minor;" -e "VersionPatch = $patch;" "$header")" = 3
check "the package configuration's version" grep -qF "set(PACKAGE_VERSION \"$version\")" "$release/lib/cmake/uikit/uikitConfigVersion.cmake"
usage=$(run_wine "$release/bin/EmbeddedUIHost.exe" /? | tr -d '\r' | head -1)
check "the host's /? names the version ($usage)" test "$usage" = "EmbeddedUIHost $version"
usage=$(run_wine "$release/bin/EmbeddedUIPackage.exe" help | tr -d '\r' | head -1)
check "the packaging tool's help names the version ($usage)" grep -qF "EmbeddedUIPackage $version:" <<<"$usage"
finish
