# Sourced by the scripts and by the tests: the shell helpers they share.
# Windows programs run under Wine in $WINEPREFIX; the wizard's helpers need
# bin (a Windows build's bin folder) and shots (the screenshot folder).
scripts_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The prefix: the test's slot when CTest handed it one; fresh_prefix.
source "$scripts_dir/wine-prefix.sh"

# check DESCRIPTION COMMAND...: runs the command and says ok or FAIL; finish
# then fails the caller with the count when any check failed.
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok    $what"; else echo "FAIL  $what"; failures=$((failures + 1)); fi
}
finish() { [ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }; }

# scaled SECONDS: a bound that a program under Wine must meet, times
# PROXY_TIME_FACTOR (a positive decimal; unset or unreadable counts as 1), so
# that a slow machine can raise every such bound at once. Whole seconds, at least 1.
scaled() {
  local factor=${PROXY_TIME_FACTOR:-1}
  [[ $factor =~ ^[0-9]*\.?[0-9]+$ ]] && awk -v f="$factor" 'BEGIN { exit !(f > 0) }' || factor=1
  awk -v s="$1" -v f="$factor" 'BEGIN { v = s * f; r = int(v); if (r < v) r++; if (r < 1) r = 1; print r }'
}
# run_wine PROGRAM [ARGUMENT...]: a Windows program under Wine, for at most
# wine_bound seconds (a caller may set it; a first run also boots the prefix).
wine_bound=${wine_bound:-300}
run_wine() { timeout "$(scaled "$wine_bound")" bash "$scripts_dir/wine-run.sh" "$@"; }
# winpath PATH: a Unix path as Windows programs see it, on Wine's Z: drive.
winpath() { echo "Z:${1//\//\\}"; }

# Starts the prefix's server and its services once, before many programs
# start at the same time: Wine programs that all find no server and start it
# together can hang for good.
start_wine() {
  wineserver -p >/dev/null 2>&1 || true
  run_wine cmd /c exit >/dev/null 2>&1 || true
}
# Ends the server of $WINEPREFIX, and only that one, when there is one.
# It returns once the server has gone: a server still ending when the next
# test of the same prefix slot starts resets that test's connections ("wine
# client error:0: recvmsg: Connection reset by peer", seen on a loaded machine).
stop_wine() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  wineserver -k 2>/dev/null || true
  timeout "$(scaled 30)" wineserver -w 2>/dev/null || true
}

# host_run BIN ACTION PACKAGE LOG [PROPERTY=VALUE...]: runs the host's action
# (/i, /x, /f...) on the package through BIN/EmbeddedUIHost.exe and prints the
# host's exit code, read through cmd (the shell would see it cut to 8 bits).
# After start_desktop the host, and the wizard it starts, run on that virtual
# desktop. host_install BIN PACKAGE LOG ...: the same with /i. HOST_SWITCHES
# adds switches to every run (HOST_SWITCHES=/precost compares the single
# costed UI session of old).
host_run() {
  local bin=$1 action=$2 package=$3 log=$4
  shift 4
  local on_desktop=() target
  # A product code ({...}) goes as it is; a package as its Windows path.
  if [[ $package == \{* ]]; then target=$package; else target=$(winpath "$package"); fi
  [ -z "${desktop:-}" ] || on_desktop=(explorer "/desktop=$desktop,$screen_size")
  run_wine "${on_desktop[@]}" cmd /c "$(winpath "$bin/EmbeddedUIHost.exe") $action $target /l $(winpath "$log") $* ${HOST_SWITCHES:-} & echo code=%ERRORLEVEL%" |
    tr -d '\r' | sed -n 's/^code=//p'
}
host_install() { host_run "$1" /i "${@:2}"; }

# start_install PACKAGE LOG [PROPERTY=VALUE...]: the host in the background;
# wait_install then sets install_code to its exit code. start_host ACTION
# PACKAGE LOG ...: the same with the host's action.
start_host() {
  install_out=$(mktemp "${TMPDIR:-/tmp}/wizard-install.XXXXXX")
  host_run "$bin" "$@" >"$install_out" &
  install_pid=$!
}
start_install() { start_host /i "$@"; }
wait_install() {
  wait "$install_pid" || true
  install_code=$(<"$install_out")
  rm -f "$install_out"
}

# A virtual display of one's own: Xvfb picks a free number itself and writes
# it to the descriptor given with -displayfd once it accepts connections, so
# the number cannot race with another display's and its start is known. Fails,
# saying why, when Xvfb does not come up within its bound.
screen_size=1024x768
start_display() {
  local dir number=
  dir=$(mktemp -d "${TMPDIR:-/tmp}/display.XXXXXX")
  mkfifo "$dir/ready"
  Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp 3>"$dir/ready" >"$dir/log" 2>&1 &
  xvfb_pid=$!
  # The read ends with the number, or at end of file when Xvfb ends first.
  read -r -t "$(scaled 30)" number <"$dir/ready" || true
  if [[ ! $number =~ ^[0-9]+$ ]] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "the virtual display did not start; Xvfb said:" >&2
    tail -n 5 "$dir/log" >&2
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=
    rm -rf "$dir"
    return 1
  fi
  rm -rf "$dir"
  export DISPLAY=":$number"
}
# start_desktop: the wizard runs on a Wine virtual desktop as large as the
# display, which draws the windows' frames and title bars as Windows does (a
# display without a window manager draws none); host_install and drive use it.
# Debian's Wine looks for its own fonts (fonts-wine) outside their folder, so
# they are linked into the prefix: without Marlett the caption buttons are letters.
start_desktop() {
  local font fonts="$WINEPREFIX/drive_c/windows/Fonts"
  start_wine
  mkdir -p "$fonts"
  ln -sfn /usr/share/wine/fonts/marlett.ttf "$fonts/"
  # The message font is DejaVu Sans here (Wine's Tahoma, in fonts-wine, lacks
  # Greek and Hebrew): its glyphs for Chinese and Japanese come from WenQuanYi.
  run_wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v 'DejaVu Sans' \
    /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >/dev/null 2>&1
  desktop=Wizard
}
stop_display() { [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=; }
# leave_machine STATUS [KEEP]: a driven run's end: its server and display
# stopped; its fresh prefix (1.3 GB) removed when the run passed, kept for a
# look when it failed, or when KEEP says a later run lives on in it.
leave_machine() {
  stop_wine
  stop_display
  [ "$1" != 0 ] || [ -n "${2:-}" ] || [ -z "${fresh_machine:-}" ] || rm -rf "$fresh_machine"
}

# drive COMMAND...: the wizard driver, through the wizard's real windows
# (tests/support/wizarddriver/WizardDriver.cpp): the sample wizard's window
# found by its class, its page title by the title's control id.
wizard_window=(window class:CorvelSampleWizard title '#100')
drive() {
  local on_desktop=() target
  # A product code ({...}) goes as it is; a package as its Windows path.
  if [[ $package == \{* ]]; then target=$package; else target=$(winpath "$package"); fi
  [ -z "${desktop:-}" ] || on_desktop=(desktop "$desktop")
  run_wine "$bin/WizardDriver.exe" "${on_desktop[@]}" "${wizard_window[@]}" "$@" | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

# shot NAME: the wizard's window, cut out of the screen, as shots/NAME.png.
shot() {
  local name=$1 x y w h
  read -r x y w h < <(drive rect | sed -n 's/^rect: //p')
  [ -n "${h:-}" ] || return 1
  mkdir -p "$shots"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/$name.png"
}
