# Sourced by wine-run.sh and helpers.sh: the Wine prefix a program of the
# build runs in, and how each prefix is made.
# Every test is handed the tree's prefix in WINEPREFIX (cmake/mingw-w64.cmake,
# tests/CMakeLists.txt); beside it live
#   PREFIX-pristine  booted once and never run in: what the others are copied from;
#   PREFIX-slotN     one per parallel slot of the tests: CTest hands a test the
#                    slot N of the resource wine_prefixes (scripts/test.sh
#                    writes how many there are), and every program of that test
#                    runs in that prefix, under that prefix's own server, while
#                    no other test does;
# and a run that needs a machine nobody used before (the driven wizards) takes
# a fresh copy of the pristine prefix of its own (fresh_prefix).
# Copying a booted prefix takes well under a second; booting one takes
# seconds (12 s on an idle machine), more on a loaded one.

# The pristine prefix: CTest names it for every test (PROXY_WINE_PRISTINE);
# elsewhere it is the one beside WINEPREFIX. Kept for the programs the test
# starts, which source this again after WINEPREFIX has moved.
if [ -z "${PROXY_WINE_PRISTINE:-}" ] && [ -n "${WINEPREFIX:-}" ]; then
  export PROXY_WINE_PRISTINE=$WINEPREFIX-pristine
fi

wine_environment() {
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEARCH=${WINEARCH:-win64}
}

# boot_prefix [PREFIX]: PREFIX (default WINEPREFIX) booted when it is not yet,
# serialised between parallel tests, and its server ended so that its registry
# is on disk.
# A program that crashes there ends at once with its exception code: Wine's
# automatic debugger would end it with exit code 0 after its report, and was
# seen to hang for minutes on a loaded machine (its report of an RPC failure in
# a custom action's process whose installer had been killed).
boot_prefix() {
  local prefix=${1:-$WINEPREFIX} view
  [ -f "$prefix/system.reg" ] && return 0
  mkdir -p "$prefix"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      wine_environment
      export WINEPREFIX=$prefix
      wineboot -i >"$prefix.boot.log" 2>&1 9>&-
      for view in 64 32; do
        wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d none /f \
          /reg:$view >>"$prefix.boot.log" 2>&1 </dev/null 9>&-
      done
      wineserver -w 9>&-
    fi
  ) 9>"$prefix.lock"
}

# copy_pristine TARGET: TARGET, when it has not been made yet, becomes a copy of
# the tree's pristine prefix (booted first when there is none).
# Wine's own programs and DLLs in system32 and syswow64 (1,540 files, 1.2 of
# the prefix's 1.3 GB) are hard links to the pristine prefix's: a booted
# prefix only reads them (only a Wine of another version rewrites them, when
# it updates a prefix), and no test installs into those folders. Everything
# else, the registry included, is copied. A copy takes about 90 MB.
wine_own_binaries='.*/drive_c/windows/(system32|syswow64)/.*\.(dll|exe|sys|drv|ocx|cpl|acm|tlb|ax|ds|nls|vxd|dll16|exe16|drv16|mod|com)'
copy_pristine() {
  local target=$1 pristine=$PROXY_WINE_PRISTINE file
  [ -f "$target/system.reg" ] && return 0
  boot_prefix "$pristine"
  (
    flock 9
    if [ ! -f "$target/system.reg" ]; then
      rm -rf "$target" "$target.new"
      cp -al "$pristine" "$target.new" || exit 1
      find "$target.new" -type f -regextype posix-extended ! -regex "$wine_own_binaries" -print0 |
        while IFS= read -r -d '' file; do cp -p "$file" "$file.copy" && mv "$file.copy" "$file" || exit 1; done &&
        mv "$target.new" "$target"
    fi
  ) 9>"$target.lock"
}

# fresh_prefix DIR: DIR becomes a new copy of the pristine prefix, whatever it
# held, and WINEPREFIX names it.
fresh_prefix() {
  local dir=$1
  [ ! -d "$dir" ] || { WINEPREFIX=$dir wineserver -k 2>/dev/null || true; rm -rf "$dir"; }
  copy_pristine "$dir"
  export WINEPREFIX=$dir
  fresh_machine=$dir
}

# When CTest handed this test a slot, WINEPREFIX becomes the slot's prefix (made
# from the pristine one on its first use, then kept). The slot is read once:
# the programs the test starts are already in it.
if [ -n "${CTEST_RESOURCE_GROUP_0_WINE_PREFIXES:-}" ] && [ -n "${WINEPREFIX:-}" ]; then
  wine_slot=${CTEST_RESOURCE_GROUP_0_WINE_PREFIXES#id:}
  wine_slot=${wine_slot%%,*}
  unset CTEST_RESOURCE_GROUP_0_WINE_PREFIXES
  copy_pristine "$WINEPREFIX-slot$wine_slot"
  export WINEPREFIX=$WINEPREFIX-slot$wine_slot
  # The slot's server stays up a minute after its last program, so that it is
  # not ending, after the default 3 s, just as the next test of the slot
  # connects. (Its standard handles are not the test's: CTest would wait.)
  wineserver -p60 </dev/null >/dev/null 2>&1 || true
fi

# stop_pool: the servers of the pool's prefixes beside WINEPREFIX ended.
stop_pool() {
  local slot
  [ -n "${WINEPREFIX:-}" ] || return 0
  for slot in "$WINEPREFIX"-slot*/; do
    [ -d "$slot" ] && WINEPREFIX=${slot%/} wineserver -k 2>/dev/null || true
  done
}
