#!/usr/bin/env bash
# Fuzzes for longer than the gate does, with a new seed each run: bash scripts/fuzz.sh [SECONDS]
# [NAME...] runs each named fuzz target (every one without names) for SECONDS (600 by default)
# in the sanitizer build (scripts/test-sanitizers.sh makes the same; this builds only the fuzz
# targets). The inputs that reach new code are kept in build-sanitize/fuzz-corpus/<name>/, so a
# later run goes on from them; a failing input is kept in build-sanitize/fuzz-findings/. Once
# its fault is fixed, a finding goes into fuzz/corpus/<name>/ under a name that says what it is,
# and the gate replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
bash scripts/install-deps.sh
source scripts/sanitize-common.sh
names=("$@")
[ ${#names[@]} -gt 0 ] || mapfile -t names < <(fuzz_target_names)
for name in "${names[@]}"; do
  [ -d "fuzz/corpus/$name" ] || { echo "no fuzz target $name (no fuzz/corpus/$name/)" >&2; exit 2; }
done
build_sanitized "${names[@]/#/fuzz_}"

mkdir -p "$fuzz_findings"
found=()
for name in "${names[@]}"; do
  grown=$sanitize_build_dir/fuzz-corpus/$name
  mkdir -p "$grown"
  log=$sanitize_build_dir/fuzz-$name.log
  echo "fuzz_$name: $seconds s, log in $log"
  if ! "$sanitize_build_dir/bin/fuzz_$name" "${fuzz_limits[@]}" \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$fuzz_findings/$name-" \
    "$grown" "fuzz/corpus/$name" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    found+=("$name")
  fi
done
if [ ${#found[@]} -gt 0 ]; then
  echo "FAIL: findings of ${found[*]} in $fuzz_findings/; replay one with" \
    "$sanitize_build_dir/bin/fuzz_<name> <file>" >&2
  exit 1
fi
echo "No finding in ${#names[@]} targets, $seconds s each"
