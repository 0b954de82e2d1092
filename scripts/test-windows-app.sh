#!/usr/bin/env bash
# Tries the Windows installer under Wine as a user would: installs it silently
# into a fresh prefix, starts the program through its Start-menu shortcut on a
# virtual display, reads its list editors and a composed review through the
# clipboard, starts it once more without ru\3.txt and reads the one error box,
# then uninstalls and looks for anything left behind. Exits non-zero on the
# first difference.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${WIN_OUT:-build-win64}
setup=$(ls "$PWD/$out"/vardelle-*-win64-setup.exe)
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
title="Vardelle $version"

export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
# Wine would otherwise start a session bus of its own and leave it running.
export DBUS_SESSION_BUS_ADDRESS=disabled:
export WINEPREFIX=$PWD/$out/wine-prefix
# Russian Windows: the code page the phrase files and the users have.
export LANG=ru_RU.UTF-8

failures=0
check() { # description, then a command that must succeed
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

since() { printf '%d ms' $(( ($(date +%s%N) - $1) / 1000000 )); }

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
cleanup() {
    wineserver -k > /dev/null 2>&1 || true
    kill "$xvfb" 2> /dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

rm -rf "$WINEPREFIX"
wineboot -i > /dev/null 2>&1
wineserver -w
drive_c=$WINEPREFIX/drive_c
before=$(mktemp)
find "$drive_c" -path '*/users/*/Temp' -prune -o -print | sort > "$before"

# --- install ---------------------------------------------------------------
started=$(date +%s%N)
wine "$setup" /S
wineserver -w
echo "installed silently in $(since "$started")"
installed="$drive_c/Program Files/Vardelle"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vardelle.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vardelle'
check "the program and its phrase files are in Program Files" \
    test -f "$installed/vardelle.exe" -a -f "$installed/ru/6.txt" -a -f "$installed/platforms/qwindows.dll"
check "the licence texts are installed" test -f "$installed/licences/Qt/LGPL-3.0-only.txt"
check "a Start-menu shortcut" test -f "$shortcut"
check "an entry among the installed programs" \
    sh -c "wine reg query '$uninstall_key' /v UninstallString 2> /dev/null | grep -q uninstall.exe"
check "a program with a window, no console" \
    sh -c "x86_64-w64-mingw32-objdump -p '$installed/vardelle.exe' | grep -q 'Subsystem.*Windows GUI'"

# --- helpers on the display --------------------------------------------------
wait_window() { # exact title; prints the window id
    local id=""
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1) || true
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}
clipboard_of_focus() { # copies the focused control's whole text and prints it
    xdotool key --clearmodifiers ctrl+a ctrl+c
    sleep 0.5
    xclip -o -selection clipboard 2> /dev/null | tr -d '\r'
}
start_from_shortcut() {
    wine start /unix "$shortcut" > /dev/null 2>&1 &
}

# --- the window ----------------------------------------------------------------
started=$(date +%s%N)
start_from_shortcut
window=$(wait_window "$title")
check "the window opens from the shortcut" test -n "$window"
[ -n "$window" ] || exit 1
echo "the window after $(since "$started")"
sleep 1
check "no error box at a normal start" test -z "$(xdotool search --onlyvisible --name '^Vardelle$' 2> /dev/null)"
[ -z "${SCREENSHOT:-}" ] || import -window root "$SCREENSHOT"

# The focus starts on the kind selector; Tab leads to list 1.
xdotool windowfocus --sync "$window" 2> /dev/null || xdotool mousemove --window "$window" 400 20 click 1
xdotool key --clearmodifiers Tab
list1=$(clipboard_of_focus)
expected1=$(sed '1s/^\xEF\xBB\xBF//' ru/1.txt | tr -d '\r')
check "list 1 holds ru\\1.txt" test "$list1" = "$expected1"

# Lists 2 to 5, then Button1; Space presses it; Tab leads on to Memo6.
xdotool key --clearmodifiers Tab Tab Tab Tab Tab space
sleep 0.5
xdotool key --clearmodifiers Tab
review=$(clipboard_of_focus)
first_phrase=${review%% *}
check "Button1 composes a review of a service" sh -c "printf '%s' \"\$1\" | grep -q 'эту услугу'" _ "$review"
check "the review opens with a phrase of list 1" \
    sh -c "printf '%s\n' \"\$1\" | grep -qF \"\$2\"" _ "$expected1" "$first_phrase"
echo "review: $review"
xdotool key --clearmodifiers alt+F4
wineserver -w

# --- a missing list ------------------------------------------------------------
mv "$installed/ru/3.txt" "$installed/ru/3.txt.away"
start_from_shortcut
box=$(wait_window Vardelle)
check "a missing list gives an error box" test -n "$box"
if [ -n "$box" ]; then
    sleep 1
    check "one error box, not more" test "$(xdotool search --onlyvisible --name '^Vardelle$' | wc -l)" -eq 1
    xdotool windowfocus --sync "$box" 2> /dev/null || true
    message=$(clipboard_of_focus)
    echo "error box: $message"
    check "the box names the file and gives the system's reason" \
        sh -c "printf '%s' \"\$1\" | grep -qF 'Cannot open file \"C:\\Program Files\\Vardelle\\ru\\3.txt\". '" _ "$message"
    xdotool key --clearmodifiers Return
fi
window=$(wait_window "$title")
check "the window still opens after the box" test -n "$window"
[ -z "$window" ] || xdotool key --window "$window" --clearmodifiers alt+F4
wineserver -k > /dev/null 2>&1 || true
mv "$installed/ru/3.txt.away" "$installed/ru/3.txt"

# --- uninstall -----------------------------------------------------------------
wine "$installed/uninstall.exe" /S
wineserver -w
sleep 1
after=$(mktemp)
find "$drive_c" -path '*/users/*/Temp' -prune -o -print | sort > "$after"
left=$(comm -13 "$before" "$after" | grep -i vardelle || true)
check "uninstall leaves no file behind" test -z "$left"
[ -z "$left" ] || echo "$left"
check "uninstall removes the entry" sh -c "! wine reg query '$uninstall_key' > /dev/null 2>&1"
# The server writes the registry files out as it ends.
wineserver -k > /dev/null 2>&1 || true
wineserver -w
check "uninstall leaves nothing in the registry" sh -c "! grep -qi vardelle '$WINEPREFIX'/*.reg"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the installer and the window under Wine: all checks passed"
