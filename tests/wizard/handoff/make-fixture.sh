#!/usr/bin/env bash
# Builds the hand-off fixture, version 1 and version 2 of the same product:
#   make-fixture.sh BIN PROGRAM OUTPUT_FOLDER   (OUTPUT_FOLDER/v1.msi, v2.msi)
# wixl makes the product from Fixture.wxs; msibuild adds what wixl cannot
# write; EmbeddedUIPackage.exe of BIN (under Wine, in WINEPREFIX) adds the
# proxy and PROGRAM as CorvelUI.exe. Each build is a new product code.
set -euo pipefail
bin=$(realpath "$1") program=$(realpath "$2") output=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/handoff-fixture.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$output"

for version in 1.0.0 2.0.0; do
  rm -rf "$work/build" && mkdir -p "$work/build" && cd "$work/build"
  cp -r "$here/files" files
  echo "Corvel Fixture $version" >files/version.txt
  wixl -D Version="$version" -o fixture.msi "$here/Fixture.wxs"
  sql() { msibuild fixture.msi -q "$1"; }
  # Type 51 sets the folder's property before costing, in both sequences, as
  # packages authored elsewhere do: the folder unless one was given.
  sql "INSERT INTO CustomAction (Action, Type, Source, Target) VALUES ('SetInstallDir', 51, 'INSTALLDIR', '[WindowsVolume]Corvel Fixture\\')"
  for table in InstallUISequence InstallExecuteSequence; do
    sql "INSERT INTO $table (Action, Condition, Sequence) VALUES ('SetInstallDir', 'NOT INSTALLDIR', 790)"
  done
  # The folder on the system's PATH, after what is there; taken away on removal.
  printf 'Environment\tName\tValue\tComponent_\r\ns72\tl255\tL255\ts72\r\nEnvironment\tEnvironment\r\n' >Environment.idt
  printf 'PathEntry\t=-*PATH\t[~];[INSTALLDIR]\tPathEntry\r\n' >>Environment.idt
  msibuild fixture.msi -i Environment.idt
  sql "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('RemoveEnvironmentStrings', 3300)"
  sql "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES ('WriteEnvironmentStrings', 5200)"
  # The shortcut's folder goes with the shortcut's component.
  sql "INSERT INTO RemoveFile (FileKey, Component_, DirProperty, InstallMode) VALUES ('RemoveFixtureMenu', 'MenuEntry', 'FixtureMenu', 2)"
  # Wine's helper processes inherit the standard handles of the first wine process.
  # Exit 1: written, with check's warnings (a test UI program may be a console program).
  added=0
  WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml=;winemenubuilder.exe=d"} \
    wine "$bin/EmbeddedUIPackage.exe" add "Z:$work/build/fixture.msi" --ui "Z:$program" \
    >add.out 2>add.err </dev/null || added=$?
  if [ "$added" -gt 1 ]; then
    cat add.out add.err >&2
    echo "make-fixture.sh: EmbeddedUIPackage add failed" >&2
    exit 1
  fi
  mv fixture.msi "$output/v${version%%.*}.msi"
done
