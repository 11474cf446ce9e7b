#!/usr/bin/env bash
# Regenerates docs/images/ from the screenshots the demo takes of the sample
# wizard (build/sample-package/shots), as small PNGs for the README.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${BUILD_DIR:-$root/build}/sample-package/shots
[ -d "$shots" ] || bash "$root/scripts/demo.sh" >/dev/null
mkdir -p "$root/docs/images"
for page in welcome features install-folder disk-space ready installation-complete; do
  convert "$shots/$page.png" -strip -colors 64 "$root/docs/images/wizard-$page.png"
done
