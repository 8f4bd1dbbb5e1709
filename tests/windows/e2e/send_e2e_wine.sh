#!/usr/bin/env bash
# The Windows build of the program under Wine, on the simulated port, driven by talmona-send.exe
# through its named pipe as a logger would: play returns once the line has dropped and exits 0,
# a second client's stop ends the first one's message, and without the program the client
# exits 3.
# Usage: send_e2e_wine.sh <talmona.exe> <talmona-send.exe> <PortIO.dll> <PortIO.SYS>
set -euo pipefail
exe=$1 send_exe=$2 dll=$3 driver=$4
source "$(dirname "$0")/../private_wine.sh" wine-send-e2e
need_app_title

system32="$WINEPREFIX/drive_c/windows/system32"
cp "$dll" "$system32/PortIO.dll"
cp "$driver" "$system32/drivers/PortIO.SYS"
mkdir "$work/app"
cp "$exe" "$work/app/talmona.exe"
cp "$send_exe" "$work/app/talmona-send.exe"
send() { "$wine64" "$(winpath "$work/app/talmona-send.exe")" "$@"; }

sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/tone.wav" synth 0.4 sine 440
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/long.wav" synth 8 sine 300
printf 'filepath0=%s\r\nfilepath1=%s\r\nPTTPort=LPT1\r\nPTTDelay=200\r\n' \
  "$(winpath "$work/tone.wav")" "$(winpath "$work/long.wav")" > "$work/app/settings.ini"
write_alsa_file_device

ALSA_CONFIG_PATH="$work/asound.conf" TALMONA_PORTIO_TRACE="$(winpath "$work/ptt.trace")" \
  "$wine64" "$(winpath "$work/app/talmona.exe")" > "$work/talmona.log" 2>&1 &
app_pid=$!
wait_for 300 find_titled "$(exactly "$app_title")" || fail "the main window did not appear"
takes_requests() { send status > "$work/status" 2>&1; }
wait_for 100 takes_requests || fail "talmona-send.exe did not reach the program: $(cat "$work/status")"

send play 1 2> "$work/err" || fail "play 1 exited $?: $(cat "$work/err")"
[ "$(control_writes | wc -l)" -eq 2 ] && [ "$(control_writes | tail -n 1 | cut -d' ' -f2)" = "0xCB" ] ||
  fail "play 1 returned before the line had dropped"
check_keyed_around_message 1 200 > /dev/null
echo "play 1 through the pipe: returned after the line dropped, exit 0"

send play 2 2> "$work/err" &
client=$!
wait_for 150 writes_count 3 || fail "play 2 did not key the line"
send stop > "$work/out" || fail "stop exited $?"
status=0
wait "$client" || status=$?
[ "$(control_writes | tail -n 1 | cut -d' ' -f2)" = "0xCB" ] || fail "stop left the line keyed"
[ "$status" -eq 1 ] || fail "the stopped client exited $status: $(cat "$work/err")"
echo "a second client's stop through the pipe: '$(tr -d '\r' < "$work/out")'; the first exited 1"

xdotool windowfocus --sync "$titled"
xdotool key alt+F4
wait_for 150 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "Alt+F4 did not end the program"
status=0
send status 2> "$work/err" || status=$?
[ "$status" -eq 3 ] || fail "with no program running the client exited $status"
echo "no Talmona: exit 3"
echo "1 passed, 0 failed"
