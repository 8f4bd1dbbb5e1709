#!/usr/bin/env bash
# One press of an F-key sends its message once, wherever the keyboard focus goes meanwhile:
# the built program under an X server of its own, another X client taking the focus while the
# line is keyed (the operator clicking back into the logger), and an error box closed with
# Enter (see check_one_message_a_key).
# Usage: one_key_e2e.sh <folder of the built talmona and libportio.so>
set -euo pipefail
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/../support/e2e_common.sh"
make_work_folder talmona-one-key
need_app_title
other_pid=""
trap '[ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null; remove_work_folder' EXIT

cp "$bin/talmona" "$bin/libportio.so" "$work/"
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/tone.wav" synth 0.4 sine 440
delay_ms=1000
printf 'filepath0=%s\r\nfilepath1=%s\r\nfilepath2=%s\r\nPTTPort=LPT1\r\nPTTDelay=%s\r\n' \
  "$work/tone.wav" "$work/missing.wav" "$work/tone.wav" "$delay_ms" > "$work/settings.ini"
write_alsa_file_device

start_private_x_server
start_other_client
start_traced_program
check_one_message_a_key "$delay_ms" xdotool windowfocus --sync "$window"
check_played "$work/tone.wav"

kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""
echo "1 passed, 0 failed"
