#!/usr/bin/env bash
# Installs from Debian's packages what is missing for one of three uses, each
# taking in the one before it:
#   run    building and running the program (make run)
#   deb    building its Debian package as well (make deb)
#   test   every check of the test command (make test)
# Safe to run again: it installs nothing that is already there.
set -euo pipefail

run=(
  cmake g++ make ninja-build
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libgl-dev
  fonts-dejavu-core fonts-dejavu-extra
)
deb=("${run[@]}" debhelper dpkg-dev)
test=(
  "${deb[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  # A display for the window tests, and the accessibility bus they read.
  xvfb xauth openbox dbus at-spi2-core python3 python3-pyatspi
  # The validators of the desktop entry, the metadata and the package.
  desktop-file-utils appstream lintian
)

case "${1:-}" in
  run) packages=("${run[@]}") ;;
  deb) packages=("${deb[@]}") ;;
  test) packages=("${test[@]}") ;;
  *) echo "usage: $0 run|deb|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y "${missing[@]}"
