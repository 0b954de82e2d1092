# shellcheck shell=bash
# Sourced by whatever runs the Windows build under Wine, and read by the
# end-to-end driver (tests/e2e/program.py): the one environment they share.
#   source scripts/wine-environment.sh PREFIX [LOCALE ...]
# A 64-bit prefix at PREFIX, quiet, with no offer to install .NET or the HTML
# engine, no session bus of Wine's own, which it would leave running, and no
# menu builder, which would copy each Start-menu shortcut into the desktop
# menus of the user who runs the tests (~/.local/share/applications).
# Wine takes its ANSI code page, the language of the system's messages and the
# character set of the file names it gives Linux from the locale it starts in:
# the locales (ru_RU, Russian Windows, by default) are compiled beside the
# prefix, as a fresh machine has none but C, and the first is the one started
# in (LC_ALL, so that no locale of the caller's wins). Qt for Windows picks its
# own platform: one named for Linux's Qt (offscreen) would hide the window.
# make_wine_prefix then makes the prefix where it is missing.
wine_locales=("${@:2}")
[ ${#wine_locales[@]} -gt 0 ] || wine_locales=(ru_RU)
export WINEPREFIX=$1
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" DBUS_SESSION_BUS_ADDRESS=disabled:
unset QT_QPA_PLATFORM
export LOCPATH=$WINEPREFIX.locales
bash "$(dirname "${BASH_SOURCE[0]}")/compile-locales.sh" "$LOCPATH" "${wine_locales[@]}"
export LANG=${wine_locales[0]}.UTF-8 LC_ALL=${wine_locales[0]}.UTF-8
unset wine_locales

# Makes the prefix where it is missing, with no display: Wine then opens no
# window while it sets the prefix up. Wine links the user's Documents, Desktop,
# Music and the like to the Linux home of whoever runs it; here they become
# folders of the prefix's own, so that what a program keeps there (a user's
# Documents\Vardelle) stays in the prefix.
make_wine_prefix() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        env -u DISPLAY wineboot -i > /dev/null 2>&1
        wineserver -w
    fi
    local folder
    for folder in "$WINEPREFIX"/drive_c/users/*/*; do
        if [ -L "$folder" ]; then rm "$folder" && mkdir "$folder"; fi
    done
}
