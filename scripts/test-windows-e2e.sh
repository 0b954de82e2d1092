#!/usr/bin/env bash
# Drives the Windows build from outside under Wine: the installer built by
# scripts/build-windows.sh is installed into the cases' own prefix, and the
# cases run against what its two Start-menu shortcuts run (the program, and the
# program with --all-controls). The last step of the test command. Arguments
# go to the driver (tests/e2e/run.py), such as --only NAME to pick cases.
set -euo pipefail
cd "$(dirname "$0")/.."

win=$(realpath -m "${WIN_OUT:-build-win64}")
prefix=$win/e2e-prefix
setup=$(find "$win" -maxdepth 1 -name 'vardelle-*-win64-setup.exe' -print -quit)
[ -n "$setup" ] || { echo "no installer in $win: run scripts/build-windows.sh first" >&2; exit 1; }

# Installed afresh for the user alone, as in the installer's own test; in a
# subshell, so that the driver sets the Wine environment itself.
(
    source scripts/wine-environment.sh "$prefix"
    unset DISPLAY
    [ -f "$prefix/system.reg" ] || { wineboot -i > /dev/null 2>&1; wineserver -w; }
    wine "$setup" /S
    wineserver -w
)
menu="$prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
e2e=(/usr/bin/python3 tests/e2e/run.py --layout app/tform1.ui --ru ru --pages tests/translation/pages
    --wine-prefix "$prefix" --screenshots "$win/e2e-screens")
status=0
"${e2e[@]}" "$@" --target windows "$menu/Vardelle.lnk" || status=1
"${e2e[@]}" "$@" --target windows-controls-on "$menu/Vardelle — все функции.lnk" || status=1
exit $status
