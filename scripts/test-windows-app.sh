#!/usr/bin/env bash
# Tries the Windows installer under Wine as a user would: installs it silently
# for the user alone into a fresh prefix and starts the program through each of
# its two Start-menu shortcuts as the shell does, on the end-to-end driver's
# desktop (tests/e2e/start_shortcuts.py): in the user's own folder, the second
# with --all-controls. Edits a list and writes a CSV in the install folder as
# the user, installs again, then into another folder, which removes the first
# install; uninstalls a copy of an install, then installs for every user beside
# the install for the user alone, uninstalls each and looks for what is left.
# What the window does is the end-to-end cases' (scripts/test-windows-e2e.sh),
# against the same shortcuts. Exits non-zero when a check fails.
#   WIN_OUT       the folder build-windows.sh built into (default build-win64)
#   E2E_DISPLAYS  the X displays to try, such as 55 or 50-59 (default 20-29)
#   SCREENSHOTS   a folder to keep a picture of each shortcut's window in
set -euo pipefail
cd "$(dirname "$0")/.."

out=$(realpath -m "${WIN_OUT:-build-win64}")
setup=$(find "$out" -maxdepth 1 -name 'vardelle-*-win64-setup.exe' -print -quit)
[ -n "$setup" ] || { echo "no installer in $out: run scripts/build-windows.sh first" >&2; exit 1; }
version=$(bash scripts/project-version.sh)
title="Vardelle $version"
test_started=$(date +%s%N)

# Russian Windows: the code page the phrase files and the users have, and the
# system's messages in Russian. The installer runs silently and needs no
# display; the windows are on the driver's.
source scripts/wine-environment.sh "$out/wine-prefix"
unset DISPLAY

failures=0
check() { # description, then a command that must succeed
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

since() { printf '%d ms' $(( ($(date +%s%N) - $1) / 1000000 )); }

installs() { # the installer's arguments
    local started
    started=$(date +%s%N)
    wine "$setup" "$@"
    wineserver -w
    echo "setup.exe $* in $(since "$started")"
}
uninstalls() { # the folder of an install
    # The uninstaller copies itself away and starts the copy: the wait is the
    # server's, which ends with the last program of the prefix.
    wine "$1/uninstall.exe" /S || true
    wineserver -w
}

rm -rf "$WINEPREFIX"
make_wine_prefix
drive_c=$WINEPREFIX/drive_c
# The paths below drive C, so that where the checkout lies (a folder named
# vardelle, say) does not count as what the installer left.
files_on_c() { find "$drive_c" -mindepth 1 -path "$drive_c/users/*/Temp" -prune -o -printf '%P\n' | sort; }
before=$(mktemp)
after=$(mktemp)
edited=$(mktemp)
kept_list=$(mktemp)
trap 'wineserver -k > /dev/null 2>&1 || true; rm -f "$before" "$after" "$edited" "$kept_list"' EXIT
files_on_c > "$before"

# --- install for the user alone ---------------------------------------------
# What Windows reads before it starts the installer: whether to ask for an
# administrator.
check "the installer asks for no administrator rights" \
    sh -c 'wrestool -x --raw -t 24 "$1" | grep -aq "requestedExecutionLevel level=\"asInvoker\""' _ "$setup"
installs /S
user=$(id -un)
installed="$drive_c/users/$user/AppData/Local/Programs/Vardelle"
windows_installed="C:\\users\\$user\\AppData\\Local\\Programs\\Vardelle"
# The user's folder, where the shortcuts start the program: the Documents
# folder of the prefix's user (a folder of the prefix's own, see
# make_wine_prefix), and Vardelle in it.
user_folder="$drive_c/users/$user/Documents/Vardelle"
menu="$drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
shortcut="$menu/Vardelle.lnk"
all_controls_shortcut="$menu/Vardelle — все функции.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vardelle'
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vardelle'
check "the program and its phrase files are in the user's own program folder" \
    test -f "$installed/vardelle.exe" -a -f "$installed/ru/6.txt" -a -f "$installed/platforms/qwindows.dll"
check "the shipped lists are kept in its defaults\\ru" \
    sh -c 'for n in 1 2 3 4 5 6; do cmp -s "ru/$n.txt" "$1/defaults/ru/$n.txt" || exit 1; done' _ "$installed"
check "nothing in Program Files" test ! -e "$drive_c/Program Files/Vardelle"
check "the licence texts are installed" test -f "$installed/licences/Qt/LGPL-3.0-only.txt"
check "a Start-menu shortcut of the user's" test -f "$shortcut"
check "a second one, with every control on" test -f "$all_controls_shortcut"
# What each runs: its target, its arguments and its working folder, as
# Windows writes them, a tab between them.
shortcut_runs() { /usr/bin/python3 tests/e2e/shortcut.py "$1"; }
runs() { # the install folder as Windows names it, the arguments
    printf '%s\t%s\t%s' "$1\\vardelle.exe" "$2" "$1"
}
check "the shortcut runs the program in the user's folder" \
    test "$(shortcut_runs "$shortcut")" = "$(runs "$windows_installed" --user-folder)"
check "the second runs it there with --all-controls" \
    test "$(shortcut_runs "$all_controls_shortcut")" = "$(runs "$windows_installed" '--user-folder --all-controls')"
check "an entry among the user's installed programs" \
    sh -c "wine reg query '$uninstall_key' /v UninstallString 2> /dev/null | grep -q uninstall.exe"
check "no entry for the machine" sh -c "! wine reg query '$machine_key' > /dev/null 2>&1"
check "a program with a window, no console" \
    sh -c 'x86_64-w64-mingw32-objdump -p "$1" | grep -q "Subsystem.*Windows GUI"' _ "$installed/vardelle.exe"

# --- the program, from each shortcut as the shell starts it ----------------------
shell_start=(/usr/bin/python3 tests/e2e/start_shortcuts.py --title "$title" ${SCREENSHOTS:+--screenshots "$SCREENSHOTS"})
command_lines=$("${shell_start[@]}" "$shortcut" "$all_controls_shortcut")
plain=$(sed -n 1p <<< "$command_lines")
all_controls=$(sed -n 2p <<< "$command_lines")
echo "the command lines: $plain | $all_controls"
check "the shell starts the program from the shortcut with --user-folder, and its window opens" \
    sh -c 'printf "%s" "$1" | grep -qiE "vardelle\.exe\"? --user-folder *$"' _ "$plain"
check "from the second with --user-folder --all-controls, and its window opens" \
    sh -c 'printf "%s" "$1" | grep -qiE "vardelle\.exe\"? --user-folder --all-controls *$"' _ "$all_controls"
check "the first start makes the user's folder with the shipped lists" \
    sh -c 'for n in 1 2 3 4 5 6; do cmp -s "ru/$n.txt" "$1/ru/$n.txt" || exit 1; done' _ "$user_folder"

# --- the user's files, a reinstall -----------------------------------------------
# As the user, with Windows' own tools, in the install folder, where a program
# started there reads its lists and writes its exports: a phrase added to list
# 2 and a CSV. (ASCII: cmd writes in the console's code page.)
(cd "$installed" && wine cmd /c 'echo A phrase of my own>>ru\2.txt&&echo review,1>export.csv') > /dev/null 2>&1 || true
check "the user can edit a list in the install folder" grep -q 'A phrase of my own' "$installed/ru/2.txt"
check "the user can write a CSV in the install folder" test -f "$installed/export.csv"
cp "$installed/ru/2.txt" "$edited" || true
# List 1 as an older version installed it, never edited: a reinstall brings this
# version's text.
printf 'Старая фраза\r\n' | tee "$installed/ru/1.txt" "$installed/defaults/ru/1.txt" > /dev/null 2>&1 || true
# And one of the user's folder, which no install touches.
printf 'Моя фраза\r\n' >> "$user_folder/ru/3.txt" || true
cp "$user_folder/ru/3.txt" "$kept_list" || true

installs /S
check "a reinstall keeps the edited list" cmp -s "$edited" "$installed/ru/2.txt"
check "a reinstall brings the new text of a list the user never edited" cmp -s ru/1.txt "$installed/ru/1.txt"

# --- an install into another folder ------------------------------------------------
# A copy of the install's folder, as an older installer left one install
# beside a later one: its uninstaller is not the entry's.
copy="$drive_c/Vardelle-copy"
cp -r "$installed" "$copy"
second="$drive_c/Vardelle-B"
windows_second='C:\Vardelle-B' # no space: Wine would quote the argument, and /D= must not be
installs /S "/D=$windows_second"
check "an install into another folder goes there" test -f "$second/vardelle.exe" -a -f "$second/ru/1.txt"
check "and removes the first install, leaving the edited list and the CSV" \
    test "$(cd "$installed" && find . -mindepth 1 | sort | tr '\n' ' ')" = "./export.csv ./ru ./ru/2.txt "
check "the edited list is whole" cmp -s "$edited" "$installed/ru/2.txt"
check "the shortcuts run the program of the new folder" \
    test "$(shortcut_runs "$shortcut")" = "$(runs "$windows_second" --user-folder)" \
    -a "$(shortcut_runs "$all_controls_shortcut")" = "$(runs "$windows_second" '--user-folder --all-controls')"
check "the entry names the new folder" \
    sh -c "wine reg query '$uninstall_key' /v InstallLocation 2> /dev/null | grep -qF '$windows_second'"
uninstalls "$copy"
check "the copy's uninstaller leaves the install's shortcuts and entry" \
    sh -c 'test -f "$1" -a -f "$2" && wine reg query "$3" /v InstallLocation 2> /dev/null | grep -qF "$4"' \
    _ "$shortcut" "$all_controls_shortcut" "$uninstall_key" "$windows_second"
rm -rf "$copy"

# --- for every user, beside the install for the user alone ---------------------------
# What an administrator may choose instead: Program Files, the machine's entry
# and Start menu. The user's own install is another, and stays.
installs /S /ALLUSERS
machine_installed="$drive_c/Program Files/Vardelle"
windows_machine_installed='C:\Program Files\Vardelle'
machine_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
check "/ALLUSERS installs into Program Files" test -f "$machine_installed/vardelle.exe" -a -f "$machine_installed/ru/1.txt"
check "/ALLUSERS makes the machine's entry" \
    sh -c 'wine reg query "$1" /v InstallLocation 2> /dev/null | grep -qF "$2"' _ "$machine_key" "$windows_machine_installed"
check "its shortcuts run the program in the user's folder" \
    test "$(shortcut_runs "$machine_menu/Vardelle.lnk")" = "$(runs "$windows_machine_installed" --user-folder)" \
    -a "$(shortcut_runs "$machine_menu/Vardelle — все функции.lnk")" = \
    "$(runs "$windows_machine_installed" '--user-folder --all-controls')"
check "the user's own install keeps its shortcuts and entry" \
    sh -c 'test "$(/usr/bin/python3 tests/e2e/shortcut.py "$1" | cut -f1)" = "$2\\vardelle.exe" &&
        wine reg query "$3" /v InstallLocation 2> /dev/null | grep -qF "$2"' \
    _ "$shortcut" "$windows_second" "$uninstall_key"

uninstalls "$second"
check "uninstalling the user's own install removes its entry and shortcuts" \
    sh -c '! wine reg query "$1" > /dev/null 2>&1 && test ! -e "$2" -a ! -e "$3"' \
    _ "$uninstall_key" "$shortcut" "$all_controls_shortcut"
check "and leaves the machine's" \
    sh -c 'test -f "$1/Vardelle.lnk" -a -f "$1/Vardelle — все функции.lnk" &&
        wine reg query "$2" /v InstallLocation > /dev/null 2>&1' _ "$machine_menu" "$machine_key"
uninstalls "$machine_installed"
check "uninstall for every user removes the entry" sh -c "! wine reg query '$machine_key' > /dev/null 2>&1"

# --- what is left ----------------------------------------------------------------
check "no uninstall touches the user's folder" cmp -s "$kept_list" "$user_folder/ru/3.txt"
files_on_c > "$after"
kept=${installed#"$drive_c/"}
documents=${user_folder#"$drive_c/"}
left=$(comm -13 "$before" "$after" | grep -i vardelle | grep -v "^$documents" || true)
users_files=$(printf '%s\n' "$kept" "$kept/export.csv" "$kept/ru" "$kept/ru/2.txt" | sort)
check "the uninstalls leave the user's edited list and CSV, and nothing else" test "$left" = "$users_files"
[ "$left" = "$users_files" ] || echo "$left"
# The server writes the registry files out as it ends.
wineserver -k > /dev/null 2>&1 || true
wineserver -w
check "the uninstalls leave nothing in the registry" sh -c '! grep -qi vardelle "$1"/*.reg' _ "$WINEPREFIX"

echo "the test took $(since "$test_started")"
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the installer under Wine: all checks passed"
