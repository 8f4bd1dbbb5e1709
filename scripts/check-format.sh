#!/usr/bin/env bash
# Checks that every C and C++ source of the tree is laid out as .clang-format says, changing
# nothing: a dry run that fails on the first file that differs, naming the lines.
# To lay the tree out: clang-format -i $(git ls-files '*.c' '*.cpp' '*.h')
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h')
else
  mapfile -t sources < <(find . -path './build*' -prune -o -path ./.cache -prune -o \
    -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
clang-format --dry-run --Werror "${sources[@]}"
echo "Formatting: ${#sources[@]} sources as .clang-format lays them out"
