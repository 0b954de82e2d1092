#!/usr/bin/env bash
# Drives the Windows build from outside under Wine: the program as built by
# scripts/build-windows.sh, and a copy of its folder with the window that has
# every control on. The last step of the test command.
set -euo pipefail
cd "$(dirname "$0")/.."

win=${WIN_OUT:-build-win64}
case $win in /*) ;; *) win=$PWD/$win ;; esac
rm -rf "$win/controls-on"
cp -r "$win/Vardelle" "$win/controls-on"
cp "$win/build/vardelle_controls_on.exe" "$win/controls-on/"
e2e=(/usr/bin/python3 tests/e2e/run.py --layout app/tform1.ui --ru ru --pages tests/translation/pages
    --wine-prefix "$win/e2e-prefix" --screenshots "$win/e2e-screens")
"${e2e[@]}" --target windows "$win/Vardelle/vardelle.exe"
"${e2e[@]}" --target windows-controls-on "$win/controls-on/vardelle_controls_on.exe"
