#!/usr/bin/env bash
# The wizard's test packages, made from the sample package with msibuild:
#   make-package.sh error BIN PROGRAM OUTPUT [ACTIONS]
#     after InstallFiles a deferred custom action (TestCustomActions' AskLicenseServer)
#     raises an ERROR message with Retry and Cancel until it is answered; the
#     properties LICENSE_ANSWERS (a file for the answers) and LICENSE_RETRIES
#     come from the host's command line; with LICENSE_WAIT=1 another action
#     (WaitForLicenseServer) shows progress text for a minute instead, until
#     it is answered Cancel. ACTIONS is the folder of TestCustomActions.dll
#     when BIN is not the tree's (a release's bin).
#   make-package.sh odd BIN PROGRAM OUTPUT
#     no ProductName, 500 features: a chain 40 deep, a very long title, titles
#     and descriptions in several scripts, and a flat run of hundreds.
#   make-package.sh wide BIN PROGRAM OUTPUT
#     20 more features whose titles grow by a character each, to past the tree's usual width.
#   make-package.sh nested BIN PROGRAM OUTPUT
#     the sample's features and more, as real packages have them: a hidden
#     feature with a child, two features of one title under two parents, a
#     child whose row comes before its parent's, a feature not selected
#     (level 3) that shares the manual's component, and enough to make the
#     Ready page's list long.
#   make-package.sh refusing BIN PROGRAM OUTPUT
#     the package offers a folder the installer will not take as a target path.
#   make-package.sh dialogs BIN PROGRAM OUTPUT
#     the package's own dialogs, as other authoring tools write them: a
#     license agreement whose ScrollableText control holds the license as RTF,
#     and an earlier dialog with RTF of its own that is no license.
#   make-package.sh defaulted BIN PROGRAM OUTPUT
#     an Upgrade row for a product that is nowhere, its action property
#     given the default value 0 in the Property table.
#   make-package.sh intent BIN PROGRAM OUTPUT PROPERTY...
#     the package sets each PROPERTY (LIMITUI, ARPNOMODIFY, ...) to 1 in its Property table.
# wixl cannot write non-ASCII titles, so those rows go in through SQL after
# the database's code page is set to UTF-8.
set -euo pipefail
kind=$1 bin=$(realpath "$2") program=$(realpath "$3")
output=$(realpath -m "$4") actions=$bin
# The intent kind's fifth argument on are properties, not a folder.
[ "$kind" = intent ] || actions=$(realpath "${5:-$2}")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/wizard-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
bash "$root/examples/sample-package/build.sh" "$bin" "$work/package.msi" "$program"
cd "$work"
sql() { msibuild package.msi -q "$1"; }

case $kind in
  error)
    mkdir Binary
    cp "$actions/TestCustomActions.dll" Binary/TestCustomActions.dll
    printf 'Name\tData\r\ns72\tv0\r\nBinary\tName\r\nLicenseCheck\tTestCustomActions.dll\r\n' >Binary.idt
    msibuild package.msi -i Binary.idt
    # Type 1025: a function of a DLL in the Binary table, deferred into the
    # script after the files are written, so that a Cancel has something to
    # roll back; type 51 hands it its properties as its CustomActionData.
    # With LICENSE_WAIT set the action waits instead of asking, for a Cancel.
    sql "INSERT INTO CustomAction (Action, Type, Source, Target) VALUES ('SetAskLicenseServer', 51, 'AskLicenseServer', '[LICENSE_ANSWERS];[LICENSE_RETRIES]')"
    sql "INSERT INTO CustomAction (Action, Type, Source, Target) VALUES ('AskLicenseServer', 1025, 'LicenseCheck', 'AskLicenseServer')"
    sql "INSERT INTO CustomAction (Action, Type, Source, Target) VALUES ('SetWaitForLicenseServer', 51, 'WaitForLicenseServer', '[LICENSE_ANSWERS]')"
    sql "INSERT INTO CustomAction (Action, Type, Source, Target) VALUES ('WaitForLicenseServer', 1025, 'LicenseCheck', 'WaitForLicenseServer')"
    sequence() { sql "INSERT INTO InstallExecuteSequence (Action, Condition, Sequence) VALUES ('$1', '$2', $3)"; }
    sequence SetAskLicenseServer 'NOT LICENSE_WAIT' 4490
    sequence AskLicenseServer 'NOT LICENSE_WAIT' 4500
    sequence SetWaitForLicenseServer LICENSE_WAIT 4491
    sequence WaitForLicenseServer LICENSE_WAIT 4501
    ;;
  odd)
    printf '\r\n\r\n65001\t_ForceCodepage\r\n' >_ForceCodepage.idt
    msibuild package.msi -i _ForceCodepage.idt
    sql "DELETE FROM Property WHERE Property = 'ProductName'"
    feature() {  # feature ID PARENT TITLE DESCRIPTION DISPLAY
      # msibuild's SQL takes no NULL: a top feature leaves its parent out.
      local columns="Feature, Title, Description, Display, Level, Attributes" values="'$1', '$3', '$4', $5, 1, 0"
      [ -z "$2" ] || { columns+=", Feature_Parent"; values+=", '$2'"; }
      sql "INSERT INTO Feature ($columns) VALUES ($values)"
    }
    feature Greek '' 'Ελληνικά εγχειρίδια' 'Οδηγός χρήσης στα ελληνικά.' 7
    feature Japanese '' '日本語のマニュアル' '日本語の使い方の説明です。' 9
    feature Arabic '' 'الدليل العربي' 'دليل المستخدم باللغة العربية.' 11
    feature Russian '' 'Русское руководство' 'Руководство пользователя на русском языке.' 13
    feature Hebrew '' 'מדריך בעברית' 'מדריך למשתמש בעברית.' 15
    long="A feature whose title goes on and on"
    while [ ${#long} -lt 240 ]; do long+=" and on"; done
    feature LongTitle '' "$long" "$long, described at the same length." 17
    parent=
    for depth in $(seq 1 40); do
      feature "Level$depth" "$parent" "Level $depth of a deep tree" "Nested $depth deep." $((19 + 2 * depth))
      parent=Level$depth
    done
    # 3 sample features, 5 scripts, the long title and 40 levels: 451 more make 500.
    for i in $(seq 1 451); do
      feature "Extra$i" '' "Extra part $i" "One of many." $((200 + 2 * i))
    done
    ;;
  wide)
    # Features enough for the tree to scroll, their titles a character longer each, from
    # well inside the tree's usual width to past it, the longest ones out of view at first.
    title="A title"
    for i in $(seq 1 20); do
      sql "INSERT INTO Feature (Feature, Title, Description, Display, Level, Attributes) VALUES ('Wide$i', '$title', 'One of many.', $((200 + 2 * i)), 1, 0)"
      title+=x
    done
    ;;
  nested)
    feature() {  # feature ID PARENT TITLE DISPLAY LEVEL
      local columns="Feature, Title, Display, Level, Attributes" values="'$1', '$3', $4, $5, 0"
      [ -z "$2" ] || { columns+=", Feature_Parent"; values+=", '$2'"; }
      sql "INSERT INTO Feature ($columns) VALUES ($values)"
    }
    feature Runtime '' 'Runtime redistributable' 0 1
    feature RuntimeTools Runtime 'Runtime tools' 7 1
    feature Net20 '' 'Framework 2.0' 21 1
    feature Runner20 Net20 'PNUnit Runner' 23 1
    feature Net40 '' 'Framework 4.0' 25 1
    # Its Display value puts its row before its parent's.
    feature Runner40 Net40 'PNUnit Runner' 2 1
    feature Samples '' 'Samples' 29 3
    sql "INSERT INTO FeatureComponents (Feature_, Component_) VALUES ('Samples', 'Manual')"
    for i in 1 2 3 4; do feature "Extra$i" '' "Extra part $i" $((30 + 2 * i)) 1; done
    ;;
  refusing)
    # The folder the wizard offers is a property, not a Directory row: the
    # installer refuses to set it as a target path (Wine's accepts any path
    # for a real folder, so this is how a refusal can be seen here).
    sql "INSERT INTO Property (Property, Value) VALUES ('WIXUI_INSTALLDIR', 'LICENSEFOLDER')"
    sql "INSERT INTO Property (Property, Value) VALUES ('LICENSEFOLDER', 'C:\\Licenses\\')"
    ;;
  dialogs)
    tab=$'\t'
    {
      printf 'Dialog\tHCentering\tVCentering\tWidth\tHeight\tAttributes\tTitle\tControl_First\tControl_Default\tControl_Cancel\r\n'
      printf 's72\ti2\ti2\ti2\ti2\tI4\tL128\ts50\tS50\tS50\r\nDialog\tDialog\r\n'
      printf 'AboutDlg\t50\t50\t370\t270\t3\t[ProductName]\tText\t\t\r\n'
      printf 'LicenseAgreementDlg\t50\t50\t370\t270\t3\t[ProductName] License\tLicenseText\t\t\r\n'
    } >Dialog.idt
    about='{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 About this product: not its license.}'
    terms='{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0 Arial;}}\f0\fs20 {\b Package license terms}\par Use of this product is subject to its own license, with its warranty (Gew\'"'"'e4hrleistung) excluded.\par}'
    {
      printf 'Dialog_\tControl\tType\tX\tY\tWidth\tHeight\tAttributes\tProperty\tText\tControl_Next\tHelp\r\n'
      printf 's72\ts50\ts20\ti2\ti2\ti2\ti2\tI4\tS72\tL0\tS50\tL50\r\nControl\tDialog_\tControl\r\n'
      printf '%s\r\n' "AboutDlg${tab}Text${tab}ScrollableText${tab}20${tab}60${tab}330${tab}140${tab}7${tab}${tab}$about${tab}${tab}"
      printf '%s\r\n' "LicenseAgreementDlg${tab}Title${tab}Text${tab}15${tab}6${tab}200${tab}15${tab}196611${tab}${tab}End-User License Agreement${tab}${tab}"
      printf '%s\r\n' "LicenseAgreementDlg${tab}LicenseText${tab}ScrollableText${tab}20${tab}60${tab}330${tab}140${tab}7${tab}${tab}$terms${tab}${tab}"
    } >Control.idt
    msibuild package.msi -i Dialog.idt
    msibuild package.msi -i Control.idt
    ;;
  defaulted)
    # Attributes 256: versions from VersionMin up are replaced, as a major upgrade's.
    sql "INSERT INTO Upgrade (UpgradeCode, VersionMin, Attributes, ActionProperty) VALUES ('{3E0C5C1A-7D44-4B8B-9F1E-2A6D0B9C4E11}', '0.1.0', 256, 'OLDERCORVEL')"
    sql "INSERT INTO Property (Property, Value) VALUES ('OLDERCORVEL', '0')"
    ;;
  intent)
    for property in "${@:5}"; do sql "INSERT INTO Property (Property, Value) VALUES ('$property', '1')"; done
    ;;
  *) echo "make-package.sh: unknown kind $kind" >&2; exit 2 ;;
esac
mkdir -p "$(dirname "$output")"
mv package.msi "$output"
