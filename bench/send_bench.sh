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
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
start_private_x_server
start_private_pulse
write_alsa_paced_file_device
ALSA_CONFIG_PATH="$work/asound.conf" TALMONA_PORTIO_TRACE="$work/ptt.trace" \
  QT_QPA_PLATFORM=xcb "$work/talmona" 2> "$work/talmona.log" &
app_pid=$!
wait_for 150 test -S "$XDG_RUNTIME_DIR/talmona/control" || fail "the program opened no control endpoint"
touch "$work/ptt.trace"
python3 "$here/send_bench.py" "$bin/talmona-send" "$work/ptt.trace" "$runs"
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""
stop_private_pulse
