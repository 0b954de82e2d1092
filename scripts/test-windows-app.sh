#!/usr/bin/env bash
# Tries the Windows installer under Wine as a user would: installs it silently
# for the user alone into a fresh prefix, starts the program through its
# Start-menu shortcut on a virtual display, reads its list editors and a
# composed review through the clipboard, looks at the window's frame, starts it
# once more without ru\3.txt and reads the one error box; edits a list and
# writes a CSV in the program's folder as the user, installs again, uninstalls
# and looks for what is left; then installs and uninstalls once for every user.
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

export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
# Wine would otherwise start a session bus of its own and leave it running.
export DBUS_SESSION_BUS_ADDRESS=disabled:
# The test command's platform (offscreen) is for Linux's Qt; the program is
# tried with the platform Qt for Windows picks itself, as a user starts it.
unset QT_QPA_PLATFORM
export WINEPREFIX=$out/wine-prefix
# Russian Windows: the code page the phrase files and the users have, and the
# system's messages in Russian. The locale is compiled beside the prefix, as a
# fresh machine has none but C; LC_ALL, so that no locale of the caller's wins.
export LOCPATH=$WINEPREFIX.locales
bash scripts/compile-locales.sh "$LOCPATH" ru_RU
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8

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
before=$(mktemp)
find "$drive_c" -path '*/users/*/Temp' -prune -o -print | sort > "$before"

# --- install for the user alone ---------------------------------------------
# What Windows reads before it starts the installer: whether to ask for an
# administrator.
check "the installer asks for no administrator rights" \
    sh -c "wrestool -x --raw -t 24 '$setup' | grep -aq 'requestedExecutionLevel level=\"asInvoker\"'"
started=$(date +%s%N)
wine "$setup" /S
wineserver -w
echo "installed silently in $(since "$started")"
user=$(id -un)
installed="$drive_c/users/$user/AppData/Local/Programs/Vardelle"
windows_installed="C:\\users\\$user\\AppData\\Local\\Programs\\Vardelle"
shortcut="$drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vardelle.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vardelle'
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vardelle'
check "the program and its phrase files are in the user's own program folder" \
    test -f "$installed/vardelle.exe" -a -f "$installed/ru/6.txt" -a -f "$installed/platforms/qwindows.dll"
check "nothing in Program Files" test ! -e "$drive_c/Program Files/Vardelle"
check "the licence texts are installed" test -f "$installed/licences/Qt/LGPL-3.0-only.txt"
check "a Start-menu shortcut of the user's" test -f "$shortcut"
check "an entry among the user's installed programs" \
    sh -c "wine reg query '$uninstall_key' /v UninstallString 2> /dev/null | grep -q uninstall.exe"
check "no entry for the machine" sh -c "! wine reg query '$machine_key' > /dev/null 2>&1"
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
# Wine gives a window without a sizing frame equal least and greatest sizes.
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
least=$(sed -n 's/.*program specified minimum size: //p' <<< "$hints")
greatest=$(sed -n 's/.*program specified maximum size: //p' <<< "$hints")
check "a fixed window's thin border, not a sizing frame (least $least, greatest $greatest)" \
    test -n "$least" -a "$least" = "$greatest"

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
    # Russian Windows names the reason in Russian, and the box ends it with a full stop.
    check "the box names the file in the user's program folder and gives the system's reason" \
        sh -c "printf '%s\n' \"\$1\" | grep -qxF \"\$2\"" _ "$message" \
        "Cannot open file \"$windows_installed\\ru\\3.txt\". Файл не найден."
    xdotool key --clearmodifiers Return
fi
window=$(wait_window "$title")
check "the window still opens after the box" test -n "$window"
[ -z "$window" ] || xdotool key --window "$window" --clearmodifiers alt+F4
wineserver -k > /dev/null 2>&1 || true
mv "$installed/ru/3.txt.away" "$installed/ru/3.txt"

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
find "$drive_c" -path '*/users/*/Temp' -prune -o -print | sort > "$after"
left=$(comm -13 "$before" "$after" | grep -i vardelle || true)
users_files=$(printf '%s\n' "$installed" "$installed/export.csv" "$installed/ru" "$installed/ru/2.txt" | sort)
check "uninstall keeps the edited list and the CSV" \
    sh -c "cmp -s '$edited' '$installed/ru/2.txt' && test -f '$installed/export.csv'"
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
check "/ALLUSERS makes the machine's entry and shortcut" \
    sh -c "wine reg query '$machine_key' /v InstallLocation 2> /dev/null | grep -qF 'C:\\Program Files\\Vardelle' &&
        test -f '$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vardelle.lnk'"
wine "$machine_installed/uninstall.exe" /S || true
wineserver -w
sleep 1
find "$drive_c" -path '*/users/*/Temp' -prune -o -print | sort > "$after"
left=$(comm -13 "$before" "$after" | grep -i vardelle || true)
check "uninstall for every user leaves no file behind" test -z "$left"
[ -z "$left" ] || echo "$left"
check "uninstall for every user removes the entry" sh -c "! wine reg query '$machine_key' > /dev/null 2>&1"
# The server writes the registry files out as it ends.
wineserver -k > /dev/null 2>&1 || true
wineserver -w
check "uninstall leaves nothing in the registry" sh -c "! grep -qi vardelle '$WINEPREFIX'/*.reg"
rm -f "$before" "$after"

echo "the test took $(since "$test_started")"
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "the installer and the window under Wine: all checks passed"
