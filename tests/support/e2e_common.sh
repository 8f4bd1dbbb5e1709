# Helpers of the end-to-end test scripts, sourced by them. Each script sets $work (its own temp
# folder) before calling any of these.

# For a script that starts the program itself: its own temp folder in $work, removed when the
# script ends, together with the program, the X server, the sound server and the rigctld that
# it started ($app_pid, $xvfb_pid, $pulse_pid, $rigctld_pid and its watcher).
make_work_folder() {  # name
  work=$(mktemp -d "/tmp/$1-XXXXXX")
  xvfb_pid=""
  app_pid=""
  pulse_pid=""
  trap remove_work_folder EXIT
}
remove_work_folder() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null || true
  stop_rigctld_and_watch
  rm -rf "$work"
}

# The program's title, from the build's version, which CTest passes in the environment to the
# scripts that look for the program's windows; they call need_app_title first.
app_title="Talmona ${TALMONA_VERSION:-}"
need_app_title() {
  [ -n "${TALMONA_VERSION:-}" ] || fail "TALMONA_VERSION is not set: the build's CTest sets it"
}
# A pattern for xdotool's --name that matches the given window title and nothing else.
exactly() {  # title
  local title=$1
  printf '^%s$' "${title//./\\.}"
}

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/ptt.trace" ] && sed 's/^/  trace: /' "$work/ptt.trace" >&2
  [ -f "$work/ptt.log" ] && sed 's/^/  radio PTT: /' "$work/ptt.log" >&2
  [ -s "$work/talmona.log" ] && tail -n 60 "$work/talmona.log" | sed 's/^/  stderr: /' >&2
  exit 1
}

# Waits up to $1 tenths of a second for the command in the other arguments to succeed.
wait_for() {
  local tries=$1; shift
  for ((i = 0; i < tries; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Starts an X server of the script's own; its pid in $xvfb_pid, DISPLAY set. -noreset: without
# it the server resets when its last client leaves (a program just ended, say), and a program
# started during the reset fails with "could not connect to display".
start_private_x_server() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$work/display" 2>/dev/null &
  xvfb_pid=$!
  wait_for 100 test -s "$work/display" || fail "the X server did not start"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# An ALSA configuration, in $work/asound.conf, whose default device takes any format as fast as
# it is fed and writes the samples it gets to $work/played.raw. ALSA's own configuration is not
# read with it, so it defines the plug converter players open.
write_alsa_file_device() {
  cat > "$work/asound.conf" <<CONF
pcm.plug {
  @args [ SLAVE ]
  @args.SLAVE { type string }
  type plug
  slave.pcm \$SLAVE
}
pcm.!default {
  type file
  slave.pcm { type null }
  file "$work/played.raw"
  format "raw"
}
CONF
}

# A PulseAudio server of the script's own with one null sink, a device that plays in real time
# on a machine without a sound card; its folder $work/pulse, its pid in $pulse_pid, and
# PULSE_SERVER exported for the clients. stop_private_pulse ends it.
start_private_pulse() {
  local dir="$work/pulse"
  mkdir -p "$dir/home" "$dir/run"
  HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" PULSE_RUNTIME_PATH="$dir/run" \
    XDG_CONFIG_HOME="$dir/home/.config" DBUS_SESSION_BUS_ADDRESS= \
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
    --log-target=stderr --load=module-null-sink \
    --load="module-native-protocol-unix socket=$dir/native auth-anonymous=1" 2> "$dir/log" &
  pulse_pid=$!
  export PULSE_SERVER="unix:$dir/native"
  wait_for 150 pactl info >/dev/null 2>&1 || fail "the PulseAudio server did not start: $(tail -n 5 "$dir/log")"
}

stop_private_pulse() {
  [ -n "${pulse_pid:-}" ] && kill "$pulse_pid" 2>/dev/null
  pulse_pid=""
}

# As write_alsa_file_device, but the samples go on to that PulseAudio server, which takes them
# at the pace of playback: what $work/played.raw holds is what the program had handed to the
# device, as it handed it.
write_alsa_paced_file_device() {
  write_alsa_file_device
  sed -i 's/slave.pcm { type null }/slave.pcm { type pulse }/' "$work/asound.conf"
}

# The program in $work (with its settings.ini there) under an X server and a PulseAudio server of
# the script's own, on the simulated port, playing to the paced file device, its control
# endpoint in a runtime folder of the script's own ($XDG_RUNTIME_DIR, exported for the clients);
# returns once it takes requests. Its pid in $app_pid.
start_talmona_taking_requests() {
  export XDG_RUNTIME_DIR="$work/run"
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
  start_private_x_server
  start_private_pulse
  write_alsa_paced_file_device
  ALSA_CONFIG_PATH="$work/asound.conf" TALMONA_PORTIO_TRACE="$work/ptt.trace" \
    QT_QPA_PLATFORM=xcb "$work/talmona" 2>> "$work/talmona.log" &
  app_pid=$!
  wait_for 150 test -S "$XDG_RUNTIME_DIR/talmona/control" ||
    fail "the program opened no control endpoint"
}

# The realtime clock in microseconds, as the modification time of a file: the trace's lines are
# on a clock of their own, but each is written as it happens.
modified_us() { stat -c %.6Y "$1" | tr -d .; }
now_us() { echo "${EPOCHREALTIME/./}"; }

# With slot 0 a long message ($work/long.wav) and slot 1 another, keyed: presses F1, F2 0.2 s
# later while the message plays, and Escape 0.3 s after that. Checks that the Escape drops the
# line, as the release does, that no more samples reach the device after it and that they were
# far fewer than the message's, that no box is shown and that F2 does not play. How long the drop
# took is printed, not judged: on a loaded machine it says more about the scheduler than about
# the program (bench_keying measures it).
# Sets escape_to_drop_ms, handed (the bytes at the device) and xdotool_ms (what an xdotool run
# takes: the figure counts from the start of the one that presses Escape).
stop_long_message_with_escape() {
  xdotool key F1
  wait_for 100 writes_count 1 || fail "F1 did not key the line"
  sleep 0.2
  xdotool key F2
  sleep 0.3
  local started_us escape_us dropped_us whole
  started_us=$(now_us)
  xdotool getmouselocation > /dev/null
  xdotool_ms=$(( ($(now_us) - started_us) / 1000 ))
  escape_us=$(now_us)
  xdotool key Escape
  wait_for 50 writes_count 2 || fail "Escape did not drop the line"
  dropped_us=$(modified_us "$work/ptt.trace")
  [ "$(control_writes | sed -n 2p | cut -d' ' -f2)" = "0xCB" ] || fail "Escape did not clear the PTT bit"
  escape_to_drop_ms=$(( (dropped_us - escape_us) / 1000 ))
  handed=$(stat -c %s "$work/played.raw" 2>/dev/null || echo 0)
  sleep 0.5
  [ "$(stat -c %s "$work/played.raw" 2>/dev/null || echo 0)" -eq "$handed" ] ||
    fail "samples still reached the device after Escape"
  sox "$work/long.wav" -t raw "$work/long.raw"
  whole=$(stat -c %s "$work/long.raw")
  [ "$handed" -gt 0 ] && [ "$handed" -lt $((whole / 2)) ] ||
    fail "the device got $handed bytes of the long message, not a short start of it"
  find_titled '^Error$' && fail "stopping the message showed an error box"
  sleep 0.5
  [ "$(control_writes | wc -l)" -eq 2 ] || fail "F2, pressed before the Escape, keyed the line"
  echo "Escape: line dropped $escape_to_drop_ms ms after xdotool started to press it (an xdotool" \
    "run takes $xdotool_ms ms); $((handed / 2)) of $((whole / 2)) samples had reached the" \
    "device, none after; F2, pressed before it, not played"
}

# Starts the program copied into $work on the script's X server, playing through $work's ALSA
# configuration and keying the simulated port that it traces to $work/ptt.trace; its pid in
# $app_pid. Waits for its main window, in $window, and gives it the keyboard focus, which
# nothing else does without a window manager.
start_traced_program() {  # [what-failed]
  ALSA_CONFIG_PATH="$work/asound.conf" TALMONA_PORTIO_TRACE="$work/ptt.trace" \
    QT_QPA_PLATFORM=xcb "$work/talmona" 2>> "$work/talmona.log" &
  app_pid=$!
  wait_for 150 find_window || fail "${1:-the main window did not appear}"
  xdotool windowfocus --sync "$window"
}
find_window() {
  window=$(xdotool search --onlyvisible --name "$(exactly "$app_title")" 2>/dev/null | head -n 1)
  [ -n "$window" ]
}

# Another X client's window, which takes the focus as the operator's logger does: its pid in
# $other_pid, its window in $other.
start_other_client() {
  xmessage -name logger -title Logger -geometry +600+500 'logger' &
  other_pid=$!
  wait_for 100 find_titled '^Logger$' || fail "the other client's window did not appear"
  other=$titled
}

# One press of an F-key sends its message once wherever the focus goes meanwhile, with slots 0
# and 2 playing, slot 1's file missing and the program's window focused: F1 and F3 pressed and
# the focus given to $other while the line is keyed, then F2 with its error box closed with
# Enter. Each press keys and releases the line once (for at least $1 ms), F2 shows one box. The
# rest of the arguments give the program's window the focus back.
check_one_message_a_key() {  # delay-ms refocus-command...
  local delay_ms=$1 writes
  shift
  # A second key-up would come right after the release; the wait gives it time to show.
  settled_writes() { sleep 1.5; control_writes | wc -l; }
  xdotool key F1
  wait_for 150 writes_count 1 || fail "F1 did not key the line"
  # F3 waits for the message to end, and comes after it with the focus elsewhere.
  xdotool key F3
  xdotool windowfocus --sync "$other"
  wait_for 150 writes_count 4 || fail "F1 and F3 did not key and release the line twice"
  writes=$(settled_writes)
  [ "$writes" -eq 4 ] ||
    fail "F1 and F3, the focus moved away while keyed, made $writes control writes, not 4"
  check_keyed_around_message 1 "$delay_ms" > /dev/null
  check_keyed_around_message 3 "$delay_ms" > /dev/null
  echo "F1 and F3, focus moved to another client while keyed: each keyed and released once"

  "$@"
  xdotool key F2
  wait_for 150 find_titled '^Error$' || fail "F2 with a missing file showed no error box"
  xdotool windowfocus --sync "$titled"
  xdotool key Return
  wait_for 50 bash -c "! xdotool search --onlyvisible --name '^Error$' >/dev/null" ||
    fail "Enter did not close the error box"
  wait_for 150 writes_count 6 || fail "F2 did not key and release the line"
  writes=$(settled_writes)
  [ "$writes" -eq 6 ] ||
    fail "one F2 whose box was closed with Enter made $((writes - 4)) control writes, not 2"
  find_titled '^Error$' && fail "one F2 showed a second error box"
  check_keyed_around_message 5 "$delay_ms" > /dev/null
  echo "F2, error box closed with Enter: keyed and released once, one box"
}

# The writes to LPT1's control register in the simulated port's trace, as "microseconds value".
control_writes() { awk '$2 == "W" && $3 == "0x037A" { print $1, $4 }' "$work/ptt.trace" 2>/dev/null; }
writes_count() { [ "$(control_writes | wc -l)" -ge "$1" ]; }

# The first visible window whose title matches the pattern, in $titled.
find_titled() {
  titled=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
  [ -n "$titled" ]
}

# Checks that the first two control writes from the given one on key and release the line
# around a message, keyed for at least $2 milliseconds; prints how long it was keyed.
check_keyed_around_message() {  # first-write-number delay-ms
  local set_time set_value clear_time clear_value
  read -r set_time set_value < <(control_writes | sed -n "$1p")
  read -r clear_time clear_value < <(control_writes | sed -n "$(($1 + 1))p")
  [ "$set_value" = "0xCF" ] || fail "keying wrote $set_value, not 0xCF"
  [ "$clear_value" = "0xCB" ] || fail "the release wrote $clear_value, not 0xCB"
  local keyed_us=$((clear_time - set_time))
  [ "$keyed_us" -ge $(($2 * 1000)) ] || fail "the line was keyed for ${keyed_us} us, less than the delay"
  echo "$((keyed_us / 1000))"
}

# Checks that the samples that reached the file device are those of the WAV file.
check_played() {  # wav
  sox "$1" -t raw "$work/expected.raw"
  cmp -s "$work/expected.raw" "$work/played.raw" || fail "the samples played differ from $1"
}

# The same, but silence may follow the sound: Wine's sound driver fills its period with silence
# when the sound ends before it, which the timing of a loaded machine decides.
check_played_then_silence() {  # wav
  sox "$1" -t raw "$work/expected.raw"
  local size
  size=$(stat -c %s "$work/expected.raw")
  [ "$(stat -c %s "$work/played.raw")" -ge "$size" ] &&
    cmp -s -n "$size" "$work/expected.raw" "$work/played.raw" ||
    fail "the samples played differ from $1"
  [ -z "$(tail -c +$((size + 1)) "$work/played.raw" | tr -d '\0')" ] ||
    fail "after the samples of $1, the device got more than silence"
}

# Debian's rigctld with its dummy radio on a free loopback port: the port in $rigctld_port, the
# pid in $rigctld_pid. Another port is tried when the daemon cannot bind the one it was given.
ask_ptt() {  # port -> "0" or "1", as the daemon answers "t"
  local answer
  exec 4<>"/dev/tcp/127.0.0.1/$1" || return 1
  printf 't\n' >&4
  read -r -t 1 answer <&4 || true
  exec 4<&-
  echo "$answer"
}
start_rigctld() {
  rigctld_daemon_answers() { [ "$(ask_ptt "$rigctld_port" 2>/dev/null)" = "0" ]; }
  for _ in 1 2 3 4 5; do
    rigctld_port=$((20000 + RANDOM % 30000))
    rigctld -m 1 -P RIG -T 127.0.0.1 -t "$rigctld_port" >/dev/null 2>&1 &
    rigctld_pid=$!
    wait_for 30 rigctld_daemon_answers && return 0
    kill "$rigctld_pid" 2>/dev/null || true
    rigctld_pid=""
  done
  fail "rigctld did not start"
}

# Watches the radio's PTT through one connection to the daemon, in the background: every change
# as a line "milliseconds state bytes-played" in $work/ptt.log; the watcher's pid in $watch_pid.
start_ptt_watch() {
  (
    exec 3<>"/dev/tcp/127.0.0.1/$rigctld_port"
    last=""
    while true; do
      printf 't\n' >&3
      read -r -t 1 state <&3 || continue
      if [ "$state" != "$last" ]; then
        echo "$(($(date +%s%N) / 1000000)) $state $(stat -c %s "$work/played.raw" 2>/dev/null || echo 0)"
        last=$state
      fi
      sleep 0.005
    done
  ) > "$work/ptt.log" &
  watch_pid=$!
  wait_for 50 ptt_changes 1 || fail "the radio's PTT could not be watched"
}
ptt_changes() { [ "$(wc -l < "$work/ptt.log")" -ge "$1" ]; }
stop_rigctld_and_watch() {
  [ -n "${watch_pid:-}" ] && kill "$watch_pid" 2>/dev/null || true
  [ -n "${rigctld_pid:-}" ] && kill "$rigctld_pid" 2>/dev/null || true
}

# Checks the first three PTT changes the watcher saw: idle, keyed for at least $1 milliseconds,
# and unkeyed only once every byte of $2 (the raw samples expected) had reached the sound
# device (silence may follow them under Wine); prints how long the radio was keyed.
check_radio_keyed_around_message() {  # delay-ms expected-raw
  local idle keyed unkeyed keyed_at unkeyed_at played
  read -r _ idle _ < <(sed -n 1p "$work/ptt.log")
  read -r keyed_at keyed _ < <(sed -n 2p "$work/ptt.log")
  read -r unkeyed_at unkeyed played < <(sed -n 3p "$work/ptt.log")
  [ "$idle $keyed $unkeyed" = "0 1 0" ] ||
    fail "the radio's PTT went $(cut -d' ' -f2 "$work/ptt.log" | tr '\n' ' ')"
  [ $((unkeyed_at - keyed_at)) -ge "$1" ] ||
    fail "the radio was keyed for $((unkeyed_at - keyed_at)) ms, less than the delay"
  local expected_bytes
  expected_bytes=$(stat -c %s "$2")
  [ "$played" -ge "$expected_bytes" ] ||
    fail "the radio was unkeyed with $played of $expected_bytes bytes played"
  echo "$((unkeyed_at - keyed_at))"
}

# The control endpoint at $endpoint, through the control_probe copied into $work: sends the bytes
# given and prints the answers. answers: it answers a status with "ok idle".
probe() { "$work/control_probe" "$endpoint" "$@"; }
answers() { [ "$(probe $'status\n' 2>/dev/null | cut -d' ' -f1-2)" = "ok idle" ]; }
