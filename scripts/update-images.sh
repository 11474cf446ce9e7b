#!/usr/bin/env bash
# Regenerates docs/images/ from the screenshots the demo takes of the sample
# wizard (build/sample-package/shots) and the Progress page that the driven
# error run photographs while the installer's question holds the installation
# (build/windows/tests/wizard/error_retry/shots), and the maintenance page and
# the removal's Finish page that the driven runs of the product's life
# photograph (build/windows/tests/wizard/life_*/shots), and every page of the
# branded sample (branded_run: wizard-branded-<page>.png), as small PNGs for the README.
source "$(dirname "$0")/build.sh"
shots=$build_root/sample-package/shots
wizard_runs=$build_root/windows/tests/wizard
progress=$wizard_runs/error_retry/shots/progress.png
maintenance=$wizard_runs/life_change_off/shots/maintenance.png
removed=$wizard_runs/life_remove/shots/removal-complete.png
branded=$wizard_runs/branded_run/shots
[ -d "$shots" ] || bash "$root/scripts/demo.sh" >/dev/null
# The branded run's pages, as its shots name them.
branded_pages=(welcome license folder features disk ready progress finish)
missing_branded=
for page in "${branded_pages[@]}"; do [ -f "$branded/branded-$page.png" ] || missing_branded=1; done
if [ ! -f "$progress" ] || [ ! -f "$maintenance" ] || [ ! -f "$removed" ] || [ -n "$missing_branded" ]; then
  build_tree windows >/dev/null
  # The removal's case requires every step of the life before it: CTest runs them first.
  ctest --test-dir "$build_root/windows" -R '^wizard_(error_retry|life_remove|branded_run)$' --output-on-failure >/dev/null
fi
mkdir -p "$root/docs/images"
for page in welcome features install-folder disk-space ready installation-complete; do
  convert "$shots/$page.png" -strip -colors 64 "$root/docs/images/wizard-$page.png"
done
convert "$progress" -strip -colors 64 "$root/docs/images/wizard-progress.png"
convert "$maintenance" -strip -colors 64 "$root/docs/images/wizard-maintenance.png"
convert "$removed" -strip -colors 64 "$root/docs/images/wizard-removal-complete.png"
for page in "${branded_pages[@]}"; do
  convert "$branded/branded-$page.png" -strip -colors 64 "$root/docs/images/wizard-branded-$page.png"
done
