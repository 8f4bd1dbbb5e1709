#!/usr/bin/env bash
# One press of an F-key sends its message once, wherever the keyboard focus goes meanwhile:
# starts the built program under an X server of its own, presses F1 and F3 and gives the focus
# to another X client's window while the line is keyed (the operator clicking back into the
# logger), then presses F2, whose file is missing, and closes the error box with Enter. Each
# press must key and release the line exactly once and show at most one box.
# Usage: one_key_e2e.sh <folder of the built talmona and libportio.so>
set -euo pipefail
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/../support/e2e_common.sh"
make_work_folder talmona-one-key
need_app_title
other_pid=""
stop_other_client() { [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null || true; }
trap 'stop_other_client; remove_work_folder' EXIT

cp "$bin/talmona" "$bin/libportio.so" "$work/"
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/tone.wav" synth 0.4 sine 440
delay_ms=1000
printf 'filepath0=%s\r\nfilepath1=%s\r\nfilepath2=%s\r\nPTTPort=LPT1\r\nPTTDelay=%s\r\n' \
  "$work/tone.wav" "$work/missing.wav" "$work/tone.wav" "$delay_ms" > "$work/settings.ini"
write_alsa_file_device

start_private_x_server
# The other program: any X client with a window that takes the focus.
xmessage -name logger -title Logger -geometry +600+500 'logger' &
other_pid=$!
wait_for 100 find_titled '^Logger$' || fail "the other client's window did not appear"
other=$titled

ALSA_CONFIG_PATH="$work/asound.conf" TALMONA_PORTIO_TRACE="$work/ptt.trace" \
  QT_QPA_PLATFORM=xcb "$work/talmona" 2> "$work/talmona.log" &
app_pid=$!
find_window() { window=$(xdotool search --onlyvisible --name "$(exactly "$app_title")" 2>/dev/null | head -n 1); [ -n "$window" ]; }
wait_for 150 find_window || fail "the main window did not appear"
# No window manager: the focus is given directly.
xdotool windowfocus --sync "$window"

# A second key-up would come right after the release; the wait gives it time to show.
settled_writes() { sleep 1.5; control_writes | wc -l; }

xdotool key F1
wait_for 100 writes_count 1 || fail "F1 did not key the line"
# F3 waits for the message to end, and comes after it with the focus elsewhere.
xdotool key F3
xdotool windowfocus --sync "$other"
wait_for 100 writes_count 4 || fail "F1 and F3 did not key and release the line twice"
writes=$(settled_writes)
[ "$writes" -eq 4 ] ||
  fail "F1 and F3, the focus moved away while keyed, made $writes control writes, not 4"
check_keyed_around_message 1 "$delay_ms" > /dev/null
check_keyed_around_message 3 "$delay_ms" > /dev/null
check_played "$work/tone.wav"
echo "F1 and F3, focus moved to another client while keyed: each keyed and released once"

xdotool windowfocus --sync "$window"
xdotool key F2
wait_for 150 find_titled '^Error$' || fail "F2 with a missing file showed no error box"
xdotool windowfocus --sync "$titled"
xdotool key Return
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^Error$' >/dev/null" ||
  fail "Enter did not close the error box"
wait_for 100 writes_count 6 || fail "F2 did not key and release the line"
writes=$(settled_writes)
[ "$writes" -eq 6 ] ||
  fail "one F2 whose box was closed with Enter made $((writes - 4)) control writes, not 2"
find_titled '^Error$' && fail "one F2 showed a second error box"
check_keyed_around_message 5 "$delay_ms" > /dev/null
echo "F2, error box closed with Enter: keyed and released once, one box"

kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""
echo "1 passed, 0 failed"
