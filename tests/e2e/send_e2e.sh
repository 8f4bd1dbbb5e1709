#!/usr/bin/env bash
# Starts the built program under an X server and a PulseAudio server of its own and plays,
# stops and repeats its messages with talmona-send, as a logger does, checking from outside
# what the transmitter got (the simulated port's trace) and in which order: the client returns
# only once the line has dropped, a signal to it stops its message, another client's stop ends
# it, a repeat waits its gap from the end of each message, and without a running program the
# client says so. The times are printed, not judged.
# Usage: send_e2e.sh <folder of the built talmona, talmona-send and libportio.so>
set -euo pipefail
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/../support/e2e_common.sh"
make_work_folder talmona-send-e2e
need_app_title

cp "$bin/talmona" "$bin/libportio.so" "$bin/talmona-send" "$bin/play_vk" "$bin/voice_keyer.sh" "$work/"
send="$work/talmona-send"
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/long.wav" synth 6 sine 300
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/tone.wav" synth 0.4 sine 440
delay_ms=200
printf 'filepath0=%s\r\nfilepath1=%s\r\nPTTPort=LPT1\r\nPTTDelay=%s\r\n' \
  "$work/long.wav" "$work/tone.wav" "$delay_ms" > "$work/settings.ini"

start_talmona_taking_requests

last_write() { control_writes | tail -n 1 | cut -d' ' -f2; }
writes() { control_writes | wc -l; }
# Waits until the line is keyed by a message started after $1 writes.
wait_keyed_after() { wait_for 100 writes_count $(($1 + 1)) || fail "the line was not keyed: $2"; }

# play blocks until the line has dropped, and exits 0.
"$send" play 2 > "$work/out" 2> "$work/err" || fail "play 2 exited $?: $(cat "$work/err")"
[ "$(writes)" -eq 2 ] && [ "$(last_write)" = "0xCB" ] ||
  fail "play 2 returned before the line had dropped ($(writes) writes)"
keyed_ms=$(check_keyed_around_message 1 "$delay_ms")
check_played "$work/tone.wav"
echo "play 2: returned after the line dropped (keyed $keyed_ms ms), exit 0, samples equal the file"

# A signal to the client stops its message as Escape does: the line drops before it exits.
for signal in TERM INT HUP; do
  before=$(writes)
  "$send" play 1 2> "$work/err" &
  client=$!
  wait_keyed_after "$before" "play 1 for SIG$signal"
  sleep 0.3
  signalled_us=$(now_us)
  kill -"$signal" "$client"
  status=0
  wait "$client" || status=$?
  [ "$(writes)" -eq $((before + 2)) ] && [ "$(last_write)" = "0xCB" ] ||
    fail "after SIG$signal the client ended with the line still keyed"
  dropped_ms=$(( ($(modified_us "$work/ptt.trace") - signalled_us) / 1000 ))
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" -eq "$expected" ] || fail "after SIG$signal the client exited $status, not $expected"
  echo "SIG$signal to the client: line dropped about $dropped_ms ms after the signal (file times" \
    "are coarse, a few ms), then exit $status"
done
handed=$(stat -c %s "$work/played.raw")
sox "$work/long.wav" -t raw "$work/long.raw"
[ "$handed" -lt $(($(stat -c %s "$work/long.raw") / 2)) ] ||
  fail "the stopped message played on ($handed bytes reached the device)"
find_titled '^Error$' && fail "a client's stop showed an error box"

# A second client's stop ends the first one's message; the first says it was stopped.
before=$(writes)
"$send" play 1 2> "$work/err" &
client=$!
wait_keyed_after "$before" "play 1 before a stop"
"$send" stop > "$work/out" || fail "stop exited $?"
status=0
wait "$client" || status=$?
[ "$(last_write)" = "0xCB" ] || fail "stop left the line keyed"
[ "$status" -eq 1 ] && grep -q "stopped:" "$work/err" ||
  fail "the stopped client exited $status: $(cat "$work/err")"
echo "a second client's stop: '$(cat "$work/out")'; the first exited 1: $(cat "$work/err")"

# repeat: the gap counts from the message's end, the line down all through it.
gap_s=1
before=$(writes)
"$send" repeat 2 --gap "$gap_s" 2> "$work/err" &
client=$!
wait_for 100 writes_count $((before + 3)) || fail "the repeat did not key its message again"
"$send" status > "$work/status" || fail "status exited $? during a repeat"
"$send" stop > /dev/null
status=0
wait "$client" || status=$?
[ "$(last_write)" = "0xCB" ] || fail "stopping the repeat left the line keyed"
[ "$status" -eq 1 ] || fail "the repeat's client exited $status after the stop"
read -r released _ < <(control_writes | sed -n "$((before + 2))p")
read -r rekeyed value < <(control_writes | sed -n "$((before + 3))p")
[ "$value" = "0xCF" ] || fail "the repeat's second write was $value, not a keying"
gap_ms=$(( (rekeyed - released) / 1000 ))
[ "$gap_ms" -ge $((gap_s * 1000)) ] || fail "the repeat keyed again $gap_ms ms after the release"
echo "repeat 2 --gap $gap_s: keyed again $gap_ms ms after the line dropped; status said: $(cat "$work/status")"

"$send" status > "$work/status" || fail "status exited $?"
grep -q '^idle' "$work/status" || fail "status while idle said: $(cat "$work/status")"

# The loggers' scripts: TLF's play_vk stopped as newer TLF stops it (pkill -SIGTERM -n play_vk:
# the script's pid), and CQRLOG's voice_keyer.sh with its F-key names.
before=$(writes)
"$work/play_vk" "$work/long.wav" 2> "$work/err" &
script=$!
wait_keyed_after "$before" "play_vk"
sleep 0.3
kill -TERM "$script"
status=0
wait "$script" || status=$?
[ "$(writes)" -eq $((before + 2)) ] && [ "$(last_write)" = "0xCB" ] ||
  fail "play_vk ended on SIGTERM with the line still keyed"
[ "$status" -eq 143 ] || fail "play_vk exited $status after SIGTERM: $(cat "$work/err")"
"$work/voice_keyer.sh" F2 || fail "voice_keyer.sh F2 exited $?"
[ "$(writes)" -eq $((before + 4)) ] && [ "$(last_write)" = "0xCB" ] ||
  fail "voice_keyer.sh F2 did not play message 2 and drop the line"
status=0
"$work/voice_keyer.sh" F9 2> /dev/null || status=$?
[ "$status" -eq 2 ] && [ "$(writes)" -eq $((before + 4)) ] || fail "voice_keyer.sh F9 keyed or exited $status"
echo "play_vk: SIGTERM dropped the line before it exited 143; voice_keyer.sh F2 played message 2, F9 nothing"

# Without a running program: exit 3, and the endpoint is gone.
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""
[ ! -e "$XDG_RUNTIME_DIR/talmona/control" ] || fail "the endpoint outlived the program"
status=0
"$send" play 1 2> "$work/err" || status=$?
[ "$status" -eq 3 ] || fail "with no program running the client exited $status: $(cat "$work/err")"
echo "no Talmona: exit 3: $(cat "$work/err")"
stop_private_pulse
echo "1 passed, 0 failed"
