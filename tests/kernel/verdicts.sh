# The kernel test's judge: one line per case from the guest's console and QEMU's trace. Sourced
# by run.sh, which calls judge_all.
#
# The trace is QEMU's record of every write to its parallel port's and its UART's registers,
# with the host's time. QEMU keeps the registers as the driver writes them but models no
# electrical line behind them, so a line's level here is its register bit, and a width is the
# host time between two writes under emulation, many times what hardware takes: printed, never
# asserted.

# ---- What the guest said ----
load_console() {  # console.log
  declare -gA mark_number=() mark_guest_time=()
  local tag number name time console
  console=$(cat "$1")
  while read -r tag number name time; do
    mark_number[$name]=$number
    mark_guest_time[$name]=$time
  done < <(grep '^@mark ' <<< "$console")
  observations=$(grep '^@obs ' <<< "$console" | cut -c6-)
}
said() {  # name: what the guest observed under that name, one line each
  printf '%s\n' "$observations" | sed -n "s/^${1//./\\.} //p"
}
said_status() { said "$1" | sed -n 's/^status=//p' | tail -n 1; }

# ---- QEMU's trace, as ev_time (host microseconds), ev_port (P or S), ev_reg, ev_value ----
load_trace() {  # trace.log
  ev_time=() ev_port=() ev_reg=() ev_value=()
  local time port reg value
  while read -r time port reg value; do
    ev_time+=("$time") ev_port+=("$port") ev_reg+=("$((16#$reg))") ev_value+=("$((16#$value))")
  done < <(sed -nE \
    -e 's/^[0-9]+@([0-9]+)\.([0-9]{6}):parallel_ioport_write write \[[A-Z]+\] addr 0x([0-9a-f]+) val 0x([0-9a-f]+)$/\1\2 P \3 \4/p' \
    -e 's/^[0-9]+@([0-9]+)\.([0-9]{6}):serial_write write addr 0x([0-9a-f]+) val 0x([0-9a-f]+)$/\1\2 S \3 \4/p' \
    "$1")
}
# Each mark's host time: the write of its number to the UART's scratch register (7), the first
# such write after the mark before it (the driver's probe wrote that register at boot).
place_marks() {
  declare -gA mark_time=()
  local -a by_number=()
  local name number i=0
  for name in "${!mark_number[@]}"; do by_number[${mark_number[$name]}]=$name; done
  for number in "${!by_number[@]}"; do
    while [ "$i" -lt "${#ev_time[@]}" ]; do
      i=$((i + 1))
      [ "${ev_port[i - 1]}${ev_reg[i - 1]}" = S7 ] && [ "${ev_value[i - 1]}" -eq "$number" ] &&
        { mark_time[${by_number[$number]}]=${ev_time[i - 1]}; break; }
    done
  done
}
# The writes to one register between two marks, as "time value" lines.
writes() {  # port reg from-mark to-mark
  local from=${mark_time[$3]:-} to=${mark_time[$4]:-} i
  [ -n "$from" ] && [ -n "$to" ] || return 0
  for i in "${!ev_time[@]}"; do
    [ "${ev_port[i]}" = "$1" ] && [ "${ev_reg[i]}" -eq "$2" ] || continue
    [ "${ev_time[i]}" -gt "$from" ] && [ "${ev_time[i]}" -lt "$to" ] && echo "${ev_time[i]} ${ev_value[i]}"
  done
  return 0
}
# A register's value at a mark: its last write before it, -1 if none.
value_at() {  # port reg mark
  local at=${mark_time[$3]:-0} i value=-1
  for i in "${!ev_time[@]}"; do
    [ "${ev_time[i]}" -lt "$at" ] || break
    [ "${ev_port[i]}" = "$1" ] && [ "${ev_reg[i]}" -eq "$2" ] && value=${ev_value[i]}
  done
  echo "$value"
}
# The levels a line took between two marks, each change once, as level_path ("HLHL"), with the
# host time and the register's value at each change in level_times and level_values.
levels() {  # port reg bit from-mark to-mark
  level_path="" level_times=() level_values=()
  local time value level last=""
  while read -r time value; do
    if [ $((value & $3)) -ne 0 ]; then level=H; else level=L; fi
    [ "$level" = "$last" ] && continue
    level_path+=$level level_times+=("$time") level_values+=("$value") last=$level
  done < <(writes "$1" "$2" "$4" "$5")
}

# ---- The CM108's reports, as the gadget read them, with the guest's monotonic time ----
# The last report read before a mark, as its four bytes; empty if none.
report_at() {  # mark
  local at=${mark_guest_time[$1]:-0}
  said cm108.reports | awk -v at="$at" '$1 < at {last = $2 " " $3 " " $4 " " $5} END {print last}'
}
reports_between() {  # from-mark to-mark
  said cm108.reports | awk -v from="${mark_guest_time[$1]:-0}" -v to="${mark_guest_time[$2]:-0}" \
    '$1 > from && $1 < to {print $2, $3, $4, $5}'
}
gpio3_high() { set -- $1; [ $# -eq 4 ] && [ $((0x$2 & 4)) -ne 0 ]; }

# ---- The death cases' table ----
load_table() {  # after-death.table
  row_route=() row_signal=() row_expected=() row_why=()
  local route signal expected why
  while read -r route signal expected why; do
    case $route in "" | "#"*) continue ;; esac
    row_route+=("$route") row_signal+=("$signal") row_expected+=("$expected") row_why+=("$why")
  done < "$1"
}
signals_of() {  # route
  local i
  for i in "${!row_route[@]}"; do [ "${row_route[i]}" = "$1" ] && echo "${row_signal[i]}"; done
  return 0
}

# ---- Verdicts ----
passed=0 failed=0 known=0 problems=""
verdict() {  # PASS|FAIL|KNOWN-FAULT case text
  printf '%-11s %-18s %s\n' "$1" "$2" "$3"
  case $1 in
    PASS) passed=$((passed + 1)) ;;
    KNOWN-FAULT) known=$((known + 1)) ;;
    *) failed=$((failed + 1)) ;;
  esac
}
# Each case collects what is wrong in $problems (empty: it passed) and then says its line.
problem() { problems+="${problems:+; }$*"; }
check() {  # case text-if-passed
  if [ -z "$problems" ]; then verdict PASS "$1" "$2"; else verdict FAIL "$1" "$problems"; fi
  problems=""
}
hex() { if [ "$1" -ge 0 ]; then printf '0x%02X' "$1"; else printf 'never written'; fi; }
hex_list() {
  local value text=""
  for value in "$@"; do text+="$(hex "$value") "; done
  echo "${text% }"
}
list_ms() {  # microseconds...
  local width text=""
  for width in "$@"; do text+="$((width / 1000)).$(((width % 1000) / 100)), "; done
  echo "${text%, } ms"
}
status_is() {  # name status
  [ "$(said_status "$1")" = "$2" ] || problem "$1: status $(said_status "$1"), not $2"
}

# ---- The parallel port: its control register (base + 2), whose value 4 is pin 16 ----
control=2
pin16=4
# The kernel writes 0x0C at a probe and at every claim; a claim also sets the interrupt enable
# (0x10) of a port that has an IRQ, as QEMU's has (IRQ 7).
is_kernels_0x0c() { [ "$1" -ge 0 ] && [ $(($1 & 0x2F)) -eq 12 ]; }

# One run of talmona-ptt claiming the port and keying it: the claim raises pin 16, and the tool
# drops it before it keys.
judge_claim() {  # name from-mark to-mark
  levels P $control $pin16 "$2" "$3"
  if [ "${level_path:0:3}" != HLH ]; then
    problem "$1: pin 16 went '$level_path' ($(hex_list "${level_values[@]}")), not high at the" \
      "claim, dropped, then keyed (HLH)"
  elif ! is_kernels_0x0c "${level_values[0]}"; then
    problem "$1: the claim wrote $(hex "${level_values[0]}"), not the kernel's 0x0C"
  else
    claim_values+="$(hex "${level_values[0]}") "
    claim_widths+=("$((level_times[1] - level_times[0]))")
  fi
}

judge_parallel() {
  local value signal
  value=$(value_at P $control ppdev.probe.end)
  is_kernels_0x0c "$value" || problem "the control register was $(hex "$value") after the probe"
  said ppdev.probe | grep -q '^line high' || problem "read inside: $(said ppdev.probe)"
  check ppdev.probe "parport_pc leaves the control register at 0x0C after probing: pin 16 high"

  claim_values="" claim_widths=()
  judge_claim ppdev.key ppdev.key.start ppdev.key.end
  for signal in $(signals_of parallel); do
    judge_claim "death.parallel.$signal" "death.parallel.$signal.start" \
      "death.parallel.$signal.keyed"
  done
  check ppdev.claim "each of ${#claim_widths[@]} claims wrote ${claim_values% } (pin 16 high); talmona-ptt dropped it after $(list_ms "${claim_widths[@]}")"

  levels P $control $pin16 ppdev.key.start ppdev.key.end
  [ "$level_path" = HLHL ] ||
    problem "pin 16 went '$level_path', not high at the claim, dropped, keyed, dropped (HLHL)"
  status_is ppdev.key 0
  check ppdev.key "key LPT1 0.3: keyed after the claim's drop, dropped at the end, status 0"

  [ -z "$(writes P $control ppdev.busy.start ppdev.busy.end)" ] ||
    problem "it wrote the control register:" $(writes P $control ppdev.busy.start ppdev.busy.end)
  said ppdev.busy.out | grep -q '^LPT1 (0x378): busy: ' ||
    problem "it did not say LPT1 is busy: $(said ppdev.busy.out | head -n 1)"
  status_is ppdev.busy 1
  check ppdev.busy "a second talmona-ptt while one keys: LPT1 busy, status 1, the port untouched"

  said raw.empty.out | grep -q '^LPT2 (0x278): absent: .*no parallel port answers at 0x0278' ||
    problem "LPT2 did not read as absent: $(said raw.empty.out | head -n 1)"
  ! said raw.empty.out | grep -q 'keyed' || problem "it said LPT2 keyed: $(said raw.empty.out)"
  status_is raw.empty 1
  check raw.empty "as root with no port at 0x278: LPT2 absent (reads 0xFF, keeps no write), status 1"
}

# ---- The UART: its modem control register (base + 4), RTS value 2, DTR value 1 ----
mcr=4
rts=2
dtr=1
line_name() { if [ "$1" -eq $rts ]; then echo RTS; else echo DTR; fi; }
high_or_low() { if [ "$1" -ne 0 ]; then echo high; else echo low; fi; }

# One run of talmona-ptt on the UART: the kernel raises RTS and DTR at the open, the route
# lowers its PTT line, keys it with the other line as the route holds it, and (when the run
# ends by itself) drops it.
judge_serial_run() {  # name from-mark to-mark ptt-bit other-bit other-held(0|1) want
  local ptt=$4 other=$5 held=$6 want=$7
  levels S $mcr "$ptt" "$2" "$3"
  # The driver's start-up writes the register once with both lines low before it raises them.
  if [ "${level_path:0:1}" = L ]; then
    level_path=${level_path:1} level_times=("${level_times[@]:1}")
    level_values=("${level_values[@]:1}")
  fi
  if [ "${level_path:0:${#want}}" != "$want" ]; then
    problem "$1: $(line_name "$ptt") went '$level_path' ($(hex_list "${level_values[@]}")), not $want"
    return
  fi
  [ $((level_values[0] & 3)) -eq 3 ] ||
    problem "$1: the open wrote $(hex "${level_values[0]}"), not RTS and DTR raised"
  [ $((level_values[2] & other ? 1 : 0)) -eq "$held" ] ||
    problem "$1: keyed as $(hex "${level_values[2]}"), $(line_name "$other") not held $(high_or_low "$held")"
  open_widths+=("$((level_times[1] - level_times[0]))")
}

judge_serial() {
  local signal value
  open_widths=()
  # H: raised at the open, L: lowered by the route, H: keyed, L: dropped.
  judge_serial_run serial.rts serial.rts.start serial.rts.end $rts $dtr 0 HLHL
  status_is serial.rts 0
  check serial.rts "PTT on RTS: keyed with DTR held low, dropped at the end, status 0"
  judge_serial_run serial.dtr serial.dtr.start serial.dtr.end $dtr $rts 0 HLHL
  status_is serial.dtr 0
  check serial.dtr "PTT on DTR: keyed with RTS held low, dropped at the end, status 0"
  for signal in $(signals_of serial); do
    judge_serial_run "death.serial.$signal" "death.serial.$signal.start" \
      "death.serial.$signal.keyed" $dtr $rts 1 HLH
  done
  check serial.held "PTT on DTR+RTS: DTR keyed with RTS held high, in each of the death cases' runs"
  check serial.open "the kernel raised RTS and DTR at each of ${#open_widths[@]} opens; the route lowered its PTT line after $(list_ms "${open_widths[@]}")"

  # HUPCL: RTS, which the route holds high, is low after the last close even when the process
  # was killed and dropped nothing itself: the kernel dropped it.
  for signal in $(signals_of serial); do
    value=$(value_at S $mcr "death.serial.$signal.settled")
    [ "$value" -ge 0 ] && [ $((value & 3)) -eq 0 ] ||
      problem "after SIG$signal the register is $(hex "$value")"
  done
  check serial.hupcl "RTS (held high) and DTR low after the last close, whatever ended the process"

  said serial.exclusive | grep -q '^refused: .*(EBUSY)$' ||
    problem "a second non-root opener: '$(said serial.exclusive)'"
  [ -z "$(writes S $mcr serial.exclusive.start serial.exclusive.end)" ] ||
    problem "the lines changed while it tried"
  check serial.exclusive "a second opener while keyed (not root, in dialout): EBUSY, from TIOCEXCL"
}

# ---- The CM108: its output report as the gadget received it: 00, GPIO data, direction, 00 ----
judge_cm108() {
  local found signal report
  found=$(said cm108.found)
  [[ $found =~ ^node=(/dev/hidraw[0-9]+)\ driver=hid-generic$ ]] ||
    problem "no hidraw device of vendor 0d8c, product 000c, bound by hid-generic: $found"
  said death.cm108.TERM.out | grep -q "^LPT1 (0x378): cm108 ${BASH_REMATCH[1]:-/dev/hidraw}" ||
    problem "talmona-ptt did not reach it: $(said death.cm108.TERM.out | head -n 1)"
  check cm108.found "the hidraw device of vendor 0d8c, product 000c (${BASH_REMATCH[1]:-none}, hid-generic) found and reached"
  local port
  port=$(said cm108.usb | sed -n 's/^port=//p')
  said cm108.usb.out | grep -q "^LPT1 (0x378): cm108 usb-$port, PTT on GPIO 3" ||
    problem "named usb-$port it was not reached: $(said cm108.usb.out | head -n 1)"
  status_is cm108.usb 0
  check cm108.usb "named by its USB port (cm108:usb-$port): reached, keyed and dropped, status 0"
  [ -n "$(said cm108.reports)" ] || { problem "the gadget read no report"; check cm108.report ""; return; }

  # hidraw takes a report-ID byte first and strips it (the CM108 numbers no reports), so the
  # device gets four bytes; had the route left it out, its GPIO byte would come first.
  while read -r report; do
    [[ $report =~ ^00\ 0[04]\ 04\ 00$ ]] || problem "a report of '$report'"
  done < <(said cm108.reports | cut -d' ' -f2-)
  check cm108.report "four bytes, as received: 00 00 04 00 (GPIO 3 an output, low), 00 04 04 00 (high)"

  for signal in $(signals_of cm108); do
    report=$(reports_between "death.cm108.$signal.start" "death.cm108.$signal.keyed" | head -n 1)
    ! gpio3_high "$report" && [ -n "$report" ] ||
      problem "death.cm108.$signal: the first report after the open was '$report'"
  done
  check cm108.open "GPIO 3 written low at each open"
  for signal in $(signals_of cm108); do
    gpio3_high "$(report_at "death.cm108.$signal.keyed")" ||
      problem "death.cm108.$signal: '$(report_at "death.cm108.$signal.keyed")' while keyed"
  done
  check cm108.key "GPIO 3 high while keyed"
}

# ---- Each route after the death of its keying process, against the table ----
# Whether the route's line is keyed at a mark (the registers from the trace, the CM108 from the
# gadget's reports), and how it stands, in line_text.
line_at() {  # route mark
  local value report
  case $1 in
    parallel)
      value=$(value_at P $control "$2")
      line_text="pin 16 $(high_or_low $((value & pin16))) (control $(hex "$value"))"
      [ $((value & pin16)) -ne 0 ] ;;
    serial)
      value=$(value_at S $mcr "$2")
      line_text="DTR $(high_or_low $((value & dtr))), RTS $(high_or_low $((value & rts)))"
      [ $((value & 3)) -ne 0 ] ;;
    cm108)
      report=$(report_at "$2")
      line_text="GPIO 3 $(gpio3_high "$report" && echo high || echo low) (report $report)"
      gpio3_high "$report" ;;
  esac
}
# The guest's own read of the register after the death must be what the trace says it was.
read_inside_agrees() {  # route name
  local inside value
  inside=$(said "$2" | sed -n 's/^line //p')
  case $1 in
    parallel)
      value=$(value_at P $control "$2.settled")
      [ "${inside%% *}" = "$(high_or_low $((value & pin16)))" ] ;;
    serial)
      value=$(value_at S $mcr "$2.settled")
      [ "${inside% mcr=*}" = "rts=$((value >> 1 & 1)) dtr=$((value & 1))" ] ;;
  esac || problem "read inside: $inside; the trace: $(hex "$value")"
}

# How long after the signal the route's line went down, as a figure ("" when it did not): the
# first write of the register with the line clear (host time), or the CM108's first low report
# (guest time).
drop_time() {  # route name
  local time value
  case $1 in
    parallel | serial)
      local port=P reg=$control bit=$pin16
      [ "$1" = serial ] && port=S reg=$mcr bit=$dtr
      while read -r time value; do
        [ $((value & bit)) -eq 0 ] && { list_ms "$((time - mark_time[$2.signal]))"; return; }
      done < <(writes $port $reg "$2.signal" "$2.settled")
      ;;
    cm108)
      # The reports take only 00 and 04 as their GPIO byte (cm108.report checks it).
      said cm108.reports | awk -v from="${mark_guest_time[$2.signal]:-0}" \
        -v to="${mark_guest_time[$2.settled]:-0}" '$1 > from && $1 < to && $3 == "00" {
          printf "%d.%d ms\n", ($1 - from) / 1000, (($1 - from) % 1000) / 100; exit }'
      ;;
  esac
}

# A line that rose again after it dropped, before every watchdog had ended: a reopening that
# pulsed it. Parallel and serial from the trace, the CM108 from its reports.
rose_again() {  # route name
  case $1 in
    parallel) levels P $control $pin16 "$2.signal" "$2.settled" ;;
    serial) levels S $mcr $dtr "$2.signal" "$2.settled" ;;
    cm108)
      level_path=$(reports_between "$2.signal" "$2.settled" |
        awk '{ l = ($2 == "00") ? "L" : "H"; if (l != last) printf "%s", l; last = l }')
      ;;
  esac
  [[ $level_path == *L*H* ]]
}

judge_deaths() {
  local i route signal name label after
  for i in "${!row_route[@]}"; do
    route=${row_route[i]} signal=${row_signal[i]}
    name=death.$route.$signal label=$route.SIG$signal
    line_at "$route" "$name.keyed" || problem "not keyed before the signal: $line_text"
    status_is "$name" "$((128 + $(kill -l "$signal")))"
    read_inside_agrees "$route" "$name"
    ! rose_again "$route" "$name" || problem "the line rose again after the death: $level_path"
    [ -z "$(said "$name" | grep watchdog-still-running)" ] ||
      problem "a watchdog still ran 10 s after the death"
    if line_at "$route" "$name.settled"; then
      if [ "${row_expected[i]}" = stays-keyed ] && [ -z "$problems" ]; then
        verdict KNOWN-FAULT "$label" "stays keyed: $line_text; ${row_why[i]}"
        continue
      fi
      [ "${row_expected[i]}" = stays-keyed ] || problem "stays keyed: $line_text"
    elif [ "${row_expected[i]}" = stays-keyed ]; then
      problem "dropped now ($line_text), but after-death.table says stays-keyed: the fault is" \
        "mended, so change the row to dropped"
    fi
    after=$(drop_time "$route" "$name")
    check "$label" "dropped${after:+ $after after the signal}: $line_text; ${row_why[i]}"
  done
}

judge_all() {  # console.log trace.log after-death.table
  load_console "$1"
  load_trace "$2"
  load_table "$3"
  place_marks
  judge_parallel
  judge_serial
  judge_cm108
  judge_deaths
  echo "$passed passed, $failed failed, $known known faults"
  [ "$failed" -eq 0 ]
}
