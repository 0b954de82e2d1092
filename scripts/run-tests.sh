#!/usr/bin/env bash
# Builds everything and runs every check: the tests, the static checks, the
# validators of the desktop metadata and of the Debian package, the tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and a short run
# of each fuzzer, and the Windows build: its core tests, its installer and the
# program driven from outside, under Wine (on Linux the program is driven from
# outside among the tests, label e2e). Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
step() { printf '\n==== %s (%s)\n' "$*" "$(date +%T)"; }

# No display here: widgets render offscreen; the web engine runs as root only
# without its sandbox, which is a test-run setting and never the program's.
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1

# With the tests, and with warnings as errors: here, and not for whoever only
# builds (see VARDELLE_WERROR).
checked=(-DBUILD_TESTING=ON -DVARDELLE_WERROR=ON)
# The compiler's cache, which install-deps.sh brings: a second run on the same
# machine compiles only what changed, in each of the builds below, also from a
# clone in another folder (paths below this one are kept relative).
if command -v ccache > /dev/null; then
    checked+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
fi

step "build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${checked[@]}" -DVARDELLE_BENCHMARKS=ON
cmake --build build -j "$jobs"

step "tests"
ctest --test-dir build --output-on-failure -j "$jobs"

step "static checks"
bash scripts/check-static.sh build

step "desktop entry and software-centre metadata, as installed"
stage=$PWD/build/stage
rm -rf "$stage"
cmake --install build --prefix "$stage" > /dev/null
# The validator prints hints as well as errors but fails only on errors; a
# hint is a finding too.
findings=$(desktop-file-validate "$stage"/share/applications/*.desktop) || { echo "$findings"; exit 1; }
[ -z "$findings" ] || { echo "$findings"; exit 1; }
appstreamcli validate --no-net "$stage"/share/metainfo/*.metainfo.xml

step "Debian package, and lintian on it"
bash scripts/build-deb.sh > build/deb.log 2>&1 || {
    tail -n 40 build/deb.log
    echo "the package build failed (full log: build/deb.log)"
    exit 1
}
lintian --fail-on error,warning build-deb/*.changes

step "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# The web engine brings its own allocator and processes, which the sanitizers
# cannot follow: its tests (label webengine) run in the plain build only, as
# do the cases that drive the real program from outside (label e2e).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug "${checked[@]}" -DVARDELLE_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS="suppressions='$PWD/scripts/lsan.supp':print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE 'webengine|e2e'

step "fuzzers"
FUZZ_SECONDS=${FUZZ_SECONDS:-30} bash scripts/run-fuzzers.sh

step "Windows: the core's tests under Wine, in code pages 1251 and 1252"
bash scripts/test-windows-core.sh

step "Windows: the installer and its shortcuts, tried under Wine"
VARDELLE_WERROR=ON bash scripts/build-windows.sh
bash scripts/test-windows-app.sh

step "Windows: the program from its two Start-menu shortcuts (the second with --all-controls), driven from outside under Wine"
bash scripts/test-windows-e2e.sh
