#!/usr/bin/env bash
# Tries the Windows installer under Wine as a user would: installs it silently
# for the user alone into a fresh prefix, starts the program through each of
# its two Start-menu shortcuts on a virtual display (the second with
# --all-controls); edits a list and writes a CSV in the program's folder as the
# user, installs again, uninstalls and looks for what is left; then installs
# and uninstalls once for every user. What the window does is the end-to-end
# cases' (scripts/test-windows-e2e.sh), against the same shortcuts.
# Exits non-zero when a check fails.
#   WIN_OUT       the folder build-windows.sh built into (default build-win64)
#   XVFB_DISPLAY  the display to use, such as :55 (default: the first free one)
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${WIN_OUT:-build-win64}")
setup=$(ls "$out"/vardelle-*-win64-setup.exe)
version=$(bash scripts/project-version.sh)
title="Vardelle $version"
test_started=$(date +%s%N)

# Russian Windows: the code page the phrase files and the users have, and the
# system's messages in Russian.
source scripts/wine-environment.sh "$out/wine-prefix"

failures=0
check() { # description, then a command that must succeed
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

since() { printf '%d ms' $(( ($(date +%s%N) - $1) / 1000000 )); }

display_number=$(mktemp)
if [ -n "${XVFB_DISPLAY:-}" ]; then
    Xvfb "$XVFB_DISPLAY" -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
    echo "${XVFB_DISPLAY#:}" > "$display_number"
else
    # The server picks a free number and writes it to descriptor 3.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$display_number" > /dev/null 2>&1 &
fi
xvfb=$!
cleanup() {
    wineserver -k > /dev/null 2>&1 || true
    kill "$xvfb" 2> /dev/null || true
    rm -f "$display_number"
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$display_number" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$display_number")
export DISPLAY
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

rm -rf "$WINEPREFIX"
wineboot -i > /dev/null 2>&1
wineserver -w
drive_c=$WINEPREFIX/drive_c
# The paths below drive C, so that where the checkout lies (a folder named
# vardelle, say) does not count as what the installer left.
files_on_c() { find "$drive_c" -mindepth 1 -path "$drive_c/users/*/Temp" -prune -o -printf '%P\n' | sort; }
before=$(mktemp)
files_on_c > "$before"

# --- install for the user alone ---------------------------------------------
# What Windows reads before it starts the installer: whether to ask for an
# administrator.
check "the installer asks for no administrator rights" \
    sh -c 'wrestool -x --raw -t 24 "$1" | grep -aq "requestedExecutionLevel level=\"asInvoker\""' _ "$setup"
started=$(date +%s%N)
wine "$setup" /S
wineserver -w
echo "installed silently in $(since "$started")"
user=$(id -un)
installed="$drive_c/users/$user/AppData/Local/Programs/Vardelle"
windows_installed="C:\\users\\$user\\AppData\\Local\\Programs\\Vardelle"
menu="$drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
shortcut="$menu/Vardelle.lnk"
all_controls_shortcut="$menu/Vardelle — все функции.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vardelle'
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vardelle'
check "the program and its phrase files are in the user's own program folder" \
    test -f "$installed/vardelle.exe" -a -f "$installed/ru/6.txt" -a -f "$installed/platforms/qwindows.dll"
check "nothing in Program Files" test ! -e "$drive_c/Program Files/Vardelle"
check "the licence texts are installed" test -f "$installed/licences/Qt/LGPL-3.0-only.txt"
check "a Start-menu shortcut of the user's" test -f "$shortcut"
check "a second one, with every control on" test -f "$all_controls_shortcut"
# What each runs: its target, its arguments and its working folder, as
# Windows writes them, a tab between them.
shortcut_runs() { /usr/bin/python3 tests/e2e/shortcut.py "$1"; }
runs() { printf '%s\t%s\t%s' "$windows_installed\\vardelle.exe" "$1" "$windows_installed"; }
check "the shortcut runs the program in its folder" test "$(shortcut_runs "$shortcut")" = "$(runs '')"
check "the second runs it with --all-controls" \
    test "$(shortcut_runs "$all_controls_shortcut")" = "$(runs --all-controls)"
check "an entry among the user's installed programs" \
    sh -c "wine reg query '$uninstall_key' /v UninstallString 2> /dev/null | grep -q uninstall.exe"
check "no entry for the machine" sh -c "! wine reg query '$machine_key' > /dev/null 2>&1"
check "a program with a window, no console" \
    sh -c 'x86_64-w64-mingw32-objdump -p "$1" | grep -q "Subsystem.*Windows GUI"' _ "$installed/vardelle.exe"

# --- the window, from each shortcut ----------------------------------------------
wait_window() { # exact title; prints the window id
    local id=""
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1) || true
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}
programs_in_prefix() { # the command lines of this prefix's program, as Wine shows them to Linux
    local process
    for process in /proc/[0-9]*; do
        { grep -qzxF "WINEPREFIX=$WINEPREFIX" "$process/environ" && tr '\0' ' ' < "$process/cmdline" && echo; } \
            2> /dev/null | grep -ai 'vardelle\.exe' || true
    done
}
start_from() { # a shortcut; sets command_line to the program's, as Wine shows it to Linux
    local started window
    command_line=""
    started=$(date +%s%N)
    wine start /unix "$1" > /dev/null 2>&1 &
    window=$(wait_window "$title")
    if [ -z "$window" ]; then
        # Seen once in some ten runs: no window within half a minute, where it
        # otherwise takes two or three seconds. Said here, and tried once more
        # from a Wine started afresh; a second miss fails the check.
        echo "no window from $(basename "$1") after $(since "$started"); Wine ended and the shortcut started again"
        wineserver -k > /dev/null 2>&1 || true
        wineserver -w
        started=$(date +%s%N)
        wine start /unix "$1" > /dev/null 2>&1 &
        window=$(wait_window "$title")
    fi
    check "the window opens from $(basename "$1")" test -n "$window"
    [ -n "$window" ] || return 0
    echo "the window after $(since "$started")"
    command_line=$(programs_in_prefix)
    echo "its command line: $command_line"
    xdotool key --window "$window" --clearmodifiers alt+F4
    wineserver -w
}
[ -z "${SCREENSHOT:-}" ] || import -window root "$SCREENSHOT"
start_from "$shortcut"
check "it starts with no option" \
    sh -c 'printf "%s" "$1" | grep -qi "vardelle\.exe" && ! printf "%s" "$1" | grep -q -- --all-controls' _ "$command_line"
start_from "$all_controls_shortcut"
check "the second starts it with --all-controls" \
    sh -c 'printf "%s" "$1" | grep -qi "vardelle\.exe.* --all-controls"' _ "$command_line"
wineserver -k > /dev/null 2>&1 || true

# --- the user's files, a reinstall and the uninstall ------------------------------
# As the user, with Windows' own tools, in the folder the shortcut starts the
# program in: a phrase added to list 2 and a CSV where the program writes its
# exports. (ASCII: cmd writes in the console's code page.)
(cd "$installed" && wine cmd /c 'echo A phrase of my own>>ru\2.txt&&echo review,1>export.csv') > /dev/null 2>&1 || true
check "the user can edit a list in the program's folder" grep -q 'A phrase of my own' "$installed/ru/2.txt"
check "the user can write a CSV in the program's folder" test -f "$installed/export.csv"
edited=$(mktemp)
cp "$installed/ru/2.txt" "$edited" || true
# List 1 as an older version installed it, never edited: a reinstall brings this
# version's text.
printf 'Старая фраза\r\n' | tee "$installed/ru/1.txt" "$installed/defaults/ru/1.txt" > /dev/null 2>&1 || true

started=$(date +%s%N)
wine "$setup" /S
wineserver -w
echo "installed again in $(since "$started")"
check "a reinstall keeps the edited list" cmp -s "$edited" "$installed/ru/2.txt"
check "a reinstall brings the new text of a list the user never edited" cmp -s ru/1.txt "$installed/ru/1.txt"

wine "$installed/uninstall.exe" /S || true
wineserver -w
sleep 1
after=$(mktemp)
files_on_c > "$after"
left=$(comm -13 "$before" "$after" | grep -i vardelle || true)
kept=${installed#"$drive_c/"}
users_files=$(printf '%s\n' "$kept" "$kept/export.csv" "$kept/ru" "$kept/ru/2.txt" | sort)
check "uninstall keeps the edited list and the CSV" \
    sh -c 'cmp -s "$1" "$2/ru/2.txt" && test -f "$2/export.csv"' _ "$edited" "$installed"
check "uninstall removes everything else" test "$left" = "$users_files"
[ "$left" = "$users_files" ] || echo "$left"
check "uninstall removes the entry" sh -c "! wine reg query '$uninstall_key' > /dev/null 2>&1"
rm -rf "$installed" "$edited"

# --- for every user ----------------------------------------------------------------
# What an administrator may choose instead: Program Files, the machine's entry
# and Start menu, and an uninstall that leaves nothing.
wine "$setup" /S /ALLUSERS
wineserver -w
machine_installed="$drive_c/Program Files/Vardelle"
check "/ALLUSERS installs into Program Files" test -f "$machine_installed/vardelle.exe" -a -f "$machine_installed/ru/1.txt"
machine_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
check "/ALLUSERS makes the machine's entry and shortcuts" \
    sh -c 'wine reg query "$1" /v InstallLocation 2> /dev/null | grep -qF "C:\\Program Files\\Vardelle" &&
        test -f "$2/Vardelle.lnk" -a -f "$2/Vardelle — все функции.lnk"' _ "$machine_key" "$machine_menu"
wine "$machine_installed/uninstall.exe" /S || true
wineserver -w
sleep 1
files_on_c > "$after"
left=$(comm -13 "$before" "$after" | grep -i vardelle || true)
check "uninstall for every user leaves no file behind" test -z "$left"
[ -z "$left" ] || echo "$left"
check "uninstall for every user removes the entry" sh -c "! wine reg query '$machine_key' > /dev/null 2>&1"
# The server writes the registry files out as it ends.
wineserver -k > /dev/null 2>&1 || true
wineserver -w
check "uninstall leaves nothing in the registry" sh -c '! grep -qi vardelle "$1"/*.reg' _ "$WINEPREFIX"
rm -f "$before" "$after"

echo "the test took $(since "$test_started")"
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the installer under Wine: all checks passed"
