#!/usr/bin/env bash
# Builds the Debian package the way Debian does, with dpkg-buildpackage, from
# a copy of the source tree: the build writes beside the tree it builds, so
# the package, its .changes and .buildinfo land in build-deb/ and nothing in
# the tree itself.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${DEB_OUT:-build-deb}

# The package's version is the project's; debian/changelog has to agree.
version=$(bash scripts/project-version.sh)
packaged=$(dpkg-parsechangelog -S Version)
if [ "$packaged" != "$version" ]; then
    echo "debian/changelog is at $packaged but the project at $version" >&2
    exit 1
fi

rm -rf "$out"
source_copy="$out/vardelle-$version"
mkdir -p "$source_copy"
# What git tracks or would track, edits included; build folders stay behind.
while IFS= read -r -d '' file; do
    if [ -e "$file" ]; then cp -p --parents -- "$file" "$source_copy"; fi
done < <(git ls-files -z --cached --others --exclude-standard)

(cd "$source_copy" && dpkg-buildpackage -b -us -uc)
ls -l "$out"/*.deb
