# Sourced by the wizard's tests and the demo: a virtual display of one's own,
# an installation through EmbeddedUIHost.exe in the background, the driver,
# and screenshots of the wizard. Needs WINEPREFIX, root (the source tree) and
# bin (the Windows build's bin folder); shots names the screenshot folder.

run_wine() { timeout 300 bash "$root/scripts/wine-run.sh" "$@"; }
winpath() { echo "Z:${1//\//\\}"; }

# A display number unlikely to be taken: from this shell's process id.
start_display() {
  local n
  for n in $(( 200 + $$ % 700 )) $(( 201 + $$ % 700 )) $(( 202 + $$ % 700 )); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
    export DISPLAY=":$n"
    return 0
  done
  echo "no free display" >&2; return 1
}
stop_display() { [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=; }

# start_install PACKAGE LOG [PROPERTY=VALUE...]: the host in the background;
# wait_install then sets install_code to its real exit code.
start_install() {
  local package=$1 log=$2
  shift 2
  install_out=$(mktemp "${TMPDIR:-/tmp}/wizard-install.XXXXXX")
  run_wine cmd /c "$(winpath "$bin/EmbeddedUIHost.exe") /i $(winpath "$package") /l $(winpath "$log") $* & echo code=%ERRORLEVEL%" \
    >"$install_out" 2>&1 &
  install_pid=$!
}
wait_install() {
  wait "$install_pid" || true
  install_code=$(tr -d '\r' <"$install_out" | sed -n 's/^code=//p')
  rm -f "$install_out"
}

drive() { run_wine "$bin/WizardDriver.exe" "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

# shot NAME: the wizard's window, cut out of the screen, as shots/NAME.png.
shot() {
  local name=$1 x y w h
  read -r x y w h < <(drive rect | sed -n 's/^rect: //p')
  [ -n "${h:-}" ] || return 1
  mkdir -p "$shots"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/$name.png"
}
