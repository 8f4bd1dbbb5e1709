#!/usr/bin/env bash
# Checks that no binary of the build tree, nor of an install made from it, searches the working
# directory for a library: the dynamic loader takes an empty entry of RPATH or RUNPATH, and any
# entry that is neither absolute nor relative to $ORIGIN, as relative to the working directory,
# so a libsndfile.so.1 or libportio.so left in the folder Talmona is started from would be loaded.
# Usage: library_search_paths.sh <build dir>
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/talmona-rpath.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=0
checked=0
# Every entry of the file's RPATH and RUNPATH, one per line, each as "<tag> <entry>".
search_paths() {
  readelf -d "$1" | sed -n 's/.*(\(RPATH\|RUNPATH\)).*\[\(.*\)\]$/\1 \2/p' |
    while read -r tag list; do
      # An empty list, a leading, trailing or doubled ":" are empty entries.
      printf '%s\n' "$list" |
        awk -v tag="$tag" -F: '{ if (NF == 0) print tag, "[]"; for (i = 1; i <= NF; i++) print tag, "[" $i "]" }'
    done
}

check_binary() {
  local file=$1 tag entry
  checked=$((checked + 1))
  while read -r tag entry; do
    entry=${entry#[}
    entry=${entry%]}
    case $entry in
      /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
      *)
        echo "FAIL: $file: $tag entry \"$entry\" is searched from the working directory" >&2
        failures=$((failures + 1))
        return
        ;;
    esac
  done < <(search_paths "$file")
}

check_folder() {
  local file
  while IFS= read -r -d '' file; do
    # ELF files only: the build folder holds scripts, WAV files and settings too.
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    check_binary "$file"
  done < <(find "$1" -type f -print0)
}

[ -x "$build/bin/talmona" ] || { echo "FAIL: $build/bin/talmona is missing" >&2; exit 1; }
[ -f "$build/bin/libportio.so" ] || { echo "FAIL: $build/bin/libportio.so is missing" >&2; exit 1; }
check_folder "$build/bin"
cmake --install "$build" --prefix "$work/install" >/dev/null
check_folder "$work/install"

[ "$failures" -eq 0 ] || exit 1
echo "$checked binaries of the build tree and its install: no library is searched for from the working directory"
