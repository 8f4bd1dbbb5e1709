#!/usr/bin/env bash
# Starts the Windows build of the program under Wine on an X server of its own, presses keys and
# clicks with a real X client, and checks from outside: the driver service the program installs
# and removes again, the simulated port's trace (PTT keyed around the message, for at least the
# delay), the samples that reached Wine's sound output (ALSA's file device), the settings.ini
# that the configuration dialog saves beside the executable, and that Escape stops a message (on
# a device that plays in real time: a PulseAudio server of the test's own behind the file device).
# Usage: keying_e2e_wine.sh <talmona.exe> <PortIO.dll> <PortIO.SYS>
set -euo pipefail
exe=$1 dll=$2 driver=$3
source "$(dirname "$0")/../private_wine.sh" wine-e2e
need_app_title

install_program "$exe" "$dll" "$driver"

sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/tone.wav" synth 0.4 sine 440
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/other.wav" synth 0.3 sine 880
delay_ms=800
printf 'filepath0=%s\r\nbtnText0=Tone\r\nPTTPort=LPT1\r\nPTTDelay=%s\r\n' \
  "$(winpath "$work/tone.wav")" "$delay_ms" > "$work/app/settings.ini"
# Wine plays through ALSA.
write_alsa_file_device

service_exists() { "$wine64" sc query PortIO 2>/dev/null | grep -q SERVICE_NAME; }
service_exists && fail "the prefix already has a PortIO service"

ALSA_CONFIG_PATH="$work/asound.conf" TALMONA_PORTIO_TRACE="$(winpath "$work/ptt.trace")" \
  "$wine64" "$(winpath "$work/app/talmona.exe")" > "$work/talmona.log" 2>&1 &
app_pid=$!

wait_for 300 find_titled "$(exactly "$app_title")" || fail "the main window did not appear"
window=$titled
find_titled '^Error$' && fail "start-up showed an error box"
service_exists || fail "start-up did not install the driver service"

xdotool windowfocus --sync "$window"
xdotool key F1
wait_for 150 writes_count 2 || fail "F1 did not key and release the line"
keyed_ms=$(check_keyed_around_message 1 "$delay_ms")
check_played_then_silence "$work/tone.wav"
echo "F1: keyed for $keyed_ms ms around the message; samples equal the file"

# Configure from the menu bar (just above the client area), then a new caption and path.
read -r mx my < <(client_origin "$window" 352 49)
xdotool mousemove $((mx + 25)) $((my - 10)) click 1
wait_for 50 find_titled "$(exactly "Configure $app_title")" || fail "Configure did not open the dialog"
read -r dx dy < <(client_origin "$titled" 405 423)
xdotool mousemove $((dx + 4 + 30)) $((dy + 4 + 32)) click 1       # description button, slot 0
wait_for 50 find_titled '^Button description$' || fail "the description box did not open"
xdotool type --delay 30 'Other'                                  # its text is selected
xdotool key Return
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^Button description$' >/dev/null" ||
  fail "the description box did not close"
xdotool mousemove $((dx + 4 + 61 + 135)) $((dy + 4 + 32)) click 1  # path box, slot 0
xdotool key End shift+Home
xdotool type --delay 20 "$(winpath "$work/other.wav")"
xdotool mousemove $((dx + 8 + 37)) $((dy + 395 + 12)) click 1      # Save
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^Configure Talmona' >/dev/null" ||
  fail "Save did not hide the dialog"
grep -q $'^btnText0=Other\r$' "$work/app/settings.ini" || fail "the new caption is not in settings.ini"
grep -qF "filepath0=$(winpath "$work/other.wav")"$'\r' "$work/app/settings.ini" ||
  fail "the new path is not in settings.ini"
[ "$(wc -l < "$work/app/settings.ini")" -eq 16 ] || fail "settings.ini does not have sixteen lines"

xdotool windowfocus --sync "$window"
rm -f "$work/played.raw"
xdotool key F1
wait_for 150 writes_count 4 || fail "F1 after the save did not key and release the line"
check_played_then_silence "$work/other.wav"
echo "Configure: caption and path saved to settings.ini beside talmona.exe and taken over"

# Closing the main window ends the program, which puts the machine back as it found it.
xdotool windowfocus --sync "$window"
xdotool key alt+F4
wait_for 150 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "Alt+F4 did not end the program"
service_exists && fail "the driver service the program installed is still there"
[ "$(control_writes | tail -n 1 | cut -d' ' -f2)" = "0xCB" ] || fail "the line was left keyed"
echo "Alt+F4: program ended, driver service stopped and removed"

# Escape half a second into a long message: the line drops and the sound stops; F2, pressed
# before the Escape, goes with the message. Wine is told to play through ALSA, which hands the
# samples through the file device to the PulseAudio server.
start_private_pulse
write_alsa_paced_file_device
"$wine64" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/long.wav" synth 5 sine 300
printf 'filepath0=%s\r\nfilepath1=%s\r\nPTTPort=LPT1\r\nPTTDelay=200\r\n' \
  "$(winpath "$work/long.wav")" "$(winpath "$work/tone.wav")" > "$work/app/settings.ini"
rm -f "$work/ptt.trace" "$work/played.raw"
ALSA_CONFIG_PATH="$work/asound.conf" TALMONA_PORTIO_TRACE="$(winpath "$work/ptt.trace")" \
  "$wine64" "$(winpath "$work/app/talmona.exe")" >> "$work/talmona.log" 2>&1 &
app_pid=$!
wait_for 300 find_titled "$(exactly "$app_title")" || fail "the main window did not appear for the Escape run"
window=$titled
xdotool windowfocus --sync "$window"
# Well before the sound's end, with room for Wine on a loaded machine.
stop_long_message_with_escape

xdotool windowfocus --sync "$window"
xdotool key alt+F4
wait_for 150 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "Alt+F4 did not end the program"
stop_private_pulse
service_exists && fail "the driver service is still there after the Escape run"
echo "1 passed, 0 failed"
