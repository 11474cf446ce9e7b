# Sourced by the hand-off tests: machines (Wine prefixes) made from one
# untouched prefix, and the sample wizard's pages driven as a user moves
# through them. Needs scripts/helpers.sh and work (the test's folder).

on() { local prefix=$1; shift; WINEPREFIX=$prefix "$@"; }
# A prefix's server ended and its registry written out.
quiet() { on "$1" stop_wine; on "$1" wineserver -w 2>/dev/null || true; }
# to becomes what from is now.
copy_prefix() { quiet "$1"; quiet "$2"; rm -rf "$2"; cp -a "$1" "$2"; }

page() { drive wait-page "$1" print | tee -a "$work/pages.txt"; }
title() { drive print | sed -n 's/^page: //p'; }
# Next until the Ready page, over whatever pages the wizard shows between.
to_ready() {
  for _ in 1 2 3 4 5; do
    case $(title) in Ready*) return 0 ;; esac
    drive press Next >/dev/null
  done
  echo "no Ready page after five presses of Next: $(title)"; return 1
}
maintenance() { page "Change, repair or remove" >/dev/null; drive press "$1" press Next; }
# The wizard's last page named, then Finish pressed and the host waited for.
finish_wizard() {
  local last
  last=$(drive wait-control Finish print); echo "$last" >>"$work/pages.txt"
  echo "observed: the wizard's last page: $(sed -n 's/^page: //p' <<<"$last"): $(grep -m1 '^  text: ' <<<"$last" | cut -c9-)"
  drive press Finish wait-closed
  wait_install
}
