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
# Pointers are among the values the code compares, which steer libFuzzer's mutations: without
# address randomisation two runs from one seed stay alike.
fixed_addresses=()
setarch -R true 2>/dev/null && fixed_addresses=(setarch -R)
# A fixed run has no timer for an input that hangs; the run as a whole has this long.
fixed_run_seconds=900
failed() {
  tail -n 60 "$2" >&2
  echo "FAIL: fuzz_$1 ${*:3}" >&2
  exit 1
}
for name in $(fuzz_target_names); do
  target=$sanitize_build_dir/bin/fuzz_$name
  corpus=fuzz/corpus/$name
  inputs=("$corpus"/*)
  "$target" "${fuzz_limits[@]}" "${inputs[@]}" \
    >"$work/$name-replay.log" 2>&1 ||
    failed "$name" "$work/$name-replay.log" "fails on an input of $corpus/ (named above)"
  mkdir "$work/$name"
  status=0
  timeout "$fixed_run_seconds" "${fixed_addresses[@]}" "$target" \
    "${fuzz_fixed_limits[@]}" -seed="$fuzz_seed" -runs="$fuzz_runs" -print_final_stats=1 \
    -artifact_prefix="$fuzz_findings/$name-" "$work/$name" "$corpus" >"$work/$name.log" 2>&1 ||
    status=$?
  [ "$status" -ne 124 ] || failed "$name" "$work/$name.log" "ran past $fixed_run_seconds s: an" \
    "input hangs; the same run with -timeout=10 keeps it in $fuzz_findings/"
  [ "$status" -eq 0 ] ||
    failed "$name" "$work/$name.log" "found a fault; the input is in $fuzz_findings/"
  coverage=$(sed -n 's/^#[0-9]*[[:space:]]*DONE *cov: \([0-9]*\) ft: \([0-9]*\).*/\1 edges, \2 features/p' \
    "$work/$name.log")
  echo "fuzz_$name: ${#inputs[@]} kept inputs replayed, $fuzz_runs inputs from seed $fuzz_seed" \
    "($coverage), no finding"
done
fuzzed=$(seconds)
echo >&2 "Sanitizer build $((built - started)) s, tests under the sanitizers $((tested - built)) s," \
  "fuzzing $((fuzzed - tested)) s"
