#!/usr/bin/env bash
# Runs the built program under an X server and a PulseAudio server of its own, on the
# simulated port, and measures talmona-send against it (send_bench.py): the time from the
# client's start to the PTT bit set beside that of `true`, and from a signal to the client to
# the line dropped. Prints the figures; never fails on a slow machine.
# Usage: send_bench.sh <folder of the built talmona, talmona-send and libportio.so> [RUNS]
set -euo pipefail
bin=$(cd "$1" && pwd)
runs=${2:-9}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/support/e2e_common.sh"
make_work_folder talmona-send-bench

cp "$bin/talmona" "$bin/libportio.so" "$work/"
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/long.wav" synth 5 sine 300
printf 'filepath0=%s\r\nPTTPort=LPT1\r\nPTTDelay=0\r\n' "$work/long.wav" > "$work/settings.ini"
start_talmona_taking_requests
touch "$work/ptt.trace"
python3 "$here/send_bench.py" "$bin/talmona-send" "$work/ptt.trace" "$runs"
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""
stop_private_pulse
