#!/usr/bin/env bash
# Debian's TLF keys and stops a message through the running program: TLF in a pseudo-terminal
# (tlf_pty.py), in SSB mode, with the installed play_vk linked into its contest folder; F1
# plays message 1 to its end, an Escape stops message 2. The program runs under an X server
# and a PulseAudio server of the test's own, on the simulated port.
# Usage: tlf_e2e.sh <folder of the built talmona, talmona-send, play_vk and libportio.so>
set -euo pipefail
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/e2e_common.sh"
make_work_folder talmona-tlf-e2e
command -v tlf > /dev/null || fail "Debian's tlf is not installed (scripts/install-deps.sh)"

cp "$bin/talmona" "$bin/libportio.so" "$bin/talmona-send" "$bin/play_vk" "$work/"
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/cq.wav" synth 0.6 sine 440
sox -n -r 8000 -c 1 -b 16 -e signed-integer "$work/long.wav" synth 6 sine 300
printf 'filepath0=%s\r\nPTTPort=LPT1\r\nPTTDelay=100\r\n' "$work/cq.wav" > "$work/settings.ini"

start_talmona_taking_requests

# The contest folder as the README says: SSB mode, the messages' files and play_vk linked in;
# TLF's keyer port is one that keys nothing (the driver holds it and reads what TLF asks).
contest="$work/contest"
mkdir -p "$contest/rules"
ln -s "$work/play_vk" "$contest/play_vk"
cat > "$contest/rules/vk" <<RULES
CONTEST=vk
LOGFILE=vk.log
CONTEST_MODE
VKM1=$work/cq.wav
VKM2=$work/long.wav
RULES
cat > "$contest/logcfg.in" <<'CFG'
RULES=vk
CALL=DL1ABC
SSBMODE
TIME_OFFSET=0
NETKEYER
NETKEYERPORT=@NETKEYERPORT@
CFG
python3 "$here/tlf_pty.py" "$contest" "$work/ptt.trace" "$work/tlf.screen" > "$work/tlf.out" 2>&1 &
driver=$!
status=0
wait "$driver" || status=$?
cat "$work/tlf.out"
[ "$status" -eq 0 ] || fail "TLF in its terminal: $(tail -n 3 "$work/tlf.out")"
[ "$(control_writes | tail -n 1 | cut -d' ' -f2)" = "0xCB" ] || fail "the line stayed keyed after TLF"
find_titled '^Error$' && fail "TLF's messages showed an error box"
check_keyed_around_message 1 100 > /dev/null
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=""
stop_private_pulse
echo "1 passed, 0 failed"
