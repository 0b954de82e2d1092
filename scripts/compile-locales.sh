#!/usr/bin/env bash
# Compiles glibc locales into a folder of their own, for a program started with
# LOCPATH set to that folder: Wine takes its ANSI code page, the language of the
# system's messages and the character set of the file names it gives Linux from
# the locale it starts in, and a fresh machine has no locale but C generated.
# The machine's own locales stay as they are.
#   bash scripts/compile-locales.sh FOLDER ru_RU [en_US ...]   (each as .UTF-8)
# Exits non-zero when a locale cannot be built.
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"
for locale in "$@"; do
    [ -d "$folder/$locale.UTF-8" ] && continue
    # localedef warns about the locale sources and still builds (status 1).
    localedef -i "$locale" -f UTF-8 "$folder/$locale.UTF-8" > /dev/null 2>&1 || true
    [ -d "$folder/$locale.UTF-8" ] || { echo "cannot build the locale $locale.UTF-8" >&2; exit 1; }
done
