#!/usr/bin/env bash
# Runs a 64-bit Windows program under Wine, headless: the emulator CTest puts before every test
# of the Windows build. The Wine prefix is $WINEPREFIX, or one of this user's own under /tmp;
# it is made on first use (under a lock, since CTest starts several tests at once).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-common.sh"
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/talmona-wine-$(id -u)}
unset DISPLAY WAYLAND_DISPLAY

if [ ! -e "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    [ -e "$WINEPREFIX/system.reg" ] || make_wine_prefix
  ) 9>"$WINEPREFIX.lock"
fi

# Now and then, under load, Wine's loader gives up before the program's first instruction: exit
# status 1, not a byte on stdout, some 10 ms after the start. That is no result of the program,
# so such a start within a second is made again (twice at most), and said on stderr. A test that
# ran has written its name to stdout first, so its failures are never hidden or repeated.
out=$(mktemp "${TMPDIR:-/tmp}/talmona-wine-run.XXXXXX")
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
  started=$SECONDS
  set +e
  "$wine64" "$@" | tee "$out"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -eq 0 ] || [ -s "$out" ] || [ $((SECONDS - started)) -gt 1 ] ||
    [ "$attempt" -eq 3 ]; then
    break
  fi
  echo >&2 "wine64-run.sh: Wine ended $1 with status $status before it wrote anything; starting it again"
done
exit "$status"
