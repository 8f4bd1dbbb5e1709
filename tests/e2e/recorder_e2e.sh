#!/usr/bin/env bash
# Runs the built message recorder without its window, as a script would, on a PulseAudio server
# of its own: a sine source, and a null sink whose monitor carries a known file played into it.
# Checks the files it writes (16-bit mono WAV at the input's rate, trimmed to the sound within
# the margin, the peak normalised within 0.1 dB, the previous take kept as .bak), that
# settings.ini changes on the slot's path line alone, and that a path it cannot write, or a full
# disk, loses neither the old file nor settings.ini.
# Usage: recorder_e2e.sh <folder of the built talmona-recorder>
set -euo pipefail
bin=$(cd "$1" && pwd)
source "$(dirname "$0")/../support/e2e_common.sh"
make_work_folder talmona-recorder-e2e
full_disk=""
trap 'if [ -n "$full_disk" ]; then umount "$full_disk" 2>/dev/null || true; fi; remove_work_folder' EXIT

# A copy of the recorder beside a settings file of the test's own.
cp "$bin/talmona-recorder" "$work/"
recorder() { TALMONA_PORTIO_TRACE="$work/ptt.trace" "$work/talmona-recorder" "$@"; }
start_private_pulse
pactl load-module module-sine-source source_name=sine frequency=440 rate=48000 > /dev/null

# settings.ini as the configuration dialog writes it, slot 3 without a file; the values a rewrite
# must keep include a delay with leading zeros, UTF-8, an "=" in a path and blanks in a caption.
write_settings() {  # path of slot 1
  printf 'filepath0=%s\r\nfilepath1=/home/op/r\xc3\xa9ponse=2.wav\r\nfilepath2=\r\nfilepath3=\r\n' "$1"
  printf 'filepath4=\r\nfilepath5=\r\nfilepath6=\r\nbtnText0=CQ\r\nbtnText1= 59 TU \r\n'
  printf 'btnText2=AGN?\r\nbtnText3=Msg 4\r\nbtnText4=\r\nbtnText5=QRX\r\nbtnText6=T\xc3\xa9st\r\n'
  printf 'PTTPort=LPT2\r\nPTTDelay=0250\r\n'
}
write_settings "/home/op/cq.wav" > "$work/settings.ini"
cp "$work/settings.ini" "$work/settings.before"

peak_db() { sox "$1" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }'; }
within() {  # value expected tolerance
  awk -v v="$1" -v e="$2" -v t="$3" 'BEGIN { d = v - e; if (d < 0) d = -d; exit !(d <= t) }'
}

# The sine source, untrimmed: the whole second, in the source's own format, at -1 dBFS.
recorder --slot 3 --seconds 1 --input sine --no-trim > "$work/first.out" 2> "$work/first.err" ||
  fail "the first take failed: $(cat "$work/first.err")"
take="$work/messages/slot3.wav"
[ -f "$take" ] || fail "no $take: $(cat "$work/first.out")"
[ "$(soxi -c "$take")" = 1 ] && [ "$(soxi -r "$take")" = 48000 ] && [ "$(soxi -b "$take")" = 16 ] &&
  [ "$(soxi -e "$take")" = "Signed Integer PCM" ] || fail "the take is not 16-bit PCM mono at 48 kHz: $(soxi "$take")"
[ "$(soxi -s "$take")" = 48000 ] || fail "the take holds $(soxi -s "$take") samples, not a second's"
within "$(peak_db "$take")" -1 0.1 || fail "the take's peak is $(peak_db "$take") dBFS, not -1"
grep -q "^slot 3: wrote $take: 1.000 s at 48000 Hz, peak -1.0 dBFS, trimmed 0 ms" "$work/first.out" ||
  fail "the recorder said: $(cat "$work/first.out")"
# settings.ini names the file on slot 3's line; every other byte is as it was.
write_settings "/home/op/cq.wav" | sed "s|^filepath2=\r|filepath2=$take\r|" > "$work/settings.expected"
cmp -s "$work/settings.expected" "$work/settings.ini" ||
  fail "settings.ini changed otherwise than on slot 3's line: $(diff <(od -c "$work/settings.expected") <(od -c "$work/settings.ini") | head -n 8)"
cp "$take" "$work/first.wav"
cp "$work/settings.ini" "$work/settings.after-first"
echo "sine source: 1 s of 16-bit mono at 48 kHz, peak $(peak_db "$take") dBFS; settings.ini changed on slot 3's line alone"

# A known file on the null sink's monitor: silence, 0.6 s of tone, silence. The take is trimmed to
# the tone and the 50 ms margins, and replaces the first, which is kept as .bak.
# The file is played once the recorder's stream is on the server, so that all of it is recorded
# however long the recorder takes to start.
sox -q -n -r 48000 -c 1 -b 16 "$work/known.wav" synth 0.6 sine 700 gain -12 pad 0.4 1.0
recorder --slot 3 --seconds 5 --input "Monitor of Null Output" > "$work/second.out" 2> "$work/second.err" &
taking=$!
recording() { [ -n "$(pactl list short source-outputs)" ]; }
wait_for 150 recording || fail "the recorder did not start recording: $(cat "$work/second.err")"
paplay -d null "$work/known.wav"
wait "$taking" || fail "the second take failed: $(cat "$work/second.err")"
length=$(soxi -D "$take")
within "$length" 0.7 0.02 || fail "the trimmed take is $length s long, not the tone's 0.6 s and two margins of 50 ms: $(cat "$work/second.out")"
within "$(peak_db "$take")" -1 0.1 || fail "the trimmed take's peak is $(peak_db "$take") dBFS, not -1"
cmp -s "$work/first.wav" "$take.bak" || fail "the previous take is not kept as $take.bak"
cmp -s "$work/settings.after-first" "$work/settings.ini" || fail "the second take changed settings.ini"
grep -q "^slot 3: the previous take is kept as $take.bak$" "$work/second.out" || fail "the recorder said: $(cat "$work/second.out")"
echo "monitor of a known file: trimmed to $length s, peak $(peak_db "$take") dBFS, the first take kept as .bak"

# A path it cannot write: slot 1's file in a folder that is not there. Told why; nothing changes.
write_settings "$work/gone/cq.wav" > "$work/settings.ini"
cp "$work/settings.ini" "$work/settings.before"
if recorder --slot 1 --seconds 0.3 --input sine > "$work/third.out" 2> "$work/third.err"; then
  fail "a take into a missing folder was reported as saved: $(cat "$work/third.out")"
fi
grep -q "cannot write $work/gone/cq.wav: .*No such file or directory" "$work/third.err" ||
  fail "the recorder did not say why: $(cat "$work/third.err")"
cmp -s "$work/settings.before" "$work/settings.ini" || fail "a failed take changed settings.ini"
[ ! -e "$work/gone" ] || fail "a failed take made $work/gone"
echo "a folder that is not there: refused with the reason, settings.ini unchanged"

# A full disk: slot 1's file on a small tmpfs, where a new take does not fit. Needs the right to
# mount, which CI's root has; elsewhere it is left to the unit tests' injected faults.
mkdir "$work/full"
if mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
  full_disk="$work/full"
  head -c 20000 /dev/urandom > "$work/full/cq.wav"
  cp "$work/full/cq.wav" "$work/old.wav"
  write_settings "$work/full/cq.wav" > "$work/settings.ini"
  cp "$work/settings.ini" "$work/settings.before"
  if recorder --slot 1 --seconds 1 --input sine > "$work/fourth.out" 2> "$work/fourth.err"; then
    fail "a take onto a full disk was reported as saved"
  fi
  grep -q "No space left on device" "$work/fourth.err" || fail "the recorder did not say why: $(cat "$work/fourth.err")"
  cmp -s "$work/old.wav" "$work/full/cq.wav" || fail "the full disk lost the slot's old file"
  cmp -s "$work/settings.before" "$work/settings.ini" || fail "the full disk changed settings.ini"
  [ "$(ls -A "$work/full")" = "cq.wav" ] || fail "the full disk was left with: $(ls -A "$work/full")"
  echo "a full disk: refused with the reason, the old file and settings.ini unchanged, nothing left over"
else
  echo "a full disk: not tried here (no right to mount a tmpfs); the unit tests inject it"
fi

# None of it reached the port library: the recorder never keys.
[ ! -e "$work/ptt.trace" ] || fail "the recorder touched the PTT port: $(cat "$work/ptt.trace")"
echo "1 passed, 0 failed"
