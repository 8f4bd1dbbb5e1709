#!/usr/bin/env bash
# Starts the Windows build of the program under Wine on an X server of its own, with LPT1 routed
# by the portio.ini beside PortIO.dll to a rigctld (hamlib's dummy radio) that the script starts
# on a free port, presses F1 with a real X client, and watches the radio's PTT through the
# daemon's own protocol: keyed around the message, and unkeyed when the program is closed while
# keyed.
# Usage: rigctld_e2e_wine.sh <talmona.exe> <PortIO.dll> <PortIO.SYS>
set -euo pipefail
exe=$1 dll=$2 driver=$3
source "$(dirname "$0")/../private_wine.sh" wine-rigctld-e2e
need_app_title

start_rigctld
install_program "$exe" "$dll" "$driver"
# LPT1 routed by the portio.ini beside the DLL.
printf '# the station\r\nLPT1=rigctld:127.0.0.1:%s\r\n' "$rigctld_port" > "$system32/portio.ini"

sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/tone.wav" synth 0.4 sine 440
sox "$work/tone.wav" -t raw "$work/expected.raw"
delay_ms=800
printf 'filepath0=%s\r\nbtnText0=Tone\r\nPTTPort=LPT1\r\nPTTDelay=%s\r\n' \
  "$(winpath "$work/tone.wav")" "$delay_ms" > "$work/app/settings.ini"
write_alsa_file_device
start_ptt_watch

ALSA_CONFIG_PATH="$work/asound.conf" \
  "$wine64" "$(winpath "$work/app/talmona.exe")" > "$work/talmona.log" 2>&1 &
app_pid=$!
wait_for 300 find_titled "$(exactly "$app_title")" || fail "the main window did not appear"
window=$titled
find_titled '^Error$' && fail "start-up showed an error box"

xdotool windowfocus --sync "$window"
xdotool key F1
wait_for 150 ptt_changes 3 || fail "F1 did not key and unkey the radio"
keyed_ms=$(check_radio_keyed_around_message "$delay_ms" "$work/expected.raw")
check_played_then_silence "$work/tone.wav"
echo "F1: radio keyed through rigctld for $keyed_ms ms; unkeyed after the last sample"

# Closing the main window while keyed: the radio is unkeyed before the program ends.
xdotool windowfocus --sync "$window"
xdotool key F1
wait_for 150 ptt_changes 4 || fail "the second F1 did not key the radio"
xdotool key alt+F4
wait_for 150 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "Alt+F4 did not end the program"
[ "$(ask_ptt "$rigctld_port")" = "0" ] || fail "the radio stayed keyed after the program ended"
echo "Alt+F4 while keyed: program ended, radio unkeyed"
echo "1 passed, 0 failed"
