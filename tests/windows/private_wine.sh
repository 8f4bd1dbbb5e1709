# Sourced by the scripts that run a Windows program under Wine: a temp folder $work, an X server
# of its own and a Wine prefix in $work, all gone when the script ends (with the sound server
# and the rigctld the script may start). The argument names the temp folder.

source "$(dirname "${BASH_SOURCE[0]}")/../support/e2e_common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../cmake/wine-common.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/talmona-$1.XXXXXX")
export WINEPREFIX="$work/prefix"
unset WAYLAND_DISPLAY
xvfb_pid=""
pulse_pid=""
cleanup() {
  stop_wine_prefix
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null || true
  stop_rigctld_and_watch
  rm -rf "$work"
}
trap cleanup EXIT

start_private_x_server

started=$(date +%s)
make_wine_prefix
echo "Wine prefix made in $(( $(date +%s) - started )) s" >&2

# Installs the program as the main window expects it: the DLL in the system folder (its folder
# in $system32, for a portio.ini beside it), the driver in DRIVERS, the program in $work/app.
install_program() {  # talmona.exe PortIO.dll PortIO.SYS
  system32="$WINEPREFIX/drive_c/windows/system32"
  cp "$2" "$system32/PortIO.dll"
  cp "$3" "$system32/drivers/PortIO.SYS"
  mkdir "$work/app"
  cp "$1" "$work/app/talmona.exe"
}

# The client area's place inside a window that Wine frames: borders alike on three sides.
client_origin() {  # window client-width client-height -> "x y"
  xdotool getwindowgeometry "$1" | awk -v cw="$2" -v ch="$3" '
    /Position/ { split($2, p, ",") } /Geometry/ { split($2, g, "x") }
    END { b = (g[1] - cw) / 2; print p[1] + b, p[2] + g[2] - ch - b }'
}
