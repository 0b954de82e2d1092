#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each one for a bounded time.
#   FUZZ_SECONDS=600 bash scripts/run-fuzzers.sh   # a longer run
# New inputs go to a scratch corpus; the checked-in seeds stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}

cmake -S . -B "$build" -G Ninja -DVARDELLE_FUZZ=ON -DVARDELLE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
cmake --build "$build"

# The fuzzers are the ones fuzz/CMakeLists.txt lists; one that did not build
# fails the run rather than being skipped.
list="$build/fuzz/fuzzers.txt"
mapfile -t fuzzers < "$list"
if [ "${#fuzzers[@]}" -eq 0 ]; then
    echo "no fuzzers named in $list" >&2
    exit 1
fi
for fuzzer in "${fuzzers[@]}"; do
    if [ ! -x "$build/fuzz/${fuzzer}_fuzzer" ]; then
        echo "fuzzer $build/fuzz/${fuzzer}_fuzzer was not built" >&2
        exit 1
    fi
done

for fuzzer in "${fuzzers[@]}"; do
    work="$build/corpus/$fuzzer"
    mkdir -p "$work"
    echo "== ${fuzzer}_fuzzer for ${seconds}s"
    "$build/fuzz/${fuzzer}_fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
        -print_final_stats=1 "$work" "fuzz/corpus/$fuzzer"
done
