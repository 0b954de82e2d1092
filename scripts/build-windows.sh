#!/usr/bin/env bash
# Builds Vardelle for 64-bit Windows (MinGW-w64, Qt's base module as DLLs, no
# page engine) into build-win64/, or the folder WIN_OUT names (relative to the
# source tree or absolute): the folder Vardelle/ runs as it is, and
# vardelle-VERSION-win64-setup.exe installs it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Absolute from here on: makensis runs in another folder.
out=$(realpath -m "${WIN_OUT:-build-win64}")
qt=$(bash scripts/build-qt-windows.sh)
version=$(bash scripts/project-version.sh)
step() { printf '== %s (%s)\n' "$*" "$(date +%T)"; }

step "building the program against $qt"
mkdir -p "$out"
cmake -S . -B "$out/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF -DVARDELLE_WEB_ENGINE=OFF \
    ${VARDELLE_WERROR:+-DVARDELLE_WERROR=$VARDELLE_WERROR} > "$out/configure.log" 2>&1 ||
    { cat "$out/configure.log"; exit 1; }
cmake --build "$out/build" --target vardelle

step "the folder that runs as it is"
folder=$out/Vardelle
rm -rf "$folder"
mkdir -p "$folder/platforms" "$folder/styles" "$folder/licences"
# Qt puts a Windows program at the top of the build folder, beside its DLLs.
cp "$out/build/vardelle.exe" "$folder/"
cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$folder/"
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
runtime=$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)
cp "$runtime" "$(dirname "$runtime")/libgcc_s_seh-1.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$folder/"
# The lists in ru\ are read when the program is started in its folder; the
# ones in defaults\ru\ are what --user-folder copies into the user's folder.
cp -r ru "$folder/ru"
mkdir -p "$folder/defaults"
cp -r ru "$folder/defaults/ru"
# Paths NUL-separated: the checkout may lie in a folder whose name has a space.
find "$folder" \( -name '*.exe' -o -name '*.dll' \) -print0 | xargs -0 x86_64-w64-mingw32-strip --strip-unneeded

# Licence texts, with Windows line breaks so that Notepad shows them whole.
crlf() { sed 's/$/\r/' "$1" > "$2"; }
crlf LICENSE "$folder/LICENSE.txt"
mkdir -p "$folder/licences/Qt"
for text in "$qt"/LICENSES/*.txt; do crlf "$text" "$folder/licences/Qt/$(basename "$text")"; done
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$folder/licences/GCC runtime (libstdc++, libgcc).txt"
crlf /usr/share/doc/mingw-w64-common/copyright "$folder/licences/MinGW-w64 runtime (winpthreads).txt"

# Every DLL a file imports is in the folder or comes with Windows.
missing=$(
    find "$folder" \( -name '*.exe' -o -name '*.dll' \) -print0 | xargs -0 x86_64-w64-mingw32-objdump -p |
        sed -n 's/^\tDLL Name: //p' | sort -u | while read -r dll; do
            [ -n "$(find "$folder" -iname "$dll" -print -quit)" ] && continue
            case "${dll,,}" in
                api-ms-win-*|kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|ole32.dll|oleaut32.dll|\
                comdlg32.dll|winmm.dll|imm32.dll|ws2_32.dll|uxtheme.dll|dwmapi.dll|shlwapi.dll|version.dll|\
                netapi32.dll|userenv.dll|uiautomationcore.dll|msvcrt.dll|d2d1.dll|d3d11.dll|dxgi.dll|\
                dwrite.dll|setupapi.dll|wtsapi32.dll|authz.dll|mpr.dll|comctl32.dll|rpcrt4.dll|\
                ntdll.dll|secur32.dll|crypt32.dll|bcrypt.dll|shcore.dll|d3d9.dll) ;;
                *) echo "$dll" ;;
            esac
        done
)
[ -z "$missing" ] || { echo "the folder lacks: $missing" >&2; exit 1; }

step "the installer"
files=$out/files.nsh
unfiles=$out/unfiles.nsh
: > "$files"
: > "$unfiles"
while IFS= read -r dir; do
    relative=${dir#"$folder"}
    windows_dir="\$INSTDIR${relative//\//\\}"
    echo "SetOutPath \"$windows_dir\"" >> "$files"
    find "$dir" -maxdepth 1 -type f | sort | while IFS= read -r file; do
        name=$(basename "$file")
        # The phrase files are the user's to edit: the installer script
        # decides whether to replace or remove each one, and keeps their
        # copies in defaults\ru\ itself.
        if [ "$relative" = /ru ]; then
            echo "!insertmacro InstallPhraseFile \"$name\" \"$file\"" >> "$files"
            echo "!insertmacro RemovePhraseFile \"$name\"" >> "$unfiles"
        else
            echo "File \"$file\"" >> "$files"
            echo "Delete \"$windows_dir\\$name\"" >> "$unfiles"
        fi
    done
done < <(find "$folder" -path "$folder/defaults" -prune -o -type d -print | sort)
# Folders last, deepest first, so that each is empty when it goes.
find "$folder" -mindepth 1 -path "$folder/defaults" -prune -o -type d -print | sort -r | while IFS= read -r dir; do
    relative=${dir#"$folder"}
    echo "RMDir \"\$INSTDIR${relative//\//\\}\"" >> "$unfiles"
done

setup=$out/vardelle-$version-win64-setup.exe
makensis -V2 -INPUTCHARSET UTF8 \
    -DVERSION="$version" -DSOURCE="$folder" -DICON="$out/build/app/vardelle.ico" \
    -DFILES="$files" -DUNFILES="$unfiles" -DOUTFILE="$setup" \
    -DSIZE_KB="$(du -sk "$folder" | cut -f1)" \
    windows/vardelle.nsi
printf '%s: %s KB, the folder %s KB\n' "$setup" "$(du -k "$setup" | cut -f1)" "$(du -sk "$folder" | cut -f1)"
