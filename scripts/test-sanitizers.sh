#!/usr/bin/env bash
# Builds the Linux tree under AddressSanitizer (with its leak checker) and
# UndefinedBehaviorSanitizer into build-sanitize/ (or $TALMONA_SANITIZE_BUILD_DIR), runs the unit
# and system tests under them, then the fuzz targets, the same way every run: each replays every
# input of its folder in fuzz/corpus/ (the seeds and the findings kept there), then fuzzes from
# them for $TALMONA_FUZZ_RUNS inputs (100000 by default) with the fixed seed $TALMONA_FUZZ_SEED
# (1). Any finding fails. Open-ended fuzzing, whose findings become seeds, is scripts/fuzz.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_runs=${TALMONA_FUZZ_RUNS:-100000}
fuzz_seed=${TALMONA_FUZZ_SEED:-1}
bash scripts/install-deps.sh
source scripts/sanitize-common.sh

seconds() { date +%s; }
started=$(seconds)
build_sanitized
built=$(seconds)

ctest --test-dir "$sanitize_build_dir" -L 'unit|system' --output-on-failure -j "$(nproc)"
tested=$(seconds)

# The inputs a fixed run finds go to a folder of the run's own; the seeds in the tree stay as
# they are.
mkdir -p "$fuzz_findings"
work=$(mktemp -d "${TMPDIR:-/tmp}/talmona-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A fixed run repeats itself only if the fuzzer sees the same values every run, and among the
# values it compares, which steer its mutations, are addresses (of strings, which the string
# code compares, and of vtables, whose hashes the type check caches). So the run goes without
# address randomisation and without libFuzzer's rereading of its corpus folder each second,
# whose allocations come when the clock says; and in an environment of its own, from a folder
# of its own where the target, its seeds and the suppression files are linked under short
# names, so that the stack is laid out alike whatever the environment and the checkout's path.
fixed_addresses=()
if setarch -R true 2>/dev/null; then
  fixed_addresses=(setarch -R)
elif [ "$(cat /proc/sys/kernel/randomize_va_space 2>/dev/null)" != 0 ]; then
  echo >&2 "NOTE: address randomisation cannot be switched off here (setarch -R is refused," \
    "as a container's default seccomp profile refuses it): the fixed fuzz runs need not repeat" \
    "themselves; allow the personality call or set kernel.randomize_va_space=0"
fi
mapfile -t fixed_environment < <(sanitizer_options sanitizers)
# Nor with the stack of returned frames that catches a use of a frame after its return: with it,
# the addresses of locals, which the string code compares too, differed from run to run late in
# a long run. The tests and the replays keep it.
for i in "${!fixed_environment[@]}"; do
  case ${fixed_environment[i]} in
  ASAN_OPTIONS=*) fixed_environment[i]+=:detect_stack_use_after_return=0 ;;
  esac
done
fixed_environment+=(PATH=/usr/bin:/bin)
[ -z "${symbolizer:-}" ] || fixed_environment+=("ASAN_SYMBOLIZER_PATH=$symbolizer")
# A hang is a finding after 10 s (-timeout); this is for a run stuck past any one input.
fixed_run_seconds=900

failed() {
  tail -n 60 "$2" >&2
  echo "FAIL: fuzz_$1 ${*:3}" >&2
  exit 1
}

# Fuzzes from the corpus of $1 for $fuzz_runs inputs from $fuzz_seed, in the folder $2.
fixed_run() {
  local name=$1 folder=$2
  mkdir -p "$folder/grown"
  ln -s "$(realpath "$sanitize_build_dir/bin/fuzz_$name")" "$folder/fuzz"
  ln -s "$PWD/fuzz/corpus/$name" "$folder/seeds"
  ln -s "$PWD/tests/sanitizers" "$folder/sanitizers"
  (cd "$folder" && timeout "$fixed_run_seconds" env -i "${fixed_environment[@]}" \
    "${fixed_addresses[@]}" ./fuzz "${fuzz_limits[@]}" -reload=0 -seed="$fuzz_seed" \
    -runs="$fuzz_runs" -print_final_stats=1 -artifact_prefix=found- grown seeds >log 2>&1)
}

for name in $(fuzz_target_names); do
  target=$sanitize_build_dir/bin/fuzz_$name
  corpus=fuzz/corpus/$name
  inputs=("$corpus"/*)
  "$target" "${fuzz_limits[@]}" "${inputs[@]}" \
    >"$work/$name-replay.log" 2>&1 ||
    failed "$name" "$work/$name-replay.log" "fails on an input of $corpus/ (named above)"
  status=0
  fixed_run "$name" "$work/$name" || status=$?
  log=$work/$name/log
  for found in "$work/$name"/found-*; do
    if [ -e "$found" ]; then cp "$found" "$fuzz_findings/$name-${found##*/found-}"; fi
  done
  [ "$status" -ne 124 ] || failed "$name" "$log" "ran past $fixed_run_seconds s"
  [ "$status" -eq 0 ] || failed "$name" "$log" "found a fault; the input is in $fuzz_findings/"
  stats=$(sed -n 's/^#[0-9]*[[:space:]]*DONE *\(cov: [0-9]* ft: [0-9]* corp: [^ ]*\).*/\1/p' "$log")
  echo "fuzz_$name: ${#inputs[@]} kept inputs replayed, $fuzz_runs inputs from seed $fuzz_seed" \
    "($stats), no finding"
done
fuzzed=$(seconds)
echo >&2 "Sanitizer build $((built - started)) s, tests under the sanitizers $((tested - built)) s," \
  "fuzzing $((fuzzed - tested)) s"
