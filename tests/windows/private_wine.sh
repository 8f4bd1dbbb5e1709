# Sourced by the scripts that run a Windows program under Wine: a temp folder $work, an X server
# of its own and a Wine prefix in $work, all gone when the script ends (with the sound server
# and the rigctld the script may start). The argument names the temp folder.

source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e_common.sh"

wine64=${TALMONA_WINE64:-/usr/lib/wine/wine64}
wineserver=${wine64%/wine64}/wineserver64
[ -x "$wineserver" ] || wineserver=${wine64%/wine64}/wineserver

work=$(mktemp -d "${TMPDIR:-/tmp}/talmona-$1.XXXXXX")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
xvfb_pid=""
pulse_pid=""
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null || true
  stop_rigctld_and_watch
  rm -rf "$work"
}
trap cleanup EXIT

start_private_x_server

started=$(date +%s)
"$wine64" wineboot -i >/dev/null 2>&1
# No window manager: Wine draws the frames itself, places windows where the program says, and
# does not wait for a manager to acknowledge each window hidden.
"$wine64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$wineserver" -w
echo "Wine prefix made in $(( $(date +%s) - started )) s" >&2

# The Windows name of a path of this machine: Wine's drive Z: is the root.
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
