#!/usr/bin/env bash
# Prints every path that the release's documents name, one "FILE: PATH" a
# line, with "missing " before those that the release does not hold. A path
# is a link's target (from the document's folder; a section after # must
# be one of that document's headings), a code span that names a
# relative path (from the release's top, or from include/ for the kit's
# headers), or a word of a code block that starts with <release>/. Words of
# the author's own making (<placeholders>, options, Windows paths, the
# home folder) are no paths.
# Usage: doc-paths.sh <release>
set -euo pipefail
release=$(cd "$1" && pwd)
cd "$release"
# The packaging tool's name, fixed before the tool is in every build.
planned=(bin/EmbeddedUIPackage.exe)

# The folders of the release and of the source tree: a word under one of
# them is a path even without a file name's dot.
folders='bin|docs|examples|include|lib|toolchains|kit|src|tests|cmake|scripts|build|demo|bench'
# A path: no placeholder, option, variable or Windows path in it, a slash,
# and a folder's slash at its end, a file name's dot, or a known folder first.
is_path_word() {
  case $1 in
    *[[:space:]\<\>\*=:\\%{}\$\|\&\;\'\"]* | /* | ~* | -* | .* | *//*) return 1 ;;
    */) return 0 ;;
    */*.*) [[ ${1##*/} == *.* ]] && return 0 ;;
  esac
  [[ $1 == */* ]] && [[ ${1%%/*} =~ ^($folders)$ ]]
}

held() {
  local path=${1%/} planned_path
  for planned_path in "${planned[@]}"; do [ "$path" = "$planned_path" ] && return 0; done
  [ -e "$path" ] || [ -e "include/$path" ]
}
report() {
  local doc=$1 path=$2 from=${3:-.}
  if (cd "$from" && held "$path"); then echo "$doc: $path"; else echo "missing $doc: $path"; fi
}

# The anchors of a document's headings, as the usual Markdown renderers make them.
anchors() {
  awk '/^[[:space:]]*```/ { fenced = !fenced; next } !fenced && /^#+ /' "$1" | sed -E 's/^#+ //' |
    tr '[:upper:]' '[:lower:]' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

find . -name '*.md' | sed 's|^\./||' | sort | while read -r doc; do
  folder=$(dirname "$doc")
  # Prose (code blocks left out, lines joined, so that a code span may wrap) and code blocks apart.
  prose=$(awk '/^[[:space:]]*```/ { fenced = !fenced; next } !fenced' "$doc" | tr '\n' ' ')
  code=$(awk '/^[[:space:]]*```/ { fenced = !fenced; next } fenced' "$doc")
  grep -oE '\]\([^)]+\)' <<<"$prose" | sed -E 's/^\]\(//; s/\)$//' | grep -vE '^(https?:|mailto:)' |
    while read -r target; do
      file=${target%%#*}
      [ -z "$file" ] || report "$doc" "$file" "$folder"
      # A section named after the #: one of the headings of the document linked (or of this one).
      if [[ $target == *#* ]]; then
        if [ -z "$file" ]; then linked=$doc; else linked=$folder/$file; fi
        if [ -f "$linked" ] && grep -qxF "${target#*#}" < <(anchors "$linked"); then echo "$doc: $target"
        elif [ -f "$linked" ] || [ -z "$file" ]; then echo "missing $doc: $target"; fi
      fi
    done || true
  grep -oE '`[^`]+`' <<<"$prose" | tr -d '`' | sed 's|^<release>/||' |
    while read -r word; do is_path_word "$word" && report "$doc" "$word"; done || true
  # In code blocks: the release's own paths, and any word under one of the folders.
  tr -s '[:space:]"()' '\n' <<<"$code" | sed -E 's/^-?[A-Za-z_]+=//; s|^<release>/||' |
    while read -r word; do [[ $word == */* ]] && [[ ${word%%/*} =~ ^($folders)$ ]] && report "$doc" "$word"; done || true
done
