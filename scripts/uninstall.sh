#!/usr/bin/env bash
# Removes an installation of Talmona: exactly the files that the installation listed in its
# program folder (lib/talmona/installed-files.txt), then that folder if nothing else is in it.
# The settings.ini that the program keeps there is not the installation's: it stays.
# Usage: uninstall.sh [prefix]   (default ~/.local, as for scripts/install.sh)
set -euo pipefail
prefix=$(realpath -s "${1:-$HOME/.local}")
program_dir=$prefix/lib/talmona
list=$program_dir/installed-files.txt
if [ ! -f "$list" ]; then
  echo "No installation of Talmona in $prefix: there is no $list." >&2
  exit 1
fi
mapfile -t files < "$list"
for file in "${files[@]}"; do
  [ -n "$file" ] || continue
  case "$file" in
    "$prefix"/*) ;;
    *) echo "Left alone, not in $prefix: $file" >&2; continue ;;
  esac
  [ "${file##*/}" = settings.ini ] && continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "Removed: $file"
  fi
done
if rmdir "$program_dir" 2>/dev/null; then
  echo "Removed: $program_dir"
else
  echo "Kept: $program_dir, which holds files of your own: $(ls -A "$program_dir" | tr '\n' ' ')"
fi
