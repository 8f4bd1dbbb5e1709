#!/usr/bin/env bash
# The message recorder beside a running keyer, on an X server and a sound server of the test's
# own: a take saved into a slot that had no file names its new file in settings.ini, the
# recorder tells the running keyer to read the settings again, and the keyer then plays the new
# take, keying the line around it, without a restart.
# Usage: recorder_reload_e2e.sh <folder of the built talmona, talmona-recorder, libportio.so and
# control_probe>
set -euo pipefail
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/../support/e2e_common.sh"
make_work_folder talmona-reload-e2e
need_app_title

cp "$bin/talmona" "$bin/talmona-recorder" "$bin/libportio.so" "$bin/control_probe" "$work/"
# Slot 1 without a file: the keyer has nothing to play there until it reads the settings again.
printf 'filepath0=\r\nbtnText0=CQ\r\nPTTPort=LPT1\r\nPTTDelay=20\r\n' > "$work/settings.ini"
start_talmona_taking_requests
endpoint="$XDG_RUNTIME_DIR/talmona/control"
wait_for 150 answers || fail "the program's endpoint does not answer"
pactl load-module module-sine-source source_name=sine frequency=440 rate=48000 > /dev/null

"$work/talmona-recorder" --slot 1 --seconds 0.5 --input sine --no-trim > "$work/take.out" \
  2> "$work/take.err" || fail "the take failed: $(cat "$work/take.err")"
take="$work/messages/slot1.wav"
[ -f "$take" ] || fail "no $take: $(cat "$work/take.out")"
grep -q "^slot 1: settings.ini names the file now$" "$work/take.out" ||
  fail "the recorder did not name the file in settings.ini: $(cat "$work/take.out")"
grep -q "^The running keyer plays the new take\.$" "$work/take.out" ||
  fail "the recorder did not have the keyer read the settings again: $(cat "$work/take.out") $(cat "$work/take.err")"
[ ! -e "$work/ptt.trace" ] || [ "$(control_writes | wc -l)" -eq 0 ] ||
  fail "recording keyed the line"
echo "a take into an empty slot: saved as $take, and the running keyer told to reload"

got=$(probe $'play 1\n')
[ "$got" = "ok played message 1" ] || fail "the keyer answered \"$got\" for the new take"
[ "$(control_writes | awk '{ print $2 }' | tr '\n' ' ')" = "0xCF 0xCB " ] ||
  fail "the line was not keyed once around the new take: $(control_writes | tr '\n' ' ')"
echo "the running keyer plays the new take, keyed once around it"
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""
stop_private_pulse
echo "1 passed, 0 failed"
