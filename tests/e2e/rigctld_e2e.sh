#!/usr/bin/env bash
# Starts the built program under an X server of its own with LPT1 routed by portio.ini to a
# rigctld (hamlib's dummy radio) that the script starts on a free port, presses F1 with a real
# X client, and watches the radio's PTT through the daemon's own protocol: keyed for the
# message, unkeyed only after the last sample reached the sound device, and unkeyed when the
# program is asked to end while keyed.
# Usage: rigctld_e2e.sh <folder of the built talmona and libportio.so>
set -euo pipefail
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/../support/e2e_common.sh"
make_work_folder talmona-rigctld-e2e
need_app_title

start_rigctld
cp "$bin/talmona" "$bin/libportio.so" "$work/"
printf '# the station\nLPT1=rigctld:127.0.0.1:%s\n' "$rigctld_port" > "$work/portio.ini"
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/tone.wav" synth 0.4 sine 440
sox "$work/tone.wav" -t raw "$work/expected.raw"
delay_ms=800
printf 'filepath0=%s\r\nbtnText0=Tone\r\nPTTPort=LPT1\r\nPTTDelay=%s\r\n' \
  "$work/tone.wav" "$delay_ms" > "$work/settings.ini"
write_alsa_file_device
start_ptt_watch

start_private_x_server
ALSA_CONFIG_PATH="$work/asound.conf" QT_QPA_PLATFORM=xcb "$work/talmona" 2> "$work/talmona.log" &
app_pid=$!
wait_for 150 find_window || fail "the main window did not appear"
xdotool windowfocus --sync "$window"
wait_for 20 grep -q "reached through rigctld 127.0.0.1:$rigctld_port" "$work/talmona.log" ||
  fail "the program did not open the rigctld route at start-up"

xdotool key F1
wait_for 100 ptt_changes 3 || fail "F1 did not key and unkey the radio"
keyed_ms=$(check_radio_keyed_around_message "$delay_ms" "$work/expected.raw")
check_played "$work/tone.wav"
echo "F1: radio keyed through rigctld for $keyed_ms ms; unkeyed after the last sample"

# A request to end while keyed: the radio is unkeyed before the program ends.
rm -f "$work/played.raw"
xdotool key F1
wait_for 100 ptt_changes 4 || fail "the second F1 did not key the radio"
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 143 ] || fail "the program ended with status $status after SIGTERM while keyed"
[ "$(ask_ptt "$rigctld_port")" = "0" ] || fail "the radio stayed keyed after SIGTERM"
echo "SIGTERM while keyed: radio unkeyed, exit status $status"
echo "1 passed, 0 failed"
