#!/usr/bin/env bash
# Starts the built program under an X server of its own, presses F-keys with a real X client,
# and checks from outside the process what the transmitter and the sound device got: the port
# writes of the simulated port's trace, the delay between keying and release, the samples that
# reached ALSA's file device, that a request to end while keyed drops the line, that Escape
# stops a message at once (on a device that plays in real time: a PulseAudio server of its own),
# and that closing the window or SIGTERM during a message ends it, line dropped, with nothing
# typed meanwhile played.
# Usage: keying_e2e.sh <folder of the built talmona and libportio.so> <window_closer>
set -euo pipefail
bin=$(cd "$1" && pwd)
window_closer=$2
source "$(dirname "$0")/../support/e2e_common.sh"
make_work_folder talmona-e2e
need_app_title

# A copy of the program beside a settings file of the test's own: the build's stays untouched.
cp "$bin/talmona" "$bin/libportio.so" "$work/"
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/tone.wav" synth 0.4 sine 440
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/other.wav" synth 0.3 sine 880
delay_ms=1200
printf 'filepath0=%s\r\nbtnText0=Tone\r\nPTTPort=LPT1\r\nPTTDelay=%s\r\n' \
  "$work/tone.wav" "$delay_ms" > "$work/settings.ini"
write_alsa_file_device

start_private_x_server

start_traced_program

# F1: key up, delay, playback, release.
xdotool key F1
wait_for 100 writes_count 2 || fail "F1 did not key and release the line"
keyed_ms=$(check_keyed_around_message 1 "$delay_ms")
check_played "$work/tone.wav"
echo "F1: keyed for $keyed_ms ms around the message; samples equal the file"

# Shift+F1 is ignored: nothing more is written.
xdotool key shift+F1
sleep 0.5
[ "$(control_writes | wc -l)" -eq 2 ] || fail "Shift+F1 keyed the line"

# The configuration dialog from the real menu: a new caption and path for slot 0, saved. Without
# a window manager the windows stand where the program puts them: the main window's client area
# at (382, 230) below its menu bar, the dialog's at (368, 151).
menu_bar_height=$(( $(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, a, "x"); print a[2] }') - 49 ))
xdotool mousemove 400 $((230 + menu_bar_height / 2)) click 1
wait_for 50 find_titled "$(exactly "Configure $app_title")" || fail "Configure did not open the dialog"
dialog=$titled
xdotool mousemove 402 187 click 1          # the description button of slot 0
wait_for 50 find_titled '^Button description$' || fail "the description box did not open"
xdotool windowfocus --sync "$titled"
xdotool key ctrl+a
xdotool type --delay 20 'Other'
xdotool key Return
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^Button description$' >/dev/null" ||
  fail "the description box did not close"
xdotool windowfocus --sync "$dialog"
xdotool mousemove 568 187 click 1          # the path box of slot 0
xdotool key ctrl+a
xdotool type --delay 10 "$work/other.wav"
xdotool mousemove 413 558 click 1          # Save
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^Configure Talmona' >/dev/null" ||
  fail "Save did not hide the dialog"
grep -q $'^btnText0=Other\r$' "$work/settings.ini" || fail "the new caption is not in settings.ini"
grep -q "^filepath0=$work/other.wav"$'\r$' "$work/settings.ini" || fail "the new path is not in settings.ini"
[ "$(wc -l < "$work/settings.ini")" -eq 16 ] || fail "settings.ini does not have sixteen lines"
# The main window took the new path over: F1 now plays the other file.
xdotool windowfocus --sync "$window"
rm -f "$work/played.raw"
xdotool key F1
wait_for 100 writes_count 4 || fail "F1 after the save did not key and release the line"
check_played "$work/other.wav"
echo "Configure: caption and path saved to settings.ini and taken over by the main window"

# A request to end while the line is keyed: the line drops and the program ends at once.
xdotool key F1
wait_for 100 writes_count 5 || fail "the last F1 did not key the line"
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$(control_writes | tail -n 1 | cut -d' ' -f2)" = "0xCB" ] || fail "the line stayed keyed after SIGTERM"
[ "$status" -eq 143 ] || fail "the program ended with status $status after SIGTERM while keyed"
echo "SIGTERM while keyed: line dropped, exit status $status"

# A request to end while idle, with the About box open: the program ends normally.
start_traced_program "the main window did not appear again"
xdotool mousemove 482 $((230 + menu_bar_height / 2)) click 1
wait_for 50 find_titled "$(exactly "About $app_title")" || fail "About did not open its window"
kill -TERM "$app_pid"
wait_for 50 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the program did not end on SIGTERM while idle"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status after SIGTERM while idle"
echo "SIGTERM while idle with the About box open: ended normally"

# Escape half a second into a long message on a device that plays in real time; F2, pressed
# before the Escape, goes with the message, and F3, pressed after it, plays (the file device
# starts its file anew with each stream).
start_private_pulse
write_alsa_paced_file_device
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/long.wav" synth 5 sine 300
stop_delay_ms=200
printf 'filepath0=%s\r\nfilepath1=%s\r\nfilepath2=%s\r\nPTTPort=LPT1\r\nPTTDelay=%s\r\n' \
  "$work/long.wav" "$work/tone.wav" "$work/other.wav" "$stop_delay_ms" > "$work/settings.ini"
rm -f "$work/ptt.trace" "$work/played.raw"
start_traced_program "the main window did not appear for the Escape run"
# Tens of milliseconds, with room for a loaded machine: the sound alone would take seconds.
stop_long_message_with_escape
cmp -s -n "$handed" "$work/long.raw" "$work/played.raw" ||
  fail "the samples played are not the start of the long message"

xdotool key F3
wait_for 100 writes_count 4 || fail "F3 after the Escape did not key and release the line"
check_keyed_around_message 3 "$stop_delay_ms" > /dev/null
check_played "$work/other.wav"
sleep 0.5
[ "$(control_writes | wc -l)" -eq 4 ] || fail "F2, pressed before the Escape, played after all"
echo "F3, pressed after the Escape, played"
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""

# The long message again, F2 typed while it plays, then the end is asked for: by the window
# manager's close (WM_DELETE_WINDOW, as the close box and Alt+F4 send it) or by SIGTERM. The
# line drops, the program ends long before the message would have, and F2 never plays.
end_long_message() {  # how: close or term; the exit status wanted
  rm -f "$work/ptt.trace" "$work/played.raw"
  start_traced_program "the main window did not appear for the $1 run"
  xdotool key F1
  wait_for 100 writes_count 1 || fail "F1 did not key the line before the $1"
  sleep 0.2
  xdotool key F2
  sleep 0.3
  local asked_us
  asked_us=$(now_us)
  if [ "$1" = close ]; then "$window_closer" "$window"; else kill -TERM "$app_pid"; fi
  # The message lasts 5 s: ended within 3 s of the request, it did not wait for its end.
  wait_for 30 bash -c "! kill -0 $app_pid 2>/dev/null" ||
    fail "the program still ran 3 s after the $1 during a message"
  local ended_ms=$(( ($(now_us) - asked_us) / 1000 ))
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq "$2" ] || fail "the program ended with status $status after the $1, not $2"
  [ "$(control_writes | wc -l)" -eq 2 ] || fail "after the $1 the line was written other than keyed once and dropped once"
  [ "$(control_writes | tail -n 1 | cut -d' ' -f2)" = "0xCB" ] || fail "the line stayed keyed after the $1"
  echo "$1 during a message: line dropped, ended with status $status about $ended_ms ms after it" \
    "was asked; F2, typed before it, not played"
}
end_long_message close 0
end_long_message term 143
stop_private_pulse
echo "1 passed, 0 failed"
