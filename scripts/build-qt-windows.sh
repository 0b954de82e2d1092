#!/usr/bin/env bash
# Builds Qt's base module for 64-bit Windows (MinGW-w64) from Debian's source
# package of the Qt installed here, once, and prints the folder that holds it.
#
# Debian ships no Qt for Windows, and building it costs about half an hour on
# two cores, so the result is kept outside any build folder, under a name made
# of the Qt version, the compiler's version and a digest of the options below: a
# later run with the same three finds it and builds nothing, and a run that was
# stopped half-way goes on where it stopped. Only the targets the program needs
# are built: Core, Gui, Widgets, the entry point of a Windows program, the
# Windows platform plugin and the style.
set -euo pipefail

# Modules the program does not use are off; third-party libraries are Qt's
# bundled ones. The DirectWrite font database of Qt 6.4 comes only with
# direct2d, without which the platform plugin does not link. Optimised for
# size, as Qt's -optimize-size does: a form program gains nothing a user could
# see from -O3, while the installer is a quarter smaller and Qt compiles in a
# fifth less time on a machine that has to build it from nothing.
options=(
    -DCMAKE_BUILD_TYPE=Release -DFEATURE_optimize_size=ON
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
    -DFEATURE_opengl=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
    -DFEATURE_testlib=OFF -DFEATURE_direct2d=ON
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF
)
targets=(Core Gui Widgets EntryPointImplementation QWindowsIntegrationPlugin QWindowsVistaStylePlugin)
compiler=x86_64-w64-mingw32-g++-posix

# Debian's source leaves out the tablet headers; Wine's LGPL ones are the
# same interface, given the two macros Wine's own headers define first.
wine_headers=/usr/include/wine/wine/windows
add_tablet_headers() {
    local wintab=$1/src/3rdparty/wintab
    mkdir -p "$wintab"
    cp "$wine_headers/pktdef.h" "$wintab/"
    {
        printf '#include <windows.h>\n'
        printf '#define DECL_WINELIB_TYPE_AW(type) typedef type##W type;\n'
        printf '#define API WINAPI\n'
        cat "$wine_headers/wintab.h"
    } > "$wintab/wintab.h"
}
# Qt 6.4's Windows plugin asks about dynamic OpenGL even where OpenGL is
# off, and then does not compile.
opengl_file=src/plugins/platforms/windows/qwindowswindow.cpp
opengl_patch='/^static inline bool isSoftwareGl()/,/^}/s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/'

cache_root=${VARDELLE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vardelle}
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# A binary-only rebuild has a version of its own; the source keeps the one it
# was built from.
source_package=$(dpkg-query -W -f='${source:Package}' qt6-base-dev)
source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
compiler_version=$("$compiler" -dumpfullversion)
host_cmake_dir=/usr/lib/$(gcc -print-multiarch)/cmake
# Whatever changes the Qt that comes out goes into its name: editing the
# options, the targets or either change to Debian's source builds Qt anew.
digest=$(
    {
        printf '%s\n' "$qt_version" "$compiler_version" "${options[@]}" "${targets[@]}" "$opengl_patch"
        declare -f add_tablet_headers
        cat "$wine_headers/pktdef.h" "$wine_headers/wintab.h"
    } | sha256sum | cut -c1-12
)
name=qt-${qt_version%%+*}-mingw${compiler_version}-$digest
# Qt is used where it was built (a non-prefix build), so that nothing the
# program does not need is built for an install step; its headers lead into
# the source, which therefore stays beside it.
prefix=$cache_root/$name
source_dir=$cache_root/$name.source

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
log() { printf '%s\n' "$*" >&2; }
mkdir -p "$cache_root"

if [ ! -d "$source_dir" ]; then
    log "Qt $qt_version for Windows: fetching Debian's source package"
    if ! compgen -G '/etc/apt/sources.list.d/vardelle-deb-src.*' > /dev/null; then
        log "no deb-src entry: run scripts/install-deps.sh windows first"
        exit 1
    fi
    download=$(mktemp -d "$cache_root/download.XXXXXX")
    trap 'rm -rf "$download"' EXIT
    (cd "$download" && apt-get source --download-only "$source_package=$source_version") > "$download/apt.log" 2>&1 ||
        { tail -n 20 "$download/apt.log" >&2; log "apt-get source $source_package=$source_version failed"; exit 1; }
    tar -xf "$download"/"$source_package"_*.orig.tar.xz -C "$download"
    unpacked=$(echo "$download"/qtbase-everywhere-src-*)
    add_tablet_headers "$unpacked"
    sed -i "$opengl_patch" "$unpacked/$opengl_file"
    grep -q '^#if QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)$' "$unpacked/$opengl_file" ||
        { log "the OpenGL change no longer applies to $opengl_file"; exit 1; }
    mv "$unpacked" "$source_dir"
    rm -rf "$download"
    trap - EXIT
fi

if [ ! -f "$prefix/build.ninja" ]; then
    # Qt hands the toolchain file it was built with on to whatever builds
    # against it, so the file lives with Qt.
    mkdir -p "$prefix"
    cat > "$prefix/mingw-w64-x86_64.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER $compiler)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "$prefix")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
    log "configuring (log: $prefix.configure.log)"
    cmake -S "$source_dir" -B "$prefix" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
        "${options[@]}" > "$prefix.configure.log" 2>&1 ||
        { tail -n 40 "$prefix.configure.log" >&2; rm -f "$prefix/build.ninja"; exit 1; }
fi

log "building Qt (log: $prefix.build.log)"
started=$(date +%s)
cmake --build "$prefix" -j "$(nproc)" --target "${targets[@]}" > "$prefix.build.log" 2>&1 ||
    { tail -n 40 "$prefix.build.log" >&2; exit 1; }
log "built in $(($(date +%s) - started)) s"

# The objects are not needed to build against Qt; the licence texts are
# shipped with the program.
find "$prefix" -name '*.obj' -delete
cp -r "$source_dir/LICENSES" "$prefix/LICENSES"
touch "$prefix/.complete"
echo "$prefix"
