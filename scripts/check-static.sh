#!/usr/bin/env bash
# Fails on a formatting difference or a clang-tidy warning in our own code.
# Needs a configured build folder with compile_commands.json (argument 1).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

mapfile -t formatted < <(git ls-files '*.cpp' '*.h' | grep -E '^(platform|generator|accessibility|error_box|list_editors|app|translation|tests|bench|fuzz)/')
echo "== clang-format on ${#formatted[@]} files"
clang-format --dry-run --Werror "${formatted[@]}"

# The program's own sources; tests and benchmarks lean on macros that the
# checks would only argue with.
mapfile -t sources < <(git ls-files '*.cpp' | grep -E '^(platform|generator|accessibility|error_box|list_editors|app|translation)/')
echo "== clang-tidy on ${#sources[@]} files"
run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${sources[@]/#/$PWD/}" > "$build/clang-tidy.log" 2>&1 || {
    grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u
    echo "clang-tidy found problems (full log: $build/clang-tidy.log)"
    exit 1
}
echo "clang-tidy: clean"
