#!/usr/bin/env bash
# Builds the platform layer, the review generator and their tests for 64-bit
# Windows with MinGW-w64 and runs them under Wine, once for each ANSI code
# page below, in a Wine prefix of their own that is made afresh under the
# build folder each time.
#   bash scripts/test-windows-core.sh
# Exits non-zero when the build or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# Absolute, so that a folder named either way serves as the Wine prefix's home.
build=$(realpath -m "${WINDOWS_CORE_BUILD:-build-win64-core}")

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DVARDELLE_CORE_ONLY=ON -DBUILD_TESTING=ON -DVARDELLE_WERROR=ON "${launcher[@]}"
programs=(platform_tests generator_tests)
cmake --build "$build" --target "${programs[@]}" -j2

# Console programs need no display, and without one Wine opens no window even
# while it sets the prefix up. Wine takes its ANSI code page from the locale it
# is started in, and the character set of the file names it gives Linux from
# the same locale: without that locale installed, a Cyrillic name cannot be made.
declare -A localeOf=([CP1251]=ru_RU [CP1252]=en_US)
source scripts/wine-environment.sh "$build/wine-prefix" "${localeOf[@]}"
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
started=$SECONDS
wineboot --init >/dev/null 2>&1
wineserver --wait
echo "== fresh Wine prefix in $((SECONDS - started)) s"
# One server for every run, kept between them: a program started just as the
# last one's server went idle and away lost it ("wine client error").
wineserver --persistent
trap 'wineserver --kill 2>/dev/null || true' EXIT

# The programs run from a folder of the prefix's own drive, and in it: a test
# that starts its own program again (a death test) hands on the current
# folder in the ANSI code page, which cannot spell every folder a checkout
# may lie in (a Cyrillic one under 1252).
drive=$WINEPREFIX/drive_c/vardelle-tests
mkdir -p "$drive"
for program in "${programs[@]}"; do
    cp "$build/tests/${program%_tests}/$program.exe" "$drive/"
done
cd "$drive"

failed=()
for codeSet in CP1251 CP1252; do
    for program in "${programs[@]}"; do
        echo "== $program under Wine, ANSI code page ${codeSet#CP} (${localeOf[$codeSet]}.UTF-8)"
        # The tests check that the code page they run under is this one.
        started=$SECONDS
        if ! LC_ALL=${localeOf[$codeSet]}.UTF-8 VARDELLE_EXPECTED_CODE_SET=$codeSet \
            wine "C:\\vardelle-tests\\$program.exe" --gtest_brief=1; then
            failed+=("$program under $codeSet")
        fi
        echo "== $program under ${codeSet#CP} done in $((SECONDS - started)) s"
    done
done

if [ ${#failed[@]} -gt 0 ]; then
    printf 'Windows core tests failed: %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "Windows core tests passed under CP1251 and CP1252"
