#!/usr/bin/env bash
# The program under an X server of its own believes the port library about the PTT line, not
# the control register: with LPT1 routed to a serial adapter that is not plugged in, F1 shows
# the PTT box and plays nothing, and the log has the library's reason; with LPT1 on the
# simulated port and a transmit limit of one second, a long message is stopped at the limit
# with a box, the request that asked for it is answered as failed, and the log says why; and so
# is one that another program unkeys through the same rigctld.
# Usage: line_state_e2e.sh <folder of the built talmona, libportio.so and control_probe>
set -euo pipefail
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/../support/e2e_common.sh"
make_work_folder talmona-line-state
need_app_title

cp "$bin/talmona" "$bin/libportio.so" "$bin/control_probe" "$work/"
[ -x "$bin/talmona-ptt-watchdog" ] && cp "$bin/talmona-ptt-watchdog" "$work/"
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/tone.wav" synth 0.4 sine 440
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/long.wav" synth 20 sine 300
write_alsa_file_device
start_private_x_server

# Waits for the error box, closes it with Enter and waits for it to go.
close_error_box() {  # what-showed-none
  wait_for 100 find_titled '^Error$' || fail "$1"
  xdotool windowfocus --sync "$titled" key Return
  wait_for 50 bash -c "! xdotool search --onlyvisible --name '^Error$' >/dev/null" ||
    fail "Enter did not close the error box"
}
end_program() {
  kill -TERM "$app_pid"
  wait "$app_pid" || true
  app_pid=""
}

no_adapter=/dev/ttyUSB9-talmona-absent
printf 'filepath0=%s\r\nPTTPort=LPT1\r\nPTTDelay=0\r\n' "$work/tone.wav" > "$work/settings.ini"
printf 'LPT1 = serial:%s:RTS\n' "$no_adapter" > "$work/portio.ini"
ALSA_CONFIG_PATH="$work/asound.conf" QT_QPA_PLATFORM=xcb "$work/talmona" 2>> "$work/talmona.log" &
app_pid=$!
wait_for 150 find_window || fail "the main window did not appear"
xdotool windowfocus --sync "$window" key F1
close_error_box "F1 on an adapter that is not plugged in showed no box"
grep -q "keying: the PTT line at 0x037A could not be raised (the port library says it is down: .*$no_adapter" \
  "$work/talmona.log" || fail "the log does not give the library's reason"
[ -s "$work/played.raw" ] && fail "the message played on a line that never keyed"
end_program
echo "An adapter that is not plugged in: the PTT box, nothing played, the reason in the log"

# Played at its real pace, so that the message lasts beyond the limit.
rm -f "$work/played.raw"
start_private_pulse
write_alsa_paced_file_device
printf 'filepath0=%s\r\nPTTPort=LPT1\r\nPTTDelay=0\r\n' "$work/long.wav" > "$work/settings.ini"
printf 'LPT1 = simulated:%s\nLPT1.TransmitLimit = 1\n' "$work/ptt.trace" > "$work/portio.ini"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
endpoint="$XDG_RUNTIME_DIR/talmona/control"
ALSA_CONFIG_PATH="$work/asound.conf" QT_QPA_PLATFORM=xcb "$work/talmona" 2>> "$work/talmona.log" &
app_pid=$!
wait_for 150 answers || fail "the program's endpoint does not answer"
started=$(now_us)
got=$(probe $'play 1\n')
took_ms=$((($(now_us) - started) / 1000))
[[ "$got" == "error failed: the PTT line was lost during message 1"* ]] ||
  fail "a message cut at the transmit limit was answered \"$got\""
[ "$took_ms" -lt 5000 ] || fail "the message cut at 1 s ended only after $took_ms ms"
close_error_box "a message cut at the transmit limit showed no box"
grep -q "keying: the PTT line at 0x037A was lost during the message (the port library says it is down: .*transmit limit" \
  "$work/talmona.log" || fail "the log does not say that the transmit limit cut the message"
[ "$(control_writes | tail -n 1 | cut -d' ' -f2)" = "0xCB" ] || fail "the line was not dropped"
end_program
echo "A transmit limit of 1 s: the message stopped after $took_ms ms, a box, a failed answer"

# Another program on the same rigctld unkeys the radio during the message.
start_rigctld
printf 'LPT1 = rigctld:127.0.0.1:%s\n' "$rigctld_port" > "$work/portio.ini"
ALSA_CONFIG_PATH="$work/asound.conf" QT_QPA_PLATFORM=xcb "$work/talmona" 2>> "$work/talmona.log" &
app_pid=$!
wait_for 150 answers || fail "the program's endpoint does not answer"
probe $'play 1\n' > "$work/play.answer" &
probe_pid=$!
radio_keyed() { [ "$(ask_ptt "$rigctld_port")" = "1" ]; }
wait_for 100 radio_keyed || fail "the message did not key the radio through rigctld"
exec 5<>"/dev/tcp/127.0.0.1/$rigctld_port"
printf 'T 0\n' >&5
read -r -t 2 _ <&5 || true
exec 5<&-
wait_for 50 bash -c "! kill -0 $probe_pid 2>/dev/null" ||
  fail "the message went on after another program had unkeyed the radio"
wait "$probe_pid" || true
[[ "$(cat "$work/play.answer")" == "error failed: the PTT line was lost during message 1"* ]] ||
  fail "a message unkeyed by another program was answered \"$(cat "$work/play.answer")\""
close_error_box "a message unkeyed by another program showed no box"
grep -q "was lost during the message (the port library says it is down: .*another program" \
  "$work/talmona.log" || fail "the log does not say that another program dropped the line"
end_program
stop_rigctld_and_watch
stop_private_pulse
echo "Another program's T 0 on a shared rigctld: the message stopped, a box, a failed answer"
echo "1 passed, 0 failed"
