#!/usr/bin/env bash
# Runs a 64-bit Windows test program of the form toolkit under Wine, on a private X server and in
# a Wine prefix made for the run; both go when it ends. Arguments after the program go to it.
set -euo pipefail
program=$1
shift
wine64=${TALMONA_WINE64:-/usr/lib/wine/wine64}
wineserver=${wine64%/wine64}/wineserver64
[ -x "$wineserver" ] || wineserver=${wine64%/wine64}/wineserver

work=$(mktemp -d "${TMPDIR:-/tmp}/talmona-wingui.XXXXXX")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
xvfb_pid=""
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "the X server did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

started=$(date +%s)
"$wine64" wineboot -i >/dev/null 2>&1
# Windows that no window manager handles: Wine draws their frames itself and, with no manager
# running, does not wait for one to acknowledge each window hidden.
"$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$wineserver" -w
echo "Wine prefix made in $(( $(date +%s) - started )) s" >&2

"$wine64" "$program" "$@"
