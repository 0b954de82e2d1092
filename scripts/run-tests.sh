#!/usr/bin/env bash
# Builds everything and runs every check: the tests, the static checks, the
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# short run of each fuzzer. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
step() { printf '\n==== %s\n' "$*"; }

# No display here: widgets render offscreen; the web engine runs as root only
# without its sandbox, which is a test-run setting and never the program's.
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1

step "build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"

step "tests"
ctest --test-dir build --output-on-failure -j "$jobs"

step "static checks"
bash scripts/check-static.sh build

step "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# The web engine brings its own allocator and processes, which the sanitizers
# cannot follow: its tests (label webengine) run in the plain build only.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARDELLE_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE webengine

step "fuzzers"
FUZZ_SECONDS=${FUZZ_SECONDS:-30} bash scripts/run-fuzzers.sh
