#!/usr/bin/env bash
# Drives the Windows build from outside under Wine: the installer built by
# scripts/build-windows.sh is installed into the cases' own prefix twice, for
# the user alone and for every user (/ALLUSERS), and the cases run against
# what the Start-menu shortcuts of each run (the program in the user's folder,
# and the same with --all-controls). The last step of the test command.
# Arguments go to the driver (tests/e2e/run.py), such as --only NAME to pick
# cases.
set -euo pipefail
cd "$(dirname "$0")/.."

win=$(realpath -m "${WIN_OUT:-build-win64}")
prefix=$win/e2e-prefix
setup=$(find "$win" -maxdepth 1 -name 'vardelle-*-win64-setup.exe' -print -quit)
[ -n "$setup" ] || { echo "no installer in $win: run scripts/build-windows.sh first" >&2; exit 1; }

# Installed afresh as in the installer's own test; in a subshell, so that the
# driver sets the Wine environment itself.
(
    source scripts/wine-environment.sh "$prefix"
    unset DISPLAY
    make_wine_prefix
    wine "$setup" /S
    wine "$setup" /S /ALLUSERS
    wineserver -w
)
menu="$prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
machine_menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
e2e=(/usr/bin/python3 tests/e2e/run.py --layout app/tform1.ui --ru ru --pages tests/translation/pages
    --wine-prefix "$prefix" --screenshots "$win/e2e-screens")
status=0
"${e2e[@]}" "$@" --target windows "$menu/Vardelle.lnk" || status=1
"${e2e[@]}" "$@" --target windows-controls-on "$menu/Vardelle — все функции.lnk" || status=1
"${e2e[@]}" "$@" --target windows-all-users "$machine_menu/Vardelle.lnk" || status=1
"${e2e[@]}" "$@" --target windows-all-users-controls-on "$machine_menu/Vardelle — все функции.lnk" || status=1
exit $status
