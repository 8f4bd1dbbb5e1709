#!/usr/bin/env bash
# One press of an F-key sends its message once, wherever the keyboard focus goes meanwhile, for
# the Windows build under Wine on an X server of its own: F1 and F3 pressed and the focus given
# to another X client's window while the line is keyed, then F2, whose file is missing, with its
# error box closed with Enter. Each press must key and release the line exactly once and show
# at most one box.
# Usage: one_key_e2e_wine.sh <talmona.exe> <PortIO.dll> <PortIO.SYS>
set -euo pipefail
exe=$1 dll=$2 driver=$3
source "$(dirname "$0")/../private_wine.sh" wine-one-key
need_app_title
other_pid=""
trap '[ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null; cleanup' EXIT

system32="$WINEPREFIX/drive_c/windows/system32"
cp "$dll" "$system32/PortIO.dll"
cp "$driver" "$system32/drivers/PortIO.SYS"
mkdir "$work/app"
cp "$exe" "$work/app/talmona.exe"

sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/tone.wav" synth 0.4 sine 440
delay_ms=800
printf 'filepath0=%s\r\nfilepath1=%s\r\nfilepath2=%s\r\nPTTPort=LPT1\r\nPTTDelay=%s\r\n' \
  "$(winpath "$work/tone.wav")" "$(winpath "$work/missing.wav")" "$(winpath "$work/tone.wav")" \
  "$delay_ms" > "$work/app/settings.ini"
write_alsa_file_device

# The other program: any X client with a window that takes the focus.
xmessage -name logger -title Logger -geometry +600+500 'logger' &
other_pid=$!
wait_for 100 find_titled '^Logger$' || fail "the other client's window did not appear"
other=$titled

ALSA_CONFIG_PATH="$work/asound.conf" TALMONA_PORTIO_TRACE="$(winpath "$work/ptt.trace")" \
  "$wine64" "$(winpath "$work/app/talmona.exe")" > "$work/talmona.log" 2>&1 &
app_pid=$!
wait_for 300 find_titled "$(exactly "$app_title")" || fail "the main window did not appear"
window=$titled
xdotool windowfocus --sync "$window"

# The client area's place inside a window that Wine frames: borders alike on three sides.
client_origin() {  # window client-width client-height -> "x y"
  xdotool getwindowgeometry "$1" | awk -v cw="$2" -v ch="$3" '
    /Position/ { split($2, p, ",") } /Geometry/ { split($2, g, "x") }
    END { b = (g[1] - cw) / 2; print p[1] + b, p[2] + g[2] - ch - b }'
}
# Without a window manager Wine takes the focus back from another client only with a click:
# on the main window right of its last button, where the click itself does nothing.
click_main_window() {
  read -r mx my < <(client_origin "$window" 352 49)
  xdotool mousemove $((mx + 345)) $((my + 20)) click 1
}

# A second key-up would come right after the release; the wait gives it time to show.
settled_writes() { sleep 1.5; control_writes | wc -l; }

xdotool key F1
wait_for 150 writes_count 1 || fail "F1 did not key the line"
# F3 waits for the message to end, and comes after it with the focus elsewhere.
xdotool key F3
xdotool windowfocus --sync "$other"
wait_for 150 writes_count 4 || fail "F1 and F3 did not key and release the line twice"
writes=$(settled_writes)
[ "$writes" -eq 4 ] ||
  fail "F1 and F3, the focus moved away while keyed, made $writes control writes, not 4"
check_keyed_around_message 1 "$delay_ms" > /dev/null
check_keyed_around_message 3 "$delay_ms" > /dev/null
echo "F1 and F3, focus moved to another client while keyed: each keyed and released once"

click_main_window
xdotool key F2
wait_for 150 find_titled '^Error$' || fail "F2 with a missing file showed no error box"
xdotool windowfocus --sync "$titled"
xdotool key Return
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^Error$' >/dev/null" ||
  fail "Enter did not close the error box"
wait_for 150 writes_count 6 || fail "F2 did not key and release the line"
writes=$(settled_writes)
[ "$writes" -eq 6 ] ||
  fail "one F2 whose box was closed with Enter made $((writes - 4)) control writes, not 2"
find_titled '^Error$' && fail "one F2 showed a second error box"
check_keyed_around_message 5 "$delay_ms" > /dev/null
echo "F2, error box closed with Enter: keyed and released once, one box"

xdotool windowfocus --sync "$window"
xdotool key alt+F4
wait_for 150 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "Alt+F4 did not end the program"
echo "1 passed, 0 failed"
