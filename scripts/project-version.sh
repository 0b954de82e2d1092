#!/usr/bin/env bash
# Prints the project's version as CMakeLists.txt's project() declares it, the
# one place it is written, for the scripts that name files or check titles by it.
set -euo pipefail
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
[ -n "$version" ] || { echo "CMakeLists.txt declares no project version" >&2; exit 1; }
echo "$version"
