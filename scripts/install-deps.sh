#!/usr/bin/env bash
# Installs from Debian's packages what is missing for one use:
#   run      building and running the program (make run)
#   deb      building its Debian package as well (make deb)
#   windows  building it for 64-bit Windows and its installer (make windows)
#   test     every check of the test command (make test): all of the above,
#            the test tools, and Wine to try the Windows build
# Safe to run again: it installs nothing that is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

# What the program builds with is the package's Build-Depends, written once in
# debian/control.
mapfile -t build_depends < <(
    awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, "") } /^[A-Z]/ && !/^Build-Depends:/ { on = 0 } on' debian/control |
        tr ',' '\n' | sed 's/(.*)//; s/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v -e '^$' -e '^debhelper-compat')

run=(
  "${build_depends[@]}" g++ make
  fonts-dejavu-core fonts-dejavu-extra
)
deb=("${run[@]}" debhelper dpkg-dev)
# The cross compiler, the icon tool and the installer maker; xz to unpack
# Qt's source, and Wine's headers for the tablet headers that source leaves out.
windows_build=(g++-mingw-w64-x86-64-posix icoutils nsis xz-utils libwine-dev)
windows=("${run[@]}" "${windows_build[@]}")
test=(
  "${deb[@]}" "${windows_build[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev clang-format clang-tidy
  # The compiler's cache, so that a second run compiles only what changed.
  ccache
  # An ext2 image for the save test on a file system without fallocate, and
  # a FUSE folder that refuses renames for the save test of such a folder.
  e2fsprogs bindfs
  # A display for the window tests, and the accessibility bus they read.
  xvfb xauth openbox dbus at-spi2-core python3 python3-pyatspi xdotool
  # The real program driven from outside: its windows listed and looked at
  # (their size hints too), a keyboard with a Russian group to type on, its
  # texts read back through the clipboard and the clipboard watched as it
  # changes hands (libXfixes), the screen kept on a failure.
  x11-utils x11-apps x11-xkb-utils xclip libxfixes3
  # Wine, to run the Windows build, and the locales of the code pages it is
  # tried in.
  wine64 wine locales
  # A screen reader and its speech, to hear what the window says.
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  # The validators of the desktop entry, the metadata and the package.
  desktop-file-utils appstream lintian
)

case "${1:-}" in
  run) packages=("${run[@]}") ;;
  deb) packages=("${deb[@]}") ;;
  windows) packages=("${windows[@]}") ;;
  test) packages=("${test[@]}") ;;
  *) echo "usage: $0 run|deb|windows|test" >&2; exit 2 ;;
esac

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

# Qt for Windows is built from Debian's source package of the Qt installed
# here, so the archive this machine uses is asked for sources as well.
source_list=/etc/apt/sources.list.d/vardelle-deb-src.sources
need_update=false
if [ "$1" = windows ] || [ "$1" = test ]; then
    if [ ! -e "$source_list" ] && [ -e /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            "${sudo[@]}" tee "$source_list" > /dev/null
        need_update=true
    elif [ ! -e "$source_list" ] && [ -e /etc/apt/sources.list ]; then
        grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            "${sudo[@]}" tee "${source_list%.sources}.list" > /dev/null
        need_update=true
    fi
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || $need_update; then
    "${sudo[@]}" apt-get update
fi
[ ${#missing[@]} -eq 0 ] || "${sudo[@]}" apt-get install -y "${missing[@]}"
