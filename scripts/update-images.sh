#!/usr/bin/env bash
# Regenerates docs/images/ from the screenshots the demo takes of the sample
# wizard (build/sample-package/shots) and the Progress page that the driven
# error run photographs while the installer's question holds the installation
# (build/windows/tests/wizard/error_retry/shots), as small PNGs for the README.
source "$(dirname "$0")/build.sh"
shots=$build_root/sample-package/shots
progress=$build_root/windows/tests/wizard/error_retry/shots/progress.png
[ -d "$shots" ] || bash "$root/scripts/demo.sh" >/dev/null
if [ ! -f "$progress" ]; then
  build_tree windows >/dev/null
  ctest --test-dir "$build_root/windows" -R '^wizard_error_retry$' --output-on-failure >/dev/null
fi
mkdir -p "$root/docs/images"
for page in welcome features install-folder disk-space ready installation-complete; do
  convert "$shots/$page.png" -strip -colors 64 "$root/docs/images/wizard-$page.png"
done
convert "$progress" -strip -colors 64 "$root/docs/images/wizard-progress.png"
