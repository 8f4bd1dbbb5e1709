#!/usr/bin/env bash
# talmona-ptt.exe under Wine keys LPT1, routed by the portio.ini beside PortIO.dll to a rigctld
# on this machine (hamlib's dummy radio) or to the simulated port, and is killed from outside
# while keyed: on the host (kill -9 of the Wine process) or from Windows (taskkill /F, which is
# TerminateProcess). The watchdog beside PortIO.dll must drop the line and end; after a normal
# end it must end without touching it. Prints how long after the kill the line was seen down.
# Usage: watchdog_e2e_wine.sh <talmona-ptt.exe> <PortIO.dll> <talmona-ptt-watchdog.exe> <PortIO.SYS>
set -euo pipefail
tool=$1 dll=$2 watchdog=$3 driver=$4
source "$(dirname "$0")/../../support/e2e_common.sh"
source "$(dirname "$0")/../../../cmake/wine-common.sh"

make_work_folder talmona-wine-watchdog
export WINEPREFIX="$work/prefix"
unset DISPLAY WAYLAND_DISPLAY
end_wine() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null || true
  stop_wine_prefix
  remove_work_folder
}
trap end_wine EXIT
make_wine_prefix

system32="$WINEPREFIX/drive_c/windows/system32"
cp "$dll" "$system32/PortIO.dll"
cp "$watchdog" "$system32/talmona-ptt-watchdog.exe"
cp "$driver" "$system32/drivers/PortIO.SYS"
mkdir "$work/app"
cp "$tool" "$work/app/talmona-ptt.exe"
start_rigctld

# A watchdog of this test's prefix still running (another test's Wine has a prefix of its own).
watchdog_runs() {
  local cmdline
  for cmdline in $(grep -las 'talmona-ptt-watchdog' /proc/[0-9]*/cmdline); do
    { tr '\0' '\n' < "${cmdline%/cmdline}/environ"; } 2>/dev/null |
      grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
no_watchdog_runs() { ! watchdog_runs; }

# talmona-ptt.exe keying LPT1 for a minute; its pid (the Wine process's, on the host) in
# $app_pid. With an argument, every port is simulated into that trace file.
start_keying() {  # [trace]
  if [ -n "${1:-}" ]; then
    TALMONA_PORTIO_TRACE="$(winpath "$1")" \
      "$wine64" "$(winpath "$work/app/talmona-ptt.exe")" key LPT1 "${seconds:-60}" \
      >> "$work/talmona.log" 2>&1 &
  else
    "$wine64" "$(winpath "$work/app/talmona-ptt.exe")" key LPT1 "${seconds:-60}" \
      >> "$work/talmona.log" 2>&1 &
  fi
  app_pid=$!
}

# Keyed, or failed at once when the tool has ended before keying.
keyed_by_the_tool() {  # check
  "$1" && return 0
  kill -0 "$app_pid" 2>/dev/null || fail "talmona-ptt.exe ended before it keyed"
  return 1
}
radio_keyed() { [ "$(ask_ptt "$rigctld_port")" = "1" ]; }
radio_unkeyed() { [ "$(ask_ptt "$rigctld_port")" = "0" ]; }
# The simulated port's trace, in a folder whose name the watchdog's command line must quote.
trace="$work/a folder/ptt.trace"
mkdir "$work/a folder"
trace_writes() { awk '$2 == "W" && $3 == "0x037A" { print $1, $4 }' "$trace" 2>/dev/null; }
last_control_write() { trace_writes | tail -n 1 | cut -d' ' -f2; }
trace_keyed() { [ "$(last_control_write)" = "0xCF" ]; }
trace_unkeyed() { [ "$(last_control_write)" = "0xCB" ]; }

kill_hard() {  # host | windows
  if [ "$1" = host ]; then
    kill -KILL "$app_pid"
  else
    "$wine64" taskkill /F /IM talmona-ptt.exe > /dev/null 2>&1
  fi
}

# The milliseconds from a time of $EPOCHREALTIME until the command succeeds, polled as fast as
# it can be asked.
ms_until() {  # since command...
  local started=$1
  shift
  for _ in $(seq 3000); do
    if "$@"; then
      echo $(((${EPOCHREALTIME/./} - ${started/./}) / 1000))
      return 0
    fi
    sleep 0.002
  done
  return 1
}

# route kill: the route's line keyed by the tool, the tool killed, the line down afterwards.
passed=0
for case in "rigctld host" "rigctld windows" "simulated host"; do
  read -r route how <<< "$case"
  if [ "$route" = simulated ]; then
    rm -f "$trace" "$system32/portio.ini"
    start_keying "$trace"
    keyed=trace_keyed unkeyed=trace_unkeyed
  else
    printf '# the station\r\nLPT1=rigctld:127.0.0.1:%s\r\n' "$rigctld_port" > "$system32/portio.ini"
    start_keying
    keyed=radio_keyed unkeyed=radio_unkeyed
  fi
  wait_for 600 keyed_by_the_tool "$keyed" || fail "$route/$how: talmona-ptt.exe did not key LPT1"
  wait_for 100 watchdog_runs || fail "$route/$how: no watchdog was started at the keying"
  killed_at=$EPOCHREALTIME
  kill_hard "$how"
  down_ms=$(ms_until "$killed_at" "$unkeyed") || fail "$route/$how: the line stayed keyed after the kill"
  { wait "$app_pid"; } 2>/dev/null || true
  wait_for 300 no_watchdog_runs || fail "$route/$how: the watchdog did not end"
  "$unkeyed" || fail "$route/$how: the line rose again"
  [ "$how" = windows ] && down_ms="$down_ms ms (taskkill.exe's own start included)" ||
    down_ms="$down_ms ms"
  echo "$route, killed from $how: line down $down_ms after the kill (the watchdog)"
  passed=$((passed + 1))
done

# A normal end: the tool drops the line itself and the watchdog ends without a write.
rm -f "$trace"
seconds=0.3 start_keying "$trace"
wait "$app_pid" || fail "talmona-ptt.exe key LPT1 0.3 exited $?"
trace_unkeyed || fail "the tool's own end left the line keyed"
ended=$(trace_writes | wc -l)
wait_for 300 no_watchdog_runs || fail "the watchdog did not end after a normal end"
[ "$(trace_writes | wc -l)" = "$ended" ] || fail "the watchdog wrote after a normal end"
echo "normal end: the watchdog ended and wrote nothing"
passed=$((passed + 1))
echo "$passed passed, 0 failed"
