#!/usr/bin/env bash
# The control endpoint of the program running under an X server of its own, with clients that
# send what no well-behaved one would: garbage, an over-long line, a line cut short by a
# half-close, and a request from another user (run as nobody). None of them may key the line.
# Also: a second program opens no endpoint and says so, the endpoint goes when the program ends
# (idle, or keyed when asked to end), and a socket left by a killed program is replaced.
# Usage: control_e2e.sh <folder of the built talmona, libportio.so and control_probe>
set -euo pipefail
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/../support/e2e_common.sh"
make_work_folder talmona-control-e2e
need_app_title

cp "$bin/talmona" "$bin/libportio.so" "$bin/control_probe" "$work/"
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/tone.wav" synth 0.3 sine 440
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/long.wav" synth 20 sine 300
printf 'filepath0=%s\r\nfilepath1=%s\r\nPTTPort=LPT1\r\nPTTDelay=50\r\n' \
  "$work/tone.wav" "$work/long.wav" > "$work/settings.ini"
# A device that plays in real time, so that a long message is still on the air when asked to end.
start_private_pulse
write_alsa_paced_file_device
mkdir -m 0700 "$work/run"
endpoint="$work/run/talmona/control"
start_private_x_server

start_talmona() {
  XDG_RUNTIME_DIR="$work/run" ALSA_CONFIG_PATH="$work/asound.conf" \
    TALMONA_PORTIO_TRACE="$work/ptt.trace" QT_QPA_PLATFORM=xcb "$work/talmona" \
    2>> "$work/talmona.log" &
  app_pid=$!
}
expect_answer() {  # what, expected answer start, probe arguments...
  local what=$1 expected=$2 got
  shift 2
  got=$(probe "$@")
  [[ "$got" == "$expected"* ]] || fail "$what: answered \"$got\", not \"$expected...\""
}

start_talmona
wait_for 150 answers || fail "the program's endpoint does not answer"
[ "$(stat -c %a "$work/run/talmona")" = 700 ] || fail "the endpoint's folder is not 0700"
[ "$(stat -c %a "$endpoint")" = 600 ] || fail "the endpoint is not 0600"

expect_answer "play 1" "ok played message 1" $'play 1\n'
writes_count 2 || fail "play 1 did not key and release the line"
echo "play 1: keyed and released, answered once the line had dropped"

# What is no request: answered, and nothing keyed.
expect_answer "garbage" "error usage: the requests are" $'hello\n'
expect_answer "a slot out of range" "error usage: the message is a number from 1 to 7" $'play 8\n'
expect_answer "an over-long line" "error usage: a request is at most 4096 bytes" \
  "play-file /$(head -c 6000 /dev/zero | tr '\0' a)"$'\nplay 1\n'
expect_answer "a line cut short" "error usage: the request ended before its line did" \
  --half-close "play 1"
sleep 0.3
[ "$(control_writes | wc -l)" -eq 2 ] || fail "a request that was none keyed the line"
echo "garbage, an over-long line and a line cut short by a half-close: error answers, nothing keyed"

# Another user: the folder is opened to it for the test, so that only the peer check stands
# between it and the keyer.
chmod 0711 "$work" "$work/run" "$work/run/talmona"
chmod 0666 "$endpoint"
got=$(setpriv --reuid=nobody --regid=nogroup --clear-groups "$work/control_probe" "$endpoint" \
  $'play 1\n')
[ "$got" = "error usage: only the keyer's own user may make requests" ] ||
  fail "a request of nobody was answered \"$got\""
sleep 0.3
[ "$(control_writes | wc -l)" -eq 2 ] || fail "a request of another user keyed the line"
grep -q "refused a request of uid $(id -u nobody)" "$work/talmona.log" ||
  fail "the log does not say who was refused"
chmod 0700 "$work" "$work/run" "$work/run/talmona"
chmod 0600 "$endpoint"
echo "a request of nobody: refused, nothing keyed, the log says who"

# A second program keeps to itself: no endpoint, one line in its log.
first_pid=$app_pid
XDG_RUNTIME_DIR="$work/run" ALSA_CONFIG_PATH="$work/asound.conf" \
  TALMONA_PORTIO_TRACE="$work/second.trace" QT_QPA_PLATFORM=xcb "$work/talmona" \
  2> "$work/second.log" &
second_pid=$!
wait_for 100 grep -qs "another Talmona takes the requests" "$work/second.log" ||
  { kill "$second_pid"; fail "the second program did not say it takes no requests"; }
[ "$(grep -c "control endpoint" "$work/second.log")" -eq 1 ] ||
  { kill "$second_pid"; fail "the second program said it more than once"; }
kill -TERM "$second_pid"
wait "$second_pid" || true
answers || fail "the first program's endpoint went with the second program"
echo "a second program: no endpoint, said once in its log; the first one still answers"

# The endpoint goes when the program ends: idle, and asked to end while keyed.
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""
[ ! -e "$endpoint" ] || fail "the endpoint is still there after the program ended idle"
start_talmona
wait_for 150 answers || fail "the program's endpoint does not answer after a restart"
probe $'play 2\n' > "$work/long.answer" &
probe_pid=$!
wait_for 100 writes_count 3 || fail "play 2 did not key the line"
kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 143 ] || fail "the program ended with status $status after SIGTERM while keyed"
[ "$(control_writes | tail -n 1 | cut -d' ' -f2)" = "0xCB" ] || fail "the line stayed keyed"
[ ! -e "$endpoint" ] || fail "the endpoint is still there after SIGTERM while keyed"
wait "$probe_pid" || true
echo "the endpoint goes with the program, idle and asked to end while keyed"

# A killed program leaves its socket; the next one replaces it.
start_talmona
wait_for 150 answers || fail "the program's endpoint does not answer"
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
[ -S "$endpoint" ] || fail "the killed program left no socket to replace"
start_talmona
wait_for 150 answers || fail "the socket left by a killed program was not replaced"
grep -q "another Talmona" "$work/talmona.log" && fail "the stale socket was taken for a live one"
echo "a socket left by a killed program: replaced at the next start"
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""
stop_private_pulse
echo "1 passed, 0 failed"
