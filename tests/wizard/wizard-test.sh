#!/usr/bin/env bash
# One driven run of the sample wizard: wizard-test.sh CASE BIN WORK.
# Builds the case's package, installs it through EmbeddedUIHost.exe with the
# wizard as CorvelUI.exe on a display of its own, drives the wizard's windows
# like a user, photographs the pages into WORK/shots and checks the host's
# exit code and the prefix.
# The look_* cases install once and check every page as an accessibility tool
# sees it (every text fits its control, every control has a name), each in a
# prefix of its own with the display setting it is about: 96 DPI, 144 DPI, a
# high-contrast colour scheme.
# Each run has a machine of its own: a fresh copy of the pristine prefix.
# The life_* cases are one product's life, in order, on one machine:
# life_install builds version 1 and 2 of the sample package into WORK/../life
# and installs version 1 on a new machine, WORK/../life-prefix; the later cases
# change, repair, upgrade and remove it there.
set -euo pipefail
case_name=$1 bin=$2 work=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
shots=$work/shots
source "$root/scripts/helpers.sh"
rm -rf "$work" && mkdir -p "$work"
life_machine=$(dirname "$work")/life-prefix
case $case_name in
  life_install) fresh_prefix "$life_machine" ;;
  life_*) export WINEPREFIX=$life_machine fresh_machine=$life_machine ;;
  *) fresh_prefix "$work/prefix" ;;
esac
# The prefix's server, and with it its desktop, starts on this run's display
# and ends with it.
keep_machine=
[[ $case_name != life_* || $case_name == life_remove ]] || keep_machine=yes
trap 'leave_machine $? $keep_machine' EXIT
start_display
stop_wine

has() { grep -qF -- "$2" <<<"$1"; }
# has_log TEXT: the host's log (with the proxy's and the wizard's lines) holds the text.
# (grep reads from a process substitution: in a pipeline, under pipefail, a
# grep -q that stops at an early match made tr's next write fail the check.)
has_log() { grep -qF -- "$1" < <(tr -d '\r' <"$log"); }
# has_own_log TEXT: the wizard's own log holds the text (it also has the lines from before the proxy's log is known).
has_own_log() { grep -qF -- "$1" < <(cat "$WINEPREFIX"/drive_c/users/*/Temp/CorvelUI.log 2>/dev/null | tr -d '\r'); }
# A user exit, or under Wine 8 (whose installer ignores IDCANCEL) exit 0 with the host saying so.
user_exit_or_ignored_cancel() { [ "$1" = 1602 ] || { [ "$1" = 0 ] && grep -q "but the installer did not stop" "$2"; }; }
lacks() { ! grep -qF -- "$2" <<<"$1"; }
# A Finish page after a cancel during the installation leaves the undoing to the
# installer: it claims neither a rollback nor that nothing was installed, which
# the wizard cannot see (and Wine 8 does not roll written files back).
check_no_rollback_claim() {
  check "the Finish page leaves the undoing to the installer" has "$1" "Whatever the installer had already done is for it to undo."
  check "the Finish page claims no rollback it cannot see" lacks "$1" "has undone its changes"
  check "the Finish page does not claim that nothing was installed" lacks "$1" "none of the product's files were installed"
}

program=$bin/SampleWizard.exe
[ "$case_name" = full_run_64 ] && program=$bin/SampleWizard64.exe
package=$work/package.msi
life=$(dirname "$work")/life
default_unix="$WINEPREFIX/drive_c/Program Files (x86)/Corvel Sample"
# A package's product code, read from its Property table.
product_code_of() { msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p'; }
if [[ $case_name == life_* ]]; then
  if [ "$case_name" = life_install ]; then
    rm -rf "$life" && mkdir -p "$life"
    SAMPLE_VERSION=1.0.0 bash "$root/examples/sample-package/build.sh" "$bin" "$life/v1.msi" "$program"
    SAMPLE_VERSION=2.0.0 bash "$root/examples/sample-package/build.sh" "$bin" "$life/v2.msi" "$program"
  fi
  v1_code=$(product_code_of "$life/v1.msi") v2_code=$(product_code_of "$life/v2.msi")
  case $case_name in
    life_upgrade|life_change_on|life_cancel_remove|life_remove) package=$life/v2.msi ;;
    *) package=$life/v1.msi ;;
  esac
fi
case $case_name in
  life_*) ;;
  error_*|cancel_during_install|reduced_run|look_*|lost_progress|lost_question|flag_hide_cancel|flag_progress_only) bash "$root/tests/wizard/make-package.sh" error "$bin" "$program" "$package" ;;
  folder_refused) bash "$root/tests/wizard/make-package.sh" refusing "$bin" "$program" "$package" ;;
  odd_package) bash "$root/tests/wizard/make-package.sh" odd "$bin" "$program" "$package" ;;
  wide_features) bash "$root/tests/wizard/make-package.sh" wide "$bin" "$program" "$package" ;;
  feature_list) bash "$root/tests/wizard/make-package.sh" nested "$bin" "$program" "$package" ;;
  # The package's own license in its dialogs; and with the wizard's license file beside it, which is shown instead.
  license_package) bash "$root/tests/wizard/make-package.sh" dialogs "$bin" "$program" "$package" ;;
  license_both)
    ours=$work/branding && mkdir -p "$ours"
    echo "Our own terms, from the wizard's license file." >"$ours/CorvelUI.license.txt"
    SAMPLE_BRANDING=$ours bash "$root/tests/wizard/make-package.sh" dialogs "$bin" "$program" "$package"
    ;;
  upgrade_default_value) bash "$root/tests/wizard/make-package.sh" defaulted "$bin" "$program" "$package" ;;
  limitui_run) bash "$root/tests/wizard/make-package.sh" intent "$bin" "$program" "$package" LIMITUI ;;
  # The package's ARPNO... properties, in its Property table: what each case leaves on the maintenance page.
  intent_no_modify) bash "$root/tests/wizard/make-package.sh" intent "$bin" "$program" "$package" ARPNOMODIFY ;;
  intent_no_repair) bash "$root/tests/wizard/make-package.sh" intent "$bin" "$program" "$package" ARPNOREPAIR ;;
  intent_no_remove) bash "$root/tests/wizard/make-package.sh" intent "$bin" "$program" "$package" ARPNOREMOVE ;;
  intent_only_change) bash "$root/tests/wizard/make-package.sh" intent "$bin" "$program" "$package" ARPNOREPAIR ARPNOREMOVE ;;
  intent_only_repair) bash "$root/tests/wizard/make-package.sh" intent "$bin" "$program" "$package" ARPNOMODIFY ARPNOREMOVE ;;
  intent_only_remove) bash "$root/tests/wizard/make-package.sh" intent "$bin" "$program" "$package" ARPNOMODIFY ARPNOREPAIR ;;
  license_*)
    # One faulty license each: what the wizard shows of it, or that it goes on without it.
    faulty=$work/branding && mkdir -p "$faulty"
    case $case_name in
      license_empty) : >"$faulty/CorvelUI.license.rtf" ;;
      license_not_rtf) echo "Plain words, not RTF." >"$faulty/CorvelUI.license.rtf" ;;
      license_utf16) { printf '\xff\xfe'; printf 'Lizenz in UTF-16: äöü\r\n' | iconv -f UTF-8 -t UTF-16LE; } >"$faulty/CorvelUI.license.txt" ;;
    esac
    SAMPLE_BRANDING=$faulty bash "$root/examples/sample-package/build.sh" "$bin" "$package" "$program"
    ;;
  # Branded, and with the error package's question, which holds the Progress page for its picture.
  branded_run|basic_branded) SAMPLE_BRANDED=1 bash "$root/tests/wizard/make-package.sh" error "$bin" "$program" "$package" ;;
  broken_branding)
    # The German language with only the plain texts file, which is partly broken, and a license far too large.
    broken=$work/branding && mkdir -p "$broken"
    printf '# partly broken\nWelcomeTitle=Hallo\nNxet=Weiter\nnot a key value line\nNext=Weiter %%4\nBack=\377\xfe\n' \
      >"$broken/CorvelUI.texts"
    head -c $((10 * 1024 * 1024)) /dev/zero | tr '\0' 'x' >"$broken/CorvelUI.license.rtf"
    # A side image that is no image, a banner of 10000x10000 (its header: nothing decodes it).
    echo "not a picture" >"$broken/CorvelUI.side.png"
    printf 'BM\0\0\0\0\0\0\0\0\066\0\0\0\050\0\0\0\020\047\0\0\020\047\0\0\001\0\030\0' >"$broken/CorvelUI.banner.bmp"
    SAMPLE_BRANDING=$broken SAMPLE_LANGUAGE=1031 bash "$root/examples/sample-package/build.sh" "$bin" "$package" "$program"
    ;;
  *) bash "$root/examples/sample-package/build.sh" "$bin" "$package" "$program" ;;
esac

# Each run its own target folder, in the prefix's C: drive.
target_unix="$WINEPREFIX/drive_c/wizard-tests/$case_name-$$"
target_win="C:\\wizard-tests\\$case_name-$$\\"
# What an earlier installation of the product (the demo's, say) left there is not this run's.
[[ $case_name == life_* ]] || rm -rf "$target_unix" "$default_unix"
log=$work/host.log
# The error package's custom action writes each answer it got here, one a line.
answers=$work/answers.txt
properties=()
case $case_name in
  error_retry) properties=("LICENSE_ANSWERS=$(winpath "$answers")" LICENSE_RETRIES=1) ;;
  error_*) properties=("LICENSE_ANSWERS=$(winpath "$answers")") ;;
  cancel_during_install|lost_progress) properties=("LICENSE_ANSWERS=$(winpath "$answers")" LICENSE_WAIT=1) ;;
  lost_question) properties=("LICENSE_ANSWERS=$(winpath "$answers")") ;;
  # Reduced UI: the installer's question holds the installation while the window is looked at.
  reduced_run) properties=(/qr "LICENSE_ANSWERS=$(winpath "$answers")" LICENSE_RETRIES=1) ;;
  # The installer's question holds the Progress page while it is looked at.
  look_*|branded_run) properties=("LICENSE_ANSWERS=$(winpath "$answers")" LICENSE_RETRIES=1) ;;
  # As for a user without administrator rights: the per-machine execution takes only the
  # restricted-public properties and those the package lists in SecureCustomProperties.
  full_run|full_run_64) properties=(/unprivileged) ;;
  basic_run) properties=(/qb "INSTALLDIR=$target_win") ;;
  # The command line's modifiers with basic UI, and the package's LIMITUI: each ends by itself.
  flag_nocancel_endbox) properties=(/qb+! "INSTALLDIR=$target_win") ;;
  flag_limitui) properties=(LIMITUI=1 "INSTALLDIR=$target_win") ;;
  # The embedded UI turned off: by the property, or by the machine policy set below.
  off_property) properties=(MSIDISABLEEEUI=1 "INSTALLDIR=$target_win") ;;
  off_policy) properties=("INSTALLDIR=$target_win") ;;
  limitui_run) properties=("INSTALLDIR=$target_win") ;;
  # Add/Remove Programs' Repair, at basic UI.
  basic_repair) properties=(/qb REINSTALL=ALL REINSTALLMODE=omus) ;;
  # The flags that come with basic UI, each held by the installer's question where a box is allowed.
  flag_hide_cancel) properties=('/qb!' "INSTALLDIR=$target_win" "LICENSE_ANSWERS=$(winpath "$answers")" LICENSE_RETRIES=1) ;;
  flag_progress_only) properties=(/qb- "INSTALLDIR=$target_win" "LICENSE_ANSWERS=$(winpath "$answers")" LICENSE_RETRIES=1) ;;
  flag_end_dialog) properties=(/qb+ "INSTALLDIR=$target_win") ;;
  basic_branded) properties=(/qb "INSTALLDIR=$target_win" "LICENSE_ANSWERS=$(winpath "$answers")" LICENSE_RETRIES=1) ;;
  broken_branding) properties=(CORVELUI_NOFEATURESPAGE=1 CORVELUI_NODISKPAGE=yes) ;;
  # The wizard asks for no preparation: its report is empty, as an installer that does not prepare leaves it.
  unprepared_run) export CORVELUI_NOPREPARE=1 ;;
esac
# The wizard's own log, in the prefix's temporary folder, of this run only.
rm -f "$WINEPREFIX"/drive_c/users/*/Temp/CorvelUI.log
# The display settings of the look_* cases, in their own prefixes, before any
# program of the run starts: Wine reads them when a process starts.
# The high-contrast scheme, white and yellow on black, as HKCU\Control Panel\Colors has it.
contrast_colours=(Window "0 0 0" WindowText "255 255 255" ButtonFace "0 0 0" ButtonText "255 255 255"
                  GrayText "0 255 0" Hilight "0 255 255" HilightText "0 0 0" ButtonHilight "255 255 255"
                  ButtonShadow "128 128 128" ButtonLight "255 255 255" ButtonDkShadow "255 255 255" HotTrackingColor "255 255 0")
case $case_name in
  look_144)
    start_wine
    run_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null
    stop_wine
    ;;
  look_contrast)
    start_wine
    for ((i = 0; i < ${#contrast_colours[@]}; i += 2)); do
      run_wine reg add 'HKCU\Control Panel\Colors' /v "${contrast_colours[i]}" /t REG_SZ /d "${contrast_colours[i + 1]}" /f >/dev/null
    done
    # Windows draws without the visual style in high contrast; Wine 8 keeps no
    # SPI_SETHIGHCONTRAST (it answers ERROR_INVALID_SPI_VALUE), so its theme is switched off here.
    run_wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive /t REG_SZ /d 0 /f >/dev/null
    stop_wine
    ;;
esac
# The product's files in the default folder, one line; its registration under Uninstall.
files() { (cd "$default_unix" 2>/dev/null && find . -type f | sort | paste -sd' '); }
registered() { run_wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null | tr -d '\r' | grep -F -- "$1" >/dev/null; }
unregistered() { ! registered "$1"; }
product_code=$(product_code_of "$package") || true
# Add/Remove Programs' buttons act on the installed product: installed first
# with no UI, then its product code goes to the button's action.
host_action=/i host_target=$package
if [[ $case_name == arp_* ]]; then
  preinstalled=$(host_run "$bin" /i "$package" "$work/preinstall.log" /qn)
  [ "$preinstalled" = 0 ] || { echo "the product was not installed first: exit code $preinstalled"; exit 1; }
  host_action=/${case_name/_/}
  host_target=$product_code
  # The repair must bring it back.
  [ "$case_name" != arp_repair ] || rm "$default_unix/readme.txt"
fi
# The installer's machine policy that turns embedded UIs off, in this prefix's
# registry for this run only (the wizard cases run one at a time).
policy_key='HKLM\Software\Policies\Microsoft\Windows\Installer'
if [ "$case_name" = off_policy ]; then
  run_wine reg add "$policy_key" /v MsiDisableEmbeddedUI /t REG_DWORD /d 1 /f >/dev/null
  trap 'status=$?; run_wine reg delete "$policy_key" /v MsiDisableEmbeddedUI /f >/dev/null 2>&1 || true; leave_machine $status' EXIT
fi
policy_absent() { ! run_wine reg query "$policy_key" /v MsiDisableEmbeddedUI >/dev/null 2>&1; }
# remove_product: the product removed without a UI, so that later cases find it absent.
remove_product() { [ "$(host_run "$bin" /x "$host_target" "$work/cleanup.log" /qn)" = 0 ]; }
# The level and flags the host handed to InitializeEmbeddedUI (the wizard answers 0 and level 2).
given_level() { grep -qE "InitializeEmbeddedUI\(.*UI level $1\) -> 0, UI level out 2," "$log"; }
# What every flag run ends with: the level and flags it was handed (the modifiers' bits
# over basic, 3), its files, and the wizard gone.
given_and_installed() {
  check "the wizard was given UI level $1" given_level "$1"
  check "the files are installed" [ -f "$target_unix/app.ini" ]
  check "the wizard's window is gone" drive wait-closed
}
# A run at basic UI that needs no press: it ends by itself.
ends_by_itself() {
  # The driver looks for the basic window while the host runs: once the host
  # has ended, so has the wizard, and the driver has seen the window or never will.
  seen=$(drive while-installer wait-page "Please wait" print 2>/dev/null) || true
  wait_install
  echo "${seen:-observed: the basic window came and went before the driver looked}"
  check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
  check "the wizard's window is gone" drive wait-closed
  grep -a "InitializeEmbeddedUI(" "$log" | tr -d '\r'
}
# The intent_* and basic maintenance cases maintain a product that the installer alone installed first.
if [[ $case_name == intent_* || $case_name == basic_remove || $case_name == basic_repair ]]; then
  run_wine msiexec /i "$(winpath "$package")" /qn >/dev/null 2>&1 || true
  registered "$product_code" || { echo "the installer alone did not install the package"; exit 1; }
  stop_wine
fi
# On a virtual desktop, which draws the frame and the title bar in the pictures.
start_desktop
# Add/Remove Programs' Remove runs the host's /x at basic UI.
if [ "$case_name" = basic_remove ]; then start_host /x "$package" "$log" /qb
else start_host "$host_action" "$host_target" "$log" "${properties[@]}"; fi
answered() { tr -d '\r' <"$answers" 2>/dev/null | paste -sd' '; }

page() { drive wait-page "$1" print | tee -a "$work/pages.txt"; }
# What the Features page says of the selected feature: the driver reads it after each move.
feature_info='#301'

no_registry_value() { ! run_wine reg query 'HKLM\Software\Corvel Sample' /reg:32 >/dev/null 2>&1; }
# From Welcome straight to Install, into the package's own folder.
install_to_default_folder() {
  drive press Next wait-page "Install folder" press Next wait-page Features press Next wait-page "Disk space" \
    press Next wait-page Ready press Install
}
# Finish pressed, the host's end awaited: it must succeed.
close_and_wait_for_success() {
  drive press Finish wait-closed
  wait_install
  check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
}
# The maintenance page (photographed as $3 when given), with the choice named $2 made and taken.
maintenance() {
  local shown
  shown=$(page "Change, repair or remove")
  [ -z "${3:-}" ] || shot "$3"
  check "an installed product opens on the maintenance page" has "$shown" "Corvel Sample version $1 is installed on this computer"
  check "the maintenance page offers Change, Repair and Remove" has "$shown" "choice: Re&move"
  drive press "$2" press Next
}
# From Welcome straight to Install, with the target folder of this run.
install_with_defaults() {
  page Welcome >/dev/null
  drive press Next wait-page "Install folder" type class:Edit "$target_win" press Next wait-page Features \
    press Next wait-page "Disk space" press Next wait-page Ready press Install "$@"
}

# hex COLOUR: "R G B" as ImageMagick names it, #RRGGBB.
hex() { printf '#%02X%02X%02X' $1; }
# scheme_colours PAGE: the photograph of the page's upper part (its texts, not
# its buttons) has the scheme's button face as its main colour, the scheme's
# text colour in its texts, and hardly a pixel (under 1 %) of a colour that is
# neither a scheme colour nor a blend of two (the edges of smoothed letters).
scheme_colours() {
  local x y w h histogram main text_pixels foreign
  read -r x y w h < <(drive client-rect | sed -n 's/^client rect: //p')
  mkdir -p "$shots"
  import -window root -crop "${w}x$((h * 7 / 10))+${x}+${y}" +repage "$shots/look-$1.png"
  histogram=$(convert "$shots/look-$1.png" -depth 8 -format %c histogram:info:- | sort -rn)
  main=$(head -1 <<<"$histogram" | grep -o '#[0-9A-F]\{6\}')
  text_pixels=$(grep -F "$(hex "${contrast_colours[3]}")" <<<"$histogram" | awk -F: '{ n += $1 } END { print n + 0 }')
  # Each colour's count and R G B, then the scheme's colours: the colours on no line between two of them.
  foreign=$(sed -n 's/^ *\([0-9]*\): *( *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p' <<<"$histogram" |
    awk -v scheme="$(for ((i = 1; i < ${#contrast_colours[@]}; i += 2)); do printf '%s;' "${contrast_colours[i]}"; done)" '
      BEGIN { n = split(scheme, s, ";") - 1; for (i = 1; i <= n; i++) { split(s[i], rgb, " "); for (k = 1; k <= 3; k++) c[i, k] = rgb[k] } }
      function near(r, g, b, i, j,   t, k, d, best, v, q) {
        # The blend t of colours i and j closest to (r, g, b), and how far it is.
        d = 0; for (k = 1; k <= 3; k++) d += (c[j, k] - c[i, k]) ^ 2
        v[1] = r; v[2] = g; v[3] = b
        t = 0; if (d > 0) { for (k = 1; k <= 3; k++) t += (v[k] - c[i, k]) * (c[j, k] - c[i, k]); t /= d }
        if (t < 0) t = 0; if (t > 1) t = 1
        best = 0; for (k = 1; k <= 3; k++) { q = c[i, k] + t * (c[j, k] - c[i, k]) - v[k]; best += q * q }
        return best
      }
      { total += $1; ok = 0
        for (i = 1; i <= n && !ok; i++) for (j = i; j <= n && !ok; j++) if (near($2, $3, $4, i, j) <= 300) ok = 1
        if (!ok) { off += $1; if (shown++ < 3) list = list sprintf(" %d of (%d,%d,%d);", $1, $2, $3, $4) } }
      END { printf "%d %.1f%%%s\n", off, total ? off * 100 / total : 0, list }')
  echo "  $1: main colour $main; pixels of the text colour: $text_pixels; off the scheme: $foreign"
  [ "$main" = "$(hex "${contrast_colours[5]}")" ] && [ "$text_pixels" -ge 100 ] && [ $((${foreign%% *} * 100)) -lt $((w * h * 7 / 10)) ]
}
# painted_whole NAME: the window's client area as shown is what it paints when painted again
# whole (a part painted at an old size or with an old text is not); NAME names the pictures.
painted_whole() {
  local x y w h cx cy cw ch differ picture caret=()
  read -r x y w h < <(drive client-rect | sed -n 's/^client rect: //p')
  # The caret blinks: its place is left out of both pictures.
  if read -r cx cy cw ch < <(drive caret | sed -n 's/^caret: \([0-9-]\)/\1/p'); then
    caret=(-fill black -draw "rectangle $((cx - x)),$((cy - y)) $((cx - x + cw)),$((cy - y + ch))")
  fi
  mkdir -p "$shots"
  for picture in shown repainted; do
    [ "$picture" = shown ] || drive redraw
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shots/$1-$picture.png"
    [ ${#caret[@]} = 0 ] || convert "$shots/$1-$picture.png" "${caret[@]}" "$shots/$1-$picture.png"
  done
  differ=$(compare -metric AE "$shots/$1-shown.png" "$shots/$1-repainted.png" null: 2>&1) || true
  echo "  $1: $differ pixels differ after a whole repaint"
  [ "$differ" = 0 ]
}
# look PAGE: the page, every text of it fitting its control, every control named; in the scheme's colours.
look() {
  page "$1" >/dev/null
  check "$1: every text fits its control" drive check-fit
  check "$1: every control has an accessible name" drive check-names
  check "$1: the page shows what it paints whole" painted_whole "look-$1"
  # The band below the title is the page's explanation: empty, it is a hole above the fields.
  check "$1: the page explains itself below its title" grep -q "^text: ." <(drive text '#101')
  [ "$case_name" != look_contrast ] || check "$1: the background and the texts are the scheme's colours" scheme_colours "$1"
}

# branded PAGE: the branded page photographed as branded-PAGE, its (longer) German texts fitting their controls.
branded() {
  shot "branded-$1"
  check "the branded $1 page's texts fit their controls" drive check-fit
}

case $case_name in
  look_*)
    look Welcome
    read -r _ _ width height < <(drive rect | sed -n 's/^rect: //p')
    dpi=$(drive dpi | sed -n 's/^dpi: //p')
    echo "observed: the wizard's window at $dpi DPI: ${width}x${height}"
    # What the layout's design, 320 x 200 dialog units of the message font, comes to at 96 DPI,
    # measured by the driver in this run.
    read -r width96 height96 < <(drive dialog-size 320 200 96 | sed -n 's/^dialog size: //p') || true
    echo "observed: 320 x 200 dialog units at 96 DPI come to ${width96}x${height96}"
    if [ "$case_name" = look_144 ]; then
      check "the wizard is shown at 144 DPI" [ "$dpi" = 144 ]
      # About 1.5 times as large as at 96 DPI: the fonts and the dialog units it lays out in grow.
      check "the window is about 1.5 times as wide as at 96 DPI (${width96:-?})" \
        [ $((width * 100)) -ge $((${width96:-100000} * 140)) -a $((width * 100)) -le $((${width96:-0} * 160)) ]
      check "and about 1.5 times as high (${height96:-?})" \
        [ $((height * 100)) -ge $((${height96:-100000} * 140)) -a $((height * 100)) -le $((${height96:-0} * 160)) ]
    else
      check "the wizard is shown at 96 DPI" [ "$dpi" = 96 ]
    fi
    # The window is what its design in dialog units comes to at its own DPI.
    check "the window is 320 x 200 dialog units at $dpi DPI" \
      [ "$width $height" = "$(drive dialog-size 320 200 "$dpi" | sed -n 's/^dialog size: //p')" ]
    drive press Next
    look "Install folder"
    drive type class:Edit "$target_win" press Next
    look Features
    drive press Next
    look "Disk space"
    drive press Next
    look Ready
    drive press Install wait-box move-box
    look Installing
    check "the progress bar's value is told as a percentage" grep -qE "value: control [0-9]+ \(msctls_progress32\) [1-9][0-9]*%" \
      <<<"$(drive check-names)"
    drive press-box Retry
    look "Installation complete"
    drive press Finish wait-closed
    wait_install
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    ;;
  full_run|full_run_64)
    welcome=$(page Welcome); shot welcome
    controls=$(drive common-controls); echo "$controls"
    # The manifest's common controls 6: comctl32 from the side-by-side store, and its window classes.
    check "the wizard's buttons are comctl32 6's" has "$controls" "buttons: comctl32 6"
    [ "$case_name" = full_run_64 ] ||
      check "the wizard loaded comctl32 6 from the side-by-side store" has "$controls" "common-controls_6595b64144ccf1df_6.0"
    check "Welcome names product, version and manufacturer" has "$welcome" "Corvel Sample version 1.0.0 from Corvel Sample Authors"
    check "the window title names the product" has "$welcome" "window title: Corvel Sample Setup"
    drive key enter   # Enter presses the default button
    folder=$(page "Install folder"); shot folder
    check "the folder page shows the package's folder" has "$folder" "Corvel Sample"
    drive type class:Edit "$target_win" press Next
    features=$(page Features; drive features "$feature_info"); shot features
    echo "$features"
    # The keyboard through the page: the tree (300), the selected feature's read-only box (301), its button (302);
    # each move waited for (a focus that never gets there fails the wait, and the check).
    focus=$(drive focused key tab wait-focus 301 focused key tab wait-focus 302 focused \
                  key shift+tab wait-focus 301 focused key shift+tab wait-focus 300 focused 2>&1) || true
    echo "$focus"
    check "Tab and Shift+Tab go through the page and leave the read-only box both ways" \
      [ "$(sed -n 's/^focused: \([0-9]*\) .*/\1/p' <<<"$focus" | paste -sd' ')" = "300 301 302 301 300" ]
    drive key tab wait-focus 301 key tab wait-focus 302
    check "the mnemonic Alt+F of 'Features:' moves the focus to the tree" has "$(drive alt f wait-focus 300 focused)" "focused: 300 "
    check "the features are listed with state and cost" has "$features" "feature: Documentation | will be installed"
    check "child features are in the tree" has "$features" "feature: Guides"
    drive select-feature "$feature_info" Documentation press "Do not install"
    after=$(drive features "$feature_info")
    check "switching Documentation off shows it, with what installing it would need" \
      grep -qE "feature: Documentation [|] will not be installed [|] [0-9.]+ (KB|MB) if installed" <<<"$after"
    check "Application stays on" has "$after" "feature: Application | will be installed"
    drive press Next
    disk=$(page "Disk space"); shot disk
    check "disk space lists the drive with the free space" has "$disk" "available"
    drive press Next
    ready=$(page "Ready"); shot ready
    check "the Ready page shows what it paints whole (no line cut at an old size)" painted_whole ready
    check "Ready names the changed folder" has "$ready" "wizard-tests\\$case_name-$$"
    check "Ready leaves Documentation out" lacks "$ready" "Documentation"
    drive press Install
    finish=$(page "Installation complete" ; drive progress); shot finish
    check "the Finish page reports success" has "$finish" "has been installed"
    check "progress reached 100 % before Finish" has "$finish" "progress: 1000 of 1000"
    drive press Finish wait-closed
    wait_install
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    check "app.ini landed in the changed folder" [ -f "$target_unix/app.ini" ]
    check "readme.txt landed in the changed folder" [ -f "$target_unix/readme.txt" ]
    check "the switched-off feature's manual is not installed" [ ! -e "$target_unix/docs/manual.txt" ]
    check "nothing went to the default folder" [ ! -e "$default_unix/app.ini" ]
    check "the wizard handed the folder and the features to the installation" \
      has_log "the choice handed to the installation: INSTALLDIR=\"$target_win\" ADDLOCAL=\"Application\" REMOVE=\"Documentation,Guides\""
    check "the package installs per machine (ALLUSERS 1), so the execution is the elevated one" \
      grep -qE $'^ALLUSERS\t1\r?$' <(msiinfo export "$package" Property)
    check "the package lists the folder the wizard hands on among its SecureCustomProperties" \
      grep -qE $'^SecureCustomProperties\t(.*;)?INSTALLDIR(;|\r?$)' <(msiinfo export "$package" Property)
    check "the elevated per-machine execution was handed the folder" \
      has_log "hand-off: Switching to server: ADDLOCAL=\"Application\" INSTALLDIR=\"$target_win\""
    check "the folder is not among the properties left out" \
      lacks "$(tr -d '\r' <"$log" | grep -F "hand-off: left out")" "INSTALLDIR"
    check "the Finish page's claim rests on the switched features' registration" \
      has_log "feature Documentation absent (asked: not installed), feature Guides absent (asked: not installed): as the path claims"
    ;;
  feature_list)
    page Welcome >/dev/null
    drive press Next wait-page "Install folder" type class:Edit "$target_win" press Next
    features=$(page Features; drive features "$feature_info"); echo "$features"
    check "a hidden feature is not in the tree" lacks "$features" "Runtime redistributable"
    check "nor what is below it" lacks "$features" "Runtime tools"
    check "a feature that will be installed shows its size in units" grep -qE "feature: Application [|] will be installed [|] [0-9.]+ (KB|MB) [|]" <<<"$features"
    check "one without components of its own shows no size" has "$features" "feature: Framework 2.0 | will be installed |  |"
    check "a feature not selected shows what choosing it needs" grep -qE "feature: Samples [|] will not be installed [|] [0-9.]+ (KB|MB) if installed [|]" <<<"$features"
    drive select-feature "$feature_info" Documentation press "Do not install"
    after=$(drive features "$feature_info"); echo "$after"
    check "a feature switched off says what it would need, not what it takes" \
      grep -qE "feature: Documentation [|] will not be installed [|] [0-9.]+ (KB|MB) if installed [|]" <<<"$after"
    drive select-feature "$feature_info" Documentation press "Install this feature"
    drive press Next
    disk=$(page "Disk space"); echo "$disk"
    check "the disk page gives sizes in units" grep -qE "required [0-9.]+ (KB|MB).*available [0-9.]+ (KB|MB|GB)" <<<"$disk"
    drive press Next
    ready=$(page Ready); echo "$ready"; shot feature-list
    # Tree order, each title once, the hidden feature left out, and the rest counted in words.
    check "Ready lists the features in tree order, each once, without the hidden one" has "$ready" \
      "Features: Application, Documentation, Guides, Framework 2.0, PNUnit Runner, Framework 4.0, Extra part 1, Extra part 2 and 2 more"
    drive press Cancel press-box Yes wait-page "Installation cancelled" press Finish wait-closed
    wait_install
    check "the host's exit code is 1602, or 0 with the installer's refusal logged" \
      user_exit_or_ignored_cancel "${install_code:-}" "$log"
    ;;
  cancel_before_install)
    page Welcome >/dev/null
    drive press Next wait-page "Install folder" key escape
    box=$(drive print-box)
    check "Escape asks before cancelling" has "$box" "Do you want to cancel the installation?"
    drive press-box Yes
    finish=$(page "Installation cancelled"); shot cancelled
    check "the Finish page says cancelled" has "$finish" "cancelled"
    drive press Finish wait-closed
    wait_install
    check "the wizard answered IDCANCEL on the installer's first message" grep -qE 'EmbeddedUIHandler\(.*-> 2' "$log"
    # Wine's installer ignores IDCANCEL: it runs on, with every feature switched off.
    check "the host's exit code is 1602, or 0 with the installer's refusal logged" \
      user_exit_or_ignored_cancel "${install_code:-}" "$log"
    check "the wizard handed the installation a choice of no feature" \
      has_log 'the choice handed to the installation: REMOVE="Application,Documentation,Guides"'
    check "nothing was installed" [ ! -e "$default_unix/app.ini" ] 
    check "no manual was installed" [ ! -e "$default_unix/docs/manual.txt" ]
    ;;
  cancel_during_install)
    install_with_defaults wait-page Installing
    # The waiting action's progress text says the installation is under way.
    progress=$(drive wait-text "Waiting for the license server" print) || true
    echo "$progress"
    check "the progress page names the running action" has "$progress" "  text: WaitForLicenseServer"
    check "the installation is under way when Cancel is pressed" has "$progress" "Waiting for the license server"
    drive press Cancel
    box=$(drive print-box)
    check "Cancel asks before cancelling" has "$box" "Do you want to cancel the installation?"
    drive press-box Yes
    finish=$(page "Installation")
    check "the Finish page says cancelled" has "$finish" "page: Installation cancelled"
    drive press Finish wait-closed
    wait_install
    check "the wizard's Cancel reached the running action" [ "$(answered)" = 2 ]
    check "the installation ended as a user exit: exit code 1602" [ "${install_code:-}" = 1602 ]
    check_no_rollback_claim "$finish"
    echo "observed: after the cancel the target folder holds: $(cd "$target_unix" 2>/dev/null && find . -type f | sort | paste -sd' ')"
    ;;
  folder_refused)
    page Welcome >/dev/null
    drive press Next
    folder=$(page "Install folder"); echo "$folder"
    check "the folder page shows the package's folder" has "$folder" "field: C:\\Licenses\\"
    drive type class:Edit "$target_win" press Next
    refused=$(page "Install folder"); echo "$refused"; shot folder-refused
    check "the refusal and its reason are shown" has "$refused" "The installer refused this folder (error 267)"
    check "the wizard stays on the folder page" has "$refused" "page: Install folder"
    drive type class:Edit 'C:\Licenses\' press Next
    check "the folder offered first is still accepted" has "$(page Features)" "page: Features"
    drive press Cancel press-box Yes wait-page "Installation cancelled" press Finish wait-closed
    wait_install
    check "the host's exit code is 1602, or 0 with the installer's refusal logged" \
      user_exit_or_ignored_cancel "${install_code:-}" "$log"
    ;;
  odd_package)
    welcome=$(page Welcome)
    check "without a product name Welcome says 'this product'" has "$welcome" "installs this product version 1.0.0"
    check "and the window title is plain Setup" has "$welcome" "window title: Setup"
    drive press Next wait-page "Install folder" type class:Edit "$target_win" press Next
    features=$(page Features); shot odd-features
    check "all 500 features are in the tree" has "$features" "feature tree: 500 items"
    check "the tree scrolls both ways (deep and many)" has "$features" "scrolls: vertically horizontally"
    drive select-feature "$feature_info" "Ελληνικά εγχειρίδια"
    greek=$(drive print)
    check "a Greek title and description are shown as written" has "$greek" "Ελληνικά εγχειρίδια | will be installed |  | Οδηγός χρήσης στα ελληνικά."
    drive select-feature "$feature_info" "日本語のマニュアル" press "Do not install"
    japanese=$(drive print); echo "$japanese"
    check "a Japanese feature can be switched off" has "$japanese" "日本語のマニュアル | will not be installed"
    drive select-feature "$feature_info" "$(sed -n 's/^LongTitle\t\t\([^\t]*\).*/\1/p' <(msiinfo export "$package" Feature))"
    long=$(drive print); echo "$long"
    check "the very long title is shown whole in the feature's information" has "$long" "and on and on and on, described"
    check "with it no text is cut off: the information scrolls" drive check-fit
    drive press Next wait-page "Disk space" press Next
    ready=$(page Ready)
    check "Ready names eight of the 499 chosen features and says how many more" has "$ready" " and 491 more |"
    drive press Install
    finish=$(page "Installation complete")
    check "the Finish page reports success" has "$finish" "this product has been installed"
    drive press Finish wait-closed
    wait_install
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    check "the files landed in the chosen folder" [ -f "$target_unix/app.ini" ]
    ;;
  wide_features)
    page Welcome >/dev/null
    drive press Next wait-page "Install folder" type class:Edit "$target_win" press Next
    features=$(page Features); echo "$features"; shot wide-features
    check "every feature's label is shown whole in the tree, without scrolling" drive check-tree class:SysTreeView32
    check "and every text fits beside it" drive check-fit
    # Switched off, the longest title's label grows.
    drive key end press "Do not install"
    check "and still when the longest was switched off" drive check-tree class:SysTreeView32
    check "and every text still fits beside it" drive check-fit
    shot wide-features-end
    drive press Cancel press-box Yes wait-page "Installation cancelled" press Finish wait-closed
    wait_install
    ;;
  error_retry|error_cancel)
    install_with_defaults
    box=$(drive print-box)
    echo "$box"
    check "the installer's error is a message box with its formatted text" \
      has "$box" "The license server could not be reached. Check the network and try again."
    check "the box has Retry and Cancel" has "$box" "buttons: [&Retry] [Cancel]"
    check "the box has the error icon" has "$box" "icon: yes"
    check "the box's caption names the product" has "$box" "message box: Corvel Sample Setup"
    drive move-box
    progress=$(drive wait-page Installing print); echo "$progress"; shot progress
    check "the progress page names the action behind the box" has "$progress" "  text: AskLicenseServer"
    check "and shows no bare record of its data (the product code alone)" lacks "$progress" "text: 1: {"
    check "the progress bar has moved" grep -qE "progress bar: [1-9][0-9]* of 1000" <<<"$progress"
    drive press-box Retry
    if [ "$case_name" = error_retry ]; then
      page "Installation complete" >/dev/null
      drive press Finish wait-closed
      wait_install
      check "the custom action got Retry, once" [ "$(answered)" = 4 ]
      check "after Retry the installation succeeded: exit code 0" [ "${install_code:-}" = 0 ]
      check "the files are installed" [ -f "$target_unix/readme.txt" ]
    else
      again=$(drive print-box)
      check "after Retry the installer asks again" has "$again" "The license server could not be reached."
      drive press-box Cancel
      finish=$(page "Installation"); shot failed
      check "the Finish page says cancelled" has "$finish" "page: Installation cancelled"
      drive press Finish wait-closed
      wait_install
      check "the custom action got Retry, then Cancel" [ "$(answered)" = "4 2" ]
      check "the installation ended as a user exit: exit code 1602" [ "${install_code:-}" = 1602 ]
      check_no_rollback_claim "$finish"
      echo "observed: after the cancel the target folder holds: $(cd "$target_unix" 2>/dev/null && find . -type f | sort | paste -sd' ')"
      # What a person reads after the run: the installer's own lines, which
      # name the action that gave up, and the wizard's, which say where its
      # own log is; that log is there.
      check "the host's log holds the installer's question" \
        has_log "installer| ERROR: The license server could not be reached. Check the network and try again."
      check "the host's log names the action that gave up" \
        grep -qE "installer\| INFO: Action ended [0-9:]+: AskLicenseServer\. Return value" "$log"
      check "the host's log holds the wizard's lines" has_log "wizard: the wizard's own log is C:\\users\\"
      check "the wizard's own log is in the user's temporary folder" \
        grep -q "wizard: started, process " "$WINEPREFIX"/drive_c/users/*/Temp/CorvelUI.log
    fi
    ;;
  lost_*)
    # The installer's process killed while the wizard is on one page: the
    # wizard says that setup ended and ends by itself, within its bound.
    case $case_name in
      lost_welcome) page Welcome >/dev/null ;;
      lost_features) page Welcome >/dev/null; drive press Next wait-page "Install folder" press Next wait-page Features ;;
      lost_progress)
        install_with_defaults wait-page Installing
        drive wait-text "Waiting for the license server" >/dev/null || true ;;
      lost_question) install_with_defaults wait-box ;;
      lost_finish) install_with_defaults wait-page "Installation complete" ;;
    esac
    before=$(drive print); echo "$before"
    if [ "$case_name" = lost_question ]; then
      box=$(drive print-box); echo "$box"
      check "the installer's question is open when the installer is killed" has "$box" "The license server could not be reached."
    fi
    # The guard is generous: the wizard's own bound is 30 s from the moment it knows.
    ended=$(drive kill-installer wait-page "Setup ended" since-kill print no-box wait-exit 120) || true
    echo "$ended"
    check "the wizard says that setup ended" has "$ended" "Setup ended before it finished"
    check "it says that it closes by itself" has "$ended" "This window closes by itself in 30 seconds."
    check "no message box is left open" has "$ended" "no message box"
    check "the wizard's process ended by itself" grep -q "^wizard ended " <<<"$ended"
    check "its exit code says that the installer went away: 6" has "$ended" ", exit code 6"
    echo "observed: the page came $(sed -n 's/^\([0-9]* ms\) after the kill$/\1/p' <<<"$ended" | head -1) after the kill;" \
      "$(grep -o 'wizard ended [0-9]* ms after the kill' <<<"$ended")"
    wait_install
    ;;
  life_install)
    welcome=$(page Welcome); echo "$welcome"
    check "a product not yet installed opens on Welcome" has "$welcome" "installs Corvel Sample version 1.0.0"
    install_to_default_folder
    finish=$(page "Installation complete")
    check "the Finish page reports the installation" has "$finish" "Corvel Sample has been installed"
    close_and_wait_for_success
    check "the installer prepared the pages: related products, searches, costs, migrated states" \
      has_log "wizard: the installer prepared: FindRelatedProducts="
    check "the Finish page's claim rests on the registration: the product is installed" \
      has_log "checked the installer's registration: product $v1_code installed: as the path claims"
    check "every file of version 1 is installed" [ "$(files)" = "./app.ini ./docs/guides/first-steps.txt ./docs/manual.txt ./readme.txt ./version.txt" ]
    check "version 1 is registered" registered "$v1_code"
    ;;
  life_change_off|life_change_on)
    # Guides goes in version 1 and comes back in version 2, which the upgrade installed without it.
    version=1.0.0 code=$v1_code
    [ "$case_name" = life_change_off ] || version=2.0.0 code=$v2_code
    maintenance $version "Change: add or remove features" "$([ "$case_name" = life_change_off ] && echo maintenance)"
    features=$(page Features; drive features "$feature_info"); echo "$features"
    if [ "$case_name" = life_change_off ]; then
      shot maintenance-features
      check "the Features page shows each feature's installed state" has "$features" "feature: Guides | installed | "
      drive select-feature "$feature_info" Guides press "Remove this feature"
      removal=$(drive print)
      check "switching Guides off shows its removal" has "$removal" "Guides | installed, will be removed"
      echo "observed: an installed feature switched off reads: $(grep -o 'Guides | installed, will be removed | [^|]*' <<<"$removal")"
      drive press Next; ready=$(page "Ready to change")
      check "Ready lists only the switched feature" has "$ready" "Add: none | Remove: Guides |"
    else
      check "the removed feature shows as not installed, with what adding it would need" \
        grep -qE "feature: Guides [|] not installed [|] [0-9.]+ (KB|MB) if installed [|]" <<<"$features"
      check "the other features stay installed" has "$features" "feature: Documentation | installed | "
      drive select-feature "$feature_info" Guides press "Add this feature"
      check "switching Guides on shows its addition" has "$(drive print)" "Guides | not installed, will be added"
      drive press Next; ready=$(page "Ready to change")
      check "Ready lists only the switched feature" has "$ready" "Add: Guides | Remove: none |"
    fi
    drive press Change
    finish=$(page "Change complete")
    check "the Finish page reports the change" has "$finish" "The features of Corvel Sample have been changed: the installer reported success."
    close_and_wait_for_success
    if [ "$case_name" = life_change_off ]; then
      check "the wizard handed the switch to the installation as REMOVE" has_log 'the choice handed to the installation: REMOVE="Guides"'
      check "the switched-off feature's file is gone, the rest stays" [ "$(files)" = "./app.ini ./docs/manual.txt ./readme.txt ./version.txt" ]
      check "the Finish page's claim rests on the registration: Guides absent" \
        has_log "feature Guides absent (asked: not installed): as the path claims"
    else
      check "the wizard handed the switch to the installation as ADDLOCAL" has_log 'the choice handed to the installation: ADDLOCAL="Guides"'
      check "the switched-on feature's file is back" [ "$(files)" = "./app.ini ./docs/guides/first-steps.txt ./docs/manual.txt ./readme.txt ./version.txt" ]
      check "the Finish page's claim rests on the registration: Guides local" \
        has_log "feature Guides local (asked: installed): as the path claims"
    fi
    check "version $version is still registered" registered "$code"
    ;;
  life_repair)
    rm "$default_unix/readme.txt"
    maintenance 1.0.0 "Repair: install every file and setting of the product again"
    ready=$(page "Ready to repair"); echo "$ready"
    drive press Repair
    finish=$(page "Repair complete")
    check "the Finish page reports the repair" has "$finish" "Corvel Sample has been repaired: the installer reported success."
    close_and_wait_for_success
    check "the wizard handed the repair to the installation" \
      has_log 'the choice handed to the installation: REINSTALL="ALL" REINSTALLMODE="omus"'
    check "the deleted file is back" [ -f "$default_unix/readme.txt" ]
    check "the feature switched off stays off" [ "$(files)" = "./app.ini ./docs/manual.txt ./readme.txt ./version.txt" ]
    ;;
  life_upgrade)
    welcome=$(page Welcome); echo "$welcome"
    check "version 2 opens on Welcome" has "$welcome" "Corvel Sample"
    check "Welcome names version 2" has "$welcome" "version 2.0.0"
    echo "observed: the Welcome page of version 2 over version 1 says: $(grep -o 'This wizard [a-z]* [^.]*' <<<"$welcome")"
    # The preparation finds the related products before the wizard reads the installation.
    check "Welcome says it upgrades an older version" has "$welcome" "This wizard upgrades Corvel Sample from an older version"
    drive press Next wait-page "Install folder" press Next
    features=$(page Features; drive features "$feature_info"); echo "$features"
    # Version 2 takes the feature states of version 1, which had Guides removed.
    check "the Features page keeps Guides off, as version 1 had it" has "$features" "feature: Guides | will not be installed | "
    check "and the rest on" has "$features" "feature: Documentation | will be installed | "
    drive press Next wait-page "Disk space" press Next
    ready=$(page "Ready to upgrade"); echo "$ready"
    check "the Ready page of an upgrade says its own words and names its button" \
      has "$ready" "Setup is ready to upgrade Corvel Sample to version 2.0.0."
    check "and the button it names is there" has "$ready" "Click Upgrade to begin"
    check "the upgrade's button" has "$ready" "[&Upgrade]"
    check "the feature version 1 had removed is not listed" has "$ready" "Features: Application, Documentation |"
    drive press Upgrade
    page "Upgrade complete" >/dev/null
    close_and_wait_for_success
    # Wine's MigrateFeatureStates does nothing (it answers 1626): the wizard takes version 1's states
    # itself, and hands them over with every feature named.
    check "the wizard took version 1's feature states" \
      has_log "MigrateFeatureStates has not run: the features take the states of the older product $v1_code; Guides absent"
    check "and handed them to the installation" \
      has_log 'the choice handed to the installation: ADDLOCAL="Application,Documentation" REMOVE="Guides"'
    check "version 1 is unregistered" unregistered "$v1_code"
    check "version 2 is registered" registered "$v2_code"
    check "the files of version 2 are there" [ "$(tr -d '\r' <"$default_unix/version.txt" 2>/dev/null)" = "Corvel Sample 2.0.0" ]
    check "every file of the product but the Guides is there" [ "$(files)" = "./app.ini ./docs/manual.txt ./readme.txt ./version.txt" ]
    ;;
  life_downgrade)
    # The wizard judges the launch condition of the MajorUpgrade's downgrade text
    # itself, before any choice: Wine's installer fails it without a message to the UI.
    refused=$(page "Setup cannot continue"); echo "$refused"; shot refused
    check "the refusal shows the package's text" has "$refused" "A newer version of Corvel Sample is already installed. Remove it before installing this one."
    check "and nothing to choose: Finish only" has "$refused" "buttons: [< &Back (disabled)] [&Finish] [Cancel (disabled)]"
    drive press Finish wait-closed
    wait_install
    check "the run ends as a failed installation: exit code 1603" [ "${install_code:-}" = 1603 ]
    check "the wizard's log names the false condition" has_log "launch condition NOT WIX_DOWNGRADE_DETECTED: false"
    # Wine's installer ignores it, and its own LaunchConditions action fails the installation.
    check "the installation's first message was answered IDABORT, which fails it" grep -qE 'EmbeddedUIHandler\(.*-> 3 \(IDABORT\)' "$log"
    echo "observed: the installer's messages of the refused downgrade: $(tr -d '\r' <"$log" | sed -n 's/^ *[0-9.]* messages: //p')"
    check "version 2 is still registered" registered "$v2_code"
    check "version 1 was not installed" unregistered "$v1_code"
    check "the files of version 2 are still there" [ "$(tr -d '\r' <"$default_unix/version.txt" 2>/dev/null)" = "Corvel Sample 2.0.0" ]
    check "all of them" [ "$(files)" = "./app.ini ./docs/guides/first-steps.txt ./docs/manual.txt ./readme.txt ./version.txt" ]
    ;;
  life_cancel_remove)
    maintenance 2.0.0 "Remove: remove the product from this computer"
    ready=$(page "Ready to remove"); echo "$ready"
    drive press Cancel
    box=$(drive print-box)
    check "Cancel asks before leaving" has "$box" "Do you want to leave without changing anything?"
    drive press-box Yes
    finish=$(page "Removal cancelled"); echo "$finish"
    drive press Finish wait-closed
    wait_install
    check "the host's exit code is 1602, or 0 with the installer's refusal logged" \
      user_exit_or_ignored_cancel "${install_code:-}" "$log"
    check "the product is still registered" registered "$v2_code"
    check "its files are all there" [ "$(files)" = "./app.ini ./docs/guides/first-steps.txt ./docs/manual.txt ./readme.txt ./version.txt" ]
    echo "observed: the removal cancelled on its confirmation page ended with exit code ${install_code:-none}"
    ;;
  life_remove)
    maintenance 2.0.0 "Remove: remove the product from this computer"
    ready=$(page "Ready to remove"); shot remove-confirm
    check "the removal asks once, naming the product" has "$ready" "Do you want to remove Corvel Sample and all of its features"
    check "its button says Remove" has "$ready" "[&Remove]"
    drive press Remove
    finish=$(page "Removal complete"); shot removal-complete
    check "the Finish page reports the removal" has "$finish" "Corvel Sample has been removed from this computer: the installer reported success."
    close_and_wait_for_success
    check "the wizard handed the removal to the installation as REMOVE=ALL" has_log 'the choice handed to the installation: REMOVE="ALL"'
    check "the Finish page's claim rests on the registration: the product is gone" \
      has_log "checked the installer's registration: product $v2_code unknown: as the path claims"
    check "every file is gone" [ -z "$(files)" ]
    check "the registration is gone" unregistered "$v2_code"
    check "the product's registry value is gone" no_registry_value
    ;;
  branded_run)
    welcome=$(page Willkommen); branded welcome; echo "$welcome"
    check "the German texts file is chosen by ProductLanguage 1031" \
      has "$welcome" "Dieser Assistent installiert Corvel Sample Version 1.0.0 von Corvel Sample Authors"
    check "the buttons show the replaced texts" has "$welcome" "buttons: [< &Zurück (disabled)] [&Weiter >] [Abbrechen]"
    check "Welcome shows the side image (BMP)" grep -qE "picture 800: [0-9]+x[0-9]+$" <<<"$welcome"
    check "and not the banner" lacks "$welcome" "picture 801"
    drive press Weiter
    license=$(page Lizenzvertrag; drive focused); branded license; echo "$license"
    check "the License page comes after Welcome and shows the RTF license" has "$license" "Dieses Beispielprodukt darf frei benutzt"
    check "the RTF's umlauts arrive" has "$license" "Gewährleistung"
    check "Next is disabled until the license is accepted" has "$license" "[&Weiter > (disabled)]"
    check "the accept choice is there, unchecked" has "$license" "checkbox: Ich &akzeptiere die Bedingungen des Lizenzvertrags"
    check "nothing is checked yet" lacks "$license" "(checked)"
    check "the license text has the focus first" has "$license" "focused: 700 "
    check "the inner pages show the banner (PNG)" grep -qE "picture 801: [0-9]+x[0-9]+$" <<<"$license"
    check "and not the side image" lacks "$license" "picture 800"
    drive key enter
    check "Enter does not pass an unaccepted license" has "$(drive print)" "page: Lizenzvertrag"
    drive key tab
    check "Tab leaves the license text for the accept choice" has "$(drive focused)" "focused: 701 "
    drive key space
    accepted=$(drive print); echo "$accepted"; shot branded-license-accepted
    check "Space sets the accept choice" has "$accepted" "(checked)"
    check "accepting enables Next" has "$accepted" "[&Weiter >]"
    drive alt a
    check "the mnemonic Alt+A clears it again" has "$(drive print)" "[&Weiter > (disabled)]"
    drive alt a
    check "and sets it" has "$(drive print)" "[&Weiter >]"
    drive key enter
    folder=$(page Installationsordner); branded folder
    check "the folder page's replaced text shows" has "$folder" "Setup installiert die Dateien in diesen Ordner."
    drive type class:Edit "$target_win" press Weiter
    page Features >/dev/null; branded features
    drive press Weiter
    page Speicherplatz >/dev/null; branded disk
    drive press Weiter
    ready=$(page "Bereit zur Installation"); branded ready
    check "the Ready page's replaced text and button show" has "$ready" "[&Installieren]"
    drive press Installieren wait-box move-box
    progress=$(page "Installation läuft"); branded progress
    check "the Progress page's replaced text shows" has "$progress" "Bitte warten Sie, während Setup Corvel Sample installiert."
    drive press-box Retry
    finish=$(page "Installation abgeschlossen"); branded finish; echo "$finish"
    check "the Finish page's replaced text shows" has "$finish" "Corvel Sample wurde installiert."
    check "Finish keeps its replaced button" has "$finish" "[&Fertig stellen]"
    check "Finish shows the side image" has "$finish" "picture 800: "
    drive press "Fertig stellen" wait-closed
    wait_install
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    check "the installer's question got Retry" [ "$(answered)" = 4 ]
    check "the files landed in the chosen folder" [ -f "$target_unix/app.ini" ]
    check "the proxy's log has the wizard's line on the texts" grep -q "proxy| .* \[[0-9]*\] wizard: texts from CorvelUI.1031.texts$" <(tr -d '\r' <"$log")
    check "and on the license" grep -q "wizard: the License page shows an RTF license" "$log"
    check "the PNG banner was decoded and scaled" grep -q "wizard: CorvelUI.banner.png: 150x57 pixels, shown at " "$log"
    check "the BMP side image was decoded and scaled" grep -q "wizard: CorvelUI.side.bmp: 164x314 pixels, shown at " "$log"
    echo "observed: $(tr -d '\r' <"$log" | grep -o 'wizard: CorvelUI\.[a-z]*\.[a-z]*: [0-9]*x[0-9]* pixels, shown at [0-9x]*' | paste -sd';')"
    ;;
  license_*)
    case $case_name in
      license_empty) expected="Install folder" shown="" note="CorvelUI.license.rtf: empty: not shown; the wizard goes on without a License page" ;;
      license_not_rtf) expected="License agreement" shown="text: Plain words, not RTF." note="CorvelUI.license.rtf: named RTF but is not RTF, shown as text" ;;
      license_utf16) expected="License agreement" shown="text: Lizenz in UTF-16: äöü" note="the License page shows a text license of " ;;
      license_package) expected="License agreement" shown="Package license terms" \
        note="no license file of the wizard's: the License page shows the package's license, control LicenseText of dialog LicenseAgreementDlg" ;;
      license_both) expected="License agreement" shown="text: Our own terms, from the wizard's license file." \
        note="the License page shows a text license of " ;;
    esac
    page Welcome >/dev/null
    drive press Next
    seen=$(page "$expected"); echo "$seen"
    check "after Welcome comes the page $expected" has "$seen" "page: $expected"
    [ -z "$shown" ] || check "the license shows: $shown" has "$seen" "$shown"
    [ "$expected" = "Install folder" ] || check "Next waits for the license to be accepted" has "$seen" "[&Next > (disabled)]"
    case $case_name in
      license_package)
        check "the RTF's escaped umlaut arrives" has "$seen" "Gewährleistung"
        check "the license agreement's control is shown, not an earlier dialog's RTF" lacks "$seen" "About this product"
        ;;
      license_both) check "the package's own license is not shown beside ours" lacks "$seen" "Package license terms" ;;
    esac
    drive press Cancel press-box Yes wait-page "Installation cancelled" press Finish wait-closed
    wait_install
    check "the host's exit code is 1602, or 0 with the installer's refusal logged" \
      user_exit_or_ignored_cancel "${install_code:-}" "$log"
    check "the proxy's log says: $note" grep -qF "wizard: $note" "$log"
    ;;
  broken_branding)
    welcome=$(page Hallo); echo "$welcome"
    check "a side image that is no image leaves Welcome without one" lacks "$welcome" "picture"
    check "without a German file the plain texts file is used" has "$welcome" "page: Hallo"
    check "the lines it cannot use leave the built-in texts" has "$welcome" "buttons: [< &Back (disabled)] [&Next >] [Cancel]"
    drive press Next
    folder=$(page "Install folder"); echo "$folder"
    check "a license too large is refused: no License page" has "$folder" "page: Install folder"
    check "a banner of 10000x10000 is refused: no picture" lacks "$folder" "picture"
    drive type class:Edit "$target_win" press Next
    check "CORVELUI_NOFEATURESPAGE and CORVELUI_NODISKPAGE leave their pages out" has "$(page Ready)" "page: Ready to install"
    drive press Install wait-page "Installation complete" press Finish wait-closed
    wait_install
    check "the host's exit code is 0: a branding mistake does not block the installation" [ "${install_code:-}" = 0 ]
    check "the files landed in the chosen folder" [ -f "$target_unix/app.ini" ]
    proxy_log=$(tr -d '\r' <"$log" | grep "proxy| .* wizard: ")
    echo "$proxy_log"
    for line in "CorvelUI.texts: line 3: unknown key Nxet" "CorvelUI.texts: line 4: not Key=Value" \
                "CorvelUI.texts: line 5: Next: placeholder %4 is not filled here (none is)" \
                "CorvelUI.texts: line 6: not valid UTF-8" "CorvelUI.license.rtf: larger than 1024 KB: not shown" \
                "CORVELUI_NOFEATURESPAGE=1: the page is left out" \
                "CorvelUI.side.png: neither a BMP nor a PNG image; no picture is shown in its place" \
                "CorvelUI.banner.bmp: 10000x10000 pixels is larger than 4096 on a side; no picture is shown in its place" \
                "no CorvelUI.1031.texts: the texts of CorvelUI.texts and the built-in English are used"; do
      check "the proxy's log says: $line" has "$proxy_log" "$line"
    done
    own_log=$(find "$WINEPREFIX/drive_c/users" -name CorvelUI.log | head -1)
    check "the wizard's own log says it too" grep -q "wizard: CorvelUI.texts: line 3: unknown key Nxet" "$own_log"
    ;;
  unprepared_run)
    # Nothing is costed while the wizard chooses: no costs, no Disk space page,
    # the folder and the features handed to the installation as properties only.
    page Welcome >/dev/null
    drive press Next
    folder=$(page "Install folder"); echo "$folder"
    check "the folder page says that the package chooses the folder" has "$folder" "the folder the package chooses"
    drive type class:Edit "$target_win" press Next
    features=$(page Features; drive features "$feature_info"); echo "$features"
    check "the features show the package's choice, without costs" has "$features" "feature: Guides | will be installed |  | "
    drive select-feature "$feature_info" Guides press "Do not install"
    check "switching Guides off shows it" has "$(drive features "$feature_info")" "feature: Guides | will not be installed |  | "
    drive press Next
    ready=$(page Ready); echo "$ready"
    check "no Disk space page: Next leads to Ready" has "$ready" "page: Ready to install"
    check "Ready names the folder typed" has "$ready" "wizard-tests\\$case_name-$$"
    check "and the features left on" has "$ready" "Features: Application, Documentation"
    drive press Install
    page "Installation complete" >/dev/null
    close_and_wait_for_success
    check "the wizard's log says that nothing was prepared" has_log "wizard: the installer prepared: nothing"
    check "and what it leaves out" has_log "wizard: the installation is not costed: the pages show no costs and no Disk space page"
    check "the folder and the features went to the installation as properties" \
      has_log "the choice handed to the installation: INSTALLDIR=\"$target_win\" ADDLOCAL=\"Application,Documentation\" REMOVE=\"Guides\""
    check "the files landed in the folder typed" [ "$(cd "$target_unix" && find . -type f | sort | paste -sd' ')" = "./app.ini ./docs/manual.txt ./readme.txt ./version.txt" ]
    check "nothing went to the package's folder" [ ! -e "$default_unix/app.ini" ]
    check "the installer registered Guides absent, as chosen" \
      has_log "feature Guides absent (asked: not installed): as the path claims"

    # The product installed: maintenance, again unprepared; the states come from its registration.
    # Wine's installer resolves the folder afresh in maintenance (docs/authoring.md): the command line
    # names it. (A feature is added, not removed: this prefix holds other builds of the sample, whose
    # components share their codes, so a removed one keeps its files while another product uses them.)
    log=$work/host-change.log
    start_install "$package" "$log" "INSTALLDIR=$target_win"
    maintenance 1.0.0 "Change: add or remove features"
    features=$(page Features; drive features "$feature_info"); echo "$features"
    check "the Features page shows the registered states" has "$features" "feature: Guides | not installed |  | "
    check "Documentation installed" has "$features" "feature: Documentation | installed |  | "
    drive select-feature "$feature_info" Guides press "Add this feature"
    drive press Next; ready=$(page "Ready to change"); echo "$ready"
    check "Ready lists only the switched feature" has "$ready" "Add: Guides | Remove: none |"
    drive press Change
    page "Change complete" >/dev/null
    close_and_wait_for_success
    check "the switch went to the installation as ADDLOCAL" has_log 'the choice handed to the installation: ADDLOCAL="Guides"'
    check "its file is there, with the rest" \
      [ "$(cd "$target_unix" && find . -type f | sort | paste -sd' ')" = "./app.ini ./docs/guides/first-steps.txt ./docs/manual.txt ./readme.txt ./version.txt" ]
    check "the installer registered Guides local" has_log "feature Guides local (asked: installed): as the path claims"
    ;;
  upgrade_default_value)
    welcome=$(page Welcome); echo "$welcome"
    # Its Upgrade property holds the Property table's 0: no product was found, so there is nothing to upgrade.
    check "Welcome says it installs, not that it upgrades" has "$welcome" "This wizard installs Corvel Sample"
    check "Welcome claims no older version" lacks "$welcome" "from an older version"
    drive press Next wait-page "Install folder" type class:Edit "$target_win" press Next wait-page Features \
      press Next wait-page "Disk space" press Next
    ready=$(page "Ready to install"); echo "$ready"
    check "the Ready page is an install's" has "$ready" "[&Install]"
    drive press Install
    page "Installation complete" >/dev/null
    close_and_wait_for_success
    check "the files are installed" [ -f "$target_unix/app.ini" ]
    ;;
  limitui_run)
    # The package limits its UI to basic: the host hands basic UI for it (as for /qb), and the wizard,
    # told of LIMITUI, shows its basic path. Full UI with LIMITUI set, which the host never hands,
    # is not driven here.
    seen=$(drive while-installer wait-page "Please wait" print 2>/dev/null) || true
    wait_install
    echo "${seen:-observed: the basic window came and went before the driver looked}"
    check "the wizard saw basic UI and LIMITUI" has_own_log "wizard: the installer's UI level 3, flags 0x00, LIMITUI set"
    check "the wizard's basic window appeared, with no page before it" grep -qF "wizard: UI level 3: the progress window is shown" "$log"
    check "it asked for no preparation" has_log "UI level 2, 1 properties set (EmbeddedUIMessageRecords)"
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    check "the files are installed" [ -f "$target_unix/app.ini" ]
    ;;
  basic_remove|basic_repair)
    # Nothing is pressed: the run ends by itself, on the path the command line gave.
    wait_install
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    check "the wizard's basic window appeared" grep -qF "wizard: UI level 3: the progress window is shown" "$log"
    if [ "$case_name" = basic_remove ]; then
      check "the removal is checked as a removal: the product is gone" \
        has_log "checked the installer's registration: product $product_code unknown: as the path claims"
      check "the product is gone" unregistered "$product_code"
    else
      check "the repair is checked as one: the product is still there" \
        has_log "checked the installer's registration: product $product_code installed: as the path claims"
      check "the product is still registered" registered "$product_code"
      run_wine msiexec /x "$product_code" /qn >/dev/null 2>&1 || true
    fi
    ;;
  flag_hide_cancel)
    box=$(drive print-box); echo "$box"
    check "with no Cancel the installer's question is still asked" has "$box" "The license server could not be reached."
    drive move-box
    shown=$(drive print); echo "$shown"
    check "the basic window shows the progress" has "$shown" "progress bar:"
    check "and has no Cancel button" lacks "$shown" "Cancel"
    drive press-box Retry wait-closed
    wait_install
    check "the wizard saw basic UI with no Cancel" has_own_log "wizard: the installer's UI level 3, flags 0x20 (no Cancel)"
    check "the custom action got Retry, once" [ "$(answered)" = 4 ]
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    given_and_installed 35  # HIDECANCEL (0x20)
    ;;
  flag_progress_only)
    # No box may ask the question: its default button (Retry, the first) answers it, and the run ends by itself.
    wait_install
    check "the wizard saw basic UI with progress only" has_own_log "wizard: the installer's UI level 3, flags 0x40 (progress only)"
    check "the question was answered with its default, Retry, without a box" \
      has_own_log "progress only, so no box: the question \"The license server could not be reached."
    check "the custom action got Retry, once" [ "$(answered)" = 4 ]
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    given_and_installed 67  # PROGRESSONLY (0x40)
    ;;
  flag_end_dialog)
    box=$(drive print-box); echo "$box"
    check "a closing box says how the run went" has "$box" "Installation complete"
    check "the closing box is captioned with the product" has "$box" "Corvel Sample"
    drive press-box OK
    wait_install
    check "the wizard saw basic UI with a closing box" has_own_log "wizard: the installer's UI level 3, flags 0x80 (a closing box)"
    check "the wizard said it showed it" has_own_log "wizard: the closing box: Installation complete"
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    given_and_installed 131  # ENDDIALOG (0x80)
    check "the product is removed again" remove_product
    ;;
  intent_*)
    declare -A first_page=([intent_no_modify]="Change, repair or remove" [intent_no_repair]="Change, repair or remove"
      [intent_no_remove]="Change, repair or remove" [intent_only_change]=Features [intent_only_repair]="Ready to repair"
      [intent_only_remove]="Ready to remove")
    declare -A left_out=([intent_no_modify]="choice: &Change" [intent_no_repair]="choice: Re&pair" [intent_no_remove]="choice: Re&move")
    shown=$(page "${first_page[$case_name]}"); echo "$shown"
    case $case_name in
      intent_no_*)
        check "the maintenance page leaves out what the package does not offer" lacks "$shown" "${left_out[$case_name]}"
        for choice in "choice: &Change" "choice: Re&pair" "choice: Re&move"; do
          [ "$choice" = "${left_out[$case_name]}" ] || check "and offers the rest: $choice" has "$shown" "$choice"
        done
        check "the first choice left is chosen" grep -qE "choice: .* \(chosen\)" <<<"$shown"
        check "the wizard says what it left out" has_own_log "the maintenance page leaves out what the package says it does not offer"
        # Repair where removal is left out; removal otherwise, which also leaves the machine clean.
        if [ "$case_name" = intent_no_remove ]; then
          drive press "Repair: install every file and setting of the product again" press Next
          page "Ready to repair" >/dev/null
          drive press Repair
          page "Repair complete" >/dev/null
        else
          drive press "Remove: remove the product from this computer" press Next
          page "Ready to remove" >/dev/null
          drive press Remove
          page "Removal complete" >/dev/null
        fi
        ;;
      intent_only_change)
        check "with change alone there is no maintenance page: the features come first" \
          has "$(drive features "$feature_info")" "feature: Guides"
        check "and there is no way back to a choice" has "$shown" "[< &Back (disabled)]"
        drive press Next
        page "Ready to change" >/dev/null
        drive press Change
        page "Change complete" >/dev/null
        ;;
      *)
        check "with one path left its confirmation comes first" has "$shown" "Corvel Sample"
        check "and there is no way back to a choice" has "$shown" "[< &Back (disabled)]"
        if [ "$case_name" = intent_only_repair ]; then drive press Repair; page "Repair complete" >/dev/null
        else drive press Remove; page "Removal complete" >/dev/null; fi
        ;;
    esac
    close_and_wait_for_success
    case $case_name in
      intent_no_remove|intent_only_repair|intent_only_change) check "the product is still registered" registered "$product_code" ;;
      *)
        check "the wizard handed the removal over" has_log 'the choice handed to the installation: REMOVE="ALL"'
        check "the product is gone" unregistered "$product_code"
        ;;
    esac
    # What stays installed is no other case's.
    registered "$product_code" && run_wine msiexec /x "$product_code" /qn >/dev/null 2>&1 || true
    ;;
  basic_run)
    # Nothing is pressed: the run must end by itself.
    seen=$(drive while-installer wait-page "Please wait" print 2>/dev/null) || true
    wait_install
    echo "${seen:-observed: the basic window came and went before the driver looked}"
    check "the embedded UI was used at basic UI level" grep -q "embedded UI .* used" "$log"
    # None written back: the installer shows no basic dialogs of its own beside the wizard's window.
    check "the wizard took over at level 3 and wrote back UI level 2 (none)" \
      grep -qE "InitializeEmbeddedUI\(.*UI level 3\) -> 0, UI level out 2," "$log"
    check "the wizard closed the request pipe itself" grep -qF "the program closed the request pipe" "$log"
    check "it asked for no preparation: basic UI shows none of it" has_log "UI level 2, 1 properties set (EmbeddedUIMessageRecords)"
    check "the wizard's progress window appeared" grep -qF "wizard: UI level 3: the progress window is shown" "$log"
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    check "the files are installed" [ -f "$target_unix/app.ini" ]
    check "the wizard's window is gone" drive wait-closed
    grep -a "InitializeEmbeddedUI(" "$log" | tr -d '\r'
    ;;
  flag_nocancel_endbox|flag_limitui)
    if [ "$case_name" = flag_nocancel_endbox ]; then
      # ENDDIALOG: the run ends once the wizard's closing box is answered.
      drive press-box OK
      wait_install
      check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
      check "the wizard's window is gone" drive wait-closed
    else
      ends_by_itself
    fi
    # HIDECANCEL and ENDDIALOG over basic; LIMITUI: basic, from full.
    [ "$case_name" = flag_nocancel_endbox ] && level=163 || level=3
    [ "$case_name" != flag_limitui ] || check "the wizard was told of LIMITUI" has_log "handshake: LIMITUI flag yes"
    check "the wizard was given UI level $level" given_level $level
    check "the files are installed" [ -f "$target_unix/app.ini" ]
    check "the product is removed again" remove_product
    ;;
  off_property|off_policy)
    wait_install
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    [ "$case_name" = off_property ] && why="MSIDISABLEEEUI=1" || why="the machine policy MsiDisableEmbeddedUI is 1"
    check "the embedded UI was not used: $why" has_log "embedded UI not used: $why"
    check "the wizard was not started" lacks "$(tr -d '\r' <"$log")" "InitializeEmbeddedUI("
    check "the files are installed all the same" [ -f "$target_unix/app.ini" ]
    if [ "$case_name" = off_policy ]; then
      run_wine reg delete "$policy_key" /v MsiDisableEmbeddedUI /f >/dev/null
      check "the policy is removed again" policy_absent
    fi
    check "the product is removed again" remove_product
    ;;
  arp_change)
    # Change: the maintenance at full UI; Repair taken on its page, as in life_repair.
    maintenance 1.0.0 "Repair: install every file and setting of the product again"
    page "Ready to repair" >/dev/null
    drive press Repair
    page "Repair complete" >/dev/null
    close_and_wait_for_success
    check "the wizard was given UI level 5 (full)" given_level 5
    check "the host says where the level came from" has_log ", from Add/Remove Programs"
    check "the product is removed again" remove_product
    ;;
  arp_repair|arp_remove)
    ends_by_itself
    check "the wizard was given UI level 3 (basic)" given_level 3
    check "the host says where the level came from" has_log ", from Add/Remove Programs"
    if [ "$case_name" = arp_repair ]; then
      check "the deleted file is back" [ -f "$default_unix/readme.txt" ]
      check "the product is removed again" remove_product
    else
      check "every file is gone" [ -z "$(files)" ]
      check "the registration is gone" unregistered "$host_target"
    fi
    ;;
  basic_branded)
    # The branded package (German texts file only) at basic UI, held by the installer's question.
    box=$(drive print-box); echo "$box"
    check "the question's box is captioned with the product, as in the full wizard" has "$box" "message box: Corvel Sample Setup"
    drive move-box
    shown=$(drive print); echo "$shown"; shot basic-branded
    check "the basic window's title and text are the language's" has "$shown" "page: Bitte warten"
    check "and so are its other texts" has "$shown" "buttons: [Abbrechen]"
    check "the window title names the product" has "$shown" "window title: Corvel Sample Setup"
    check "the action's data is no bare record" lacks "$shown" "text: 1: {"
    drive press-box Retry wait-closed
    wait_install
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    check "the installer's question got Retry" [ "$(answered)" = 4 ]
    check "the wizard took over at basic UI" grep -qF "wizard: UI level 3: the progress window is shown" "$log"
    ;;
  reduced_run)
    box=$(drive print-box); echo "$box"
    check "at reduced UI the installer's question is asked" has "$box" "The license server could not be reached."
    drive move-box
    shown=$(drive print); echo "$shown"; shot reduced
    check "the window shows the progress" has "$shown" "progress bar:"
    check "and no choice: Cancel is its only button" has "$shown" "buttons: [Cancel]"
    check "the wizard says it showed its progress window" grep -qF "wizard: UI level 4: the progress window is shown" "$log"
    drive press-box Retry wait-closed
    wait_install
    check "the custom action got Retry, once" [ "$(answered)" = 4 ]
    check "the host's exit code is 0" [ "${install_code:-}" = 0 ]
    check "the installer prepared at reduced UI too" has_log "wizard: the installer prepared: FindRelatedProducts="
    check "no choice: nothing handed over" has_log "wizard: the choice handed to the installation: nothing"
    check "the installation's success rests on the registration" has_log "installed: as the path claims"
    ;;
esac

echo "host exit code: ${install_code:-none}"
# As on Windows, the wizard's parent (the installation's process) is not the client that CLIENTPROCESSID names.
ids=$(tr -d '\r' <"$log" | sed -n 's/^ *[0-9.]* client process \([0-9]*\), installation process \([0-9]*\)$/\1 \2/p')
check "the installation ran in a process apart from the host's client ($ids)" \
  awk '{ exit !(NF == 2 && $1 != $2) }' <<<"$ids"
[ $failures -eq 0 ] || { echo "== host log"; cat "$log" | tr -d '\r' | grep -v 'EmbeddedUIHandler(0x0A\|0x04' | tail -60; }
finish
