# Helpers of the end-to-end test scripts, sourced by them. Each script sets $work (its own temp
# folder) before calling any of these.

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/ptt.trace" ] && sed 's/^/  trace: /' "$work/ptt.trace" >&2
  [ -s "$work/talmona.log" ] && tail -n 60 "$work/talmona.log" | sed 's/^/  talmona: /' >&2
  exit 1
}

# Waits up to $1 tenths of a second for the command in the other arguments to succeed.
wait_for() {
  local tries=$1; shift
  for ((i = 0; i < tries; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Starts an X server of the script's own; its pid in $xvfb_pid, DISPLAY set.
start_private_x_server() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2>/dev/null &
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
