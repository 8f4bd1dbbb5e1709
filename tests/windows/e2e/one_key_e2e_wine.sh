#!/usr/bin/env bash
# One press of an F-key sends its message once, wherever the keyboard focus goes meanwhile, for
# the Windows build under Wine on an X server of its own: another X client taking the focus
# while the line is keyed, and an error box closed with Enter (see check_one_message_a_key).
# Usage: one_key_e2e_wine.sh <talmona.exe> <PortIO.dll> <PortIO.SYS>
set -euo pipefail
exe=$1 dll=$2 driver=$3
source "$(dirname "$0")/../private_wine.sh" wine-one-key
need_app_title
other_pid=""
trap '[ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null; cleanup' EXIT

install_program "$exe" "$dll" "$driver"

sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/tone.wav" synth 0.4 sine 440
delay_ms=800
printf 'filepath0=%s\r\nfilepath1=%s\r\nfilepath2=%s\r\nPTTPort=LPT1\r\nPTTDelay=%s\r\n' \
  "$(winpath "$work/tone.wav")" "$(winpath "$work/missing.wav")" "$(winpath "$work/tone.wav")" \
  "$delay_ms" > "$work/app/settings.ini"
write_alsa_file_device

start_other_client

ALSA_CONFIG_PATH="$work/asound.conf" TALMONA_PORTIO_TRACE="$(winpath "$work/ptt.trace")" \
  "$wine64" "$(winpath "$work/app/talmona.exe")" > "$work/talmona.log" 2>&1 &
app_pid=$!
wait_for 300 find_titled "$(exactly "$app_title")" || fail "the main window did not appear"
window=$titled
xdotool windowfocus --sync "$window"

# Without a window manager Wine takes the focus back from another client only with a click:
# on the main window right of its last button, where the click itself does nothing.
click_main_window() {
  read -r mx my < <(client_origin "$window" 352 49)
  xdotool mousemove $((mx + 345)) $((my + 20)) click 1
}

check_one_message_a_key "$delay_ms" click_main_window
check_played_then_silence "$work/tone.wav"

xdotool windowfocus --sync "$window"
xdotool key alt+F4
wait_for 150 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "Alt+F4 did not end the program"
echo "1 passed, 0 failed"
