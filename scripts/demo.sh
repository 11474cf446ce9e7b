#!/usr/bin/env bash
# Builds the Windows build and runs the demo host under Wine: it plays the
# installer in front of the proxy DLL, first through a real installation with
# the UI program, then with two in-process UI libraries, and prints every call,
# what each user interface received and the answers.
set -euo pipefail
exec bash "$(dirname "$0")/run-windows.sh" "DemoHost EmbeddedUIProxy TestUIProgram test_ui_libraries" DemoHost.exe "$@"
