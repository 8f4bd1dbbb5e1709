#!/usr/bin/env bash
# keyer.ini's Output, on a PulseAudio server of the test's own with two null sinks ("null" for
# the radio, "speakers" beside it), the program under an X server of its own: a message for a
# sink that is not there is refused before keying, with a box; one for a sink that is there
# plays on it, and the server cannot move it elsewhere. The settings are read again through the
# control endpoint's reload.
# Usage: radio_output_e2e.sh <folder of the built talmona, libportio.so and control_probe>
set -euo pipefail
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/../support/e2e_common.sh"
make_work_folder talmona-output-e2e
need_app_title

cp "$bin/talmona" "$bin/libportio.so" "$bin/control_probe" "$work/"
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/long.wav" synth 20 sine 300
printf 'filepath0=%s\r\nPTTPort=LPT1\r\nPTTDelay=50\r\n' "$work/long.wav" > "$work/settings.ini"
printf 'Output=gone\r\n' > "$work/keyer.ini"
start_private_pulse
pactl load-module module-null-sink sink_name=speakers > /dev/null
mkdir -m 0700 "$work/run"
endpoint="$work/run/talmona/control"
start_private_x_server
XDG_RUNTIME_DIR="$work/run" TALMONA_PORTIO_TRACE="$work/ptt.trace" QT_QPA_PLATFORM=xcb \
  "$work/talmona" 2> "$work/talmona.log" &
app_pid=$!
wait_for 150 answers || fail "the program's endpoint does not answer"

got=$(probe $'play 1\n')
[[ "$got" == "error failed: message 1 could not be played"* ]] ||
  fail "a message for a missing sink was answered \"$got\""
wait_for 50 find_titled '^Error$' || fail "no box said that the radio's output is not there"
grep -q "the radio's sound output \"gone\" is not there (the sound server has no sink" \
  "$work/talmona.log" || fail "the log does not say why the message was refused"
[ "$(control_writes | wc -l)" -eq 0 ] || fail "a message for a missing sink keyed the line"
xdotool windowfocus --sync "$titled" key Return
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^Error$' >/dev/null" ||
  fail "the box did not close"
echo "Output names a missing sink: refused before keying, with a box and the reason in the log"

printf 'Output=null\r\n' > "$work/keyer.ini"
[ "$(probe $'reload\n')" = "ok reloaded" ] || fail "reload was not answered ok"
probe $'play 1\n' > "$work/play.answer" &
probe_pid=$!
wait_for 100 writes_count 1 || fail "a message for the sink that is there did not key the line"
stream_of_talmona() {
  stream=$(pactl list sink-inputs | awk '/^Sink Input #/ { id = substr($3, 2) }
    /application.name = "Talmona"/ { print id }' | head -n 1)
  [ -n "$stream" ]
}
wait_for 50 stream_of_talmona || fail "the message has no stream on the sound server"
sink_of() { pactl list short sink-inputs | awk -v id="$1" '$1 == id { print $2 }'; }
null_index=$(pactl list short sinks | awk '$2 == "null" { print $1 }')
[ "$(sink_of "$stream")" = "$null_index" ] || fail "the message does not play on the sink null"
pactl move-sink-input "$stream" speakers 2> /dev/null && fail "the server moved the message"
[ "$(sink_of "$stream")" = "$null_index" ] || fail "the message left the sink null"
[ "$(probe $'stop\n')" = "ok stopped" ] || fail "stop was not answered ok stopped"
wait "$probe_pid" || true
[[ "$(cat "$work/play.answer")" == "error stopped:"* ]] || fail "the stopped play was answered otherwise"
writes_count 2 || fail "the line was not dropped"
echo "Output names a sink that is there: the message plays on it and cannot be moved"
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""
stop_private_pulse
echo "1 passed, 0 failed"
