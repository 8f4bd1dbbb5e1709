#!/usr/bin/env bash
# Builds the Linux tree with clang under AddressSanitizer (with its leak checker) and
# UndefinedBehaviorSanitizer into build-sanitize/ (or $TALMONA_SANITIZE_BUILD_DIR), runs the unit
# and system tests under them, then runs each fuzz target for $TALMONA_FUZZ_SECONDS seconds
# (20 by default) from its seed corpus. Any finding fails: a sanitizer report, a crash, a leak,
# a hang or an allocation far beyond the input's size.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TALMONA_SANITIZE_BUILD_DIR:-build-sanitize}
fuzz_seconds=${TALMONA_FUZZ_SECONDS:-20}
bash scripts/install-deps.sh

seconds() { date +%s; }
started=$(seconds)
# Known noise is suppressed by name, in these files, never by turning a check off.
suppressions=$PWD/tests/sanitizers
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$suppressions/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$suppressions/ubsan.supp
symbolizer=$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DTALMONA_SANITIZE=ON -DTALMONA_FUZZ=ON -DTALMONA_BUILD_BENCH=OFF -DTALMONA_DEMO=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
built=$(seconds)

ctest --test-dir "$build_dir" -L 'unit|system' --output-on-failure -j "$(nproc)"
tested=$(seconds)

# Each target's new inputs go to a folder of the run's own; the seeds in the tree stay as they
# are. A failing input is kept in $build_dir/fuzz-findings/ to replay: bin/fuzz_<name> <file>.
findings=$build_dir/fuzz-findings
mkdir -p "$findings"
work=$(mktemp -d "${TMPDIR:-/tmp}/talmona-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  mkdir "$work/$name"
  "$build_dir/bin/fuzz_$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=1024 \
    -malloc_limit_mb=16 -print_final_stats=1 -artifact_prefix="$findings/$name-" \
    "$work/$name" "$corpus" 2> "$work/$name.log" || {
    tail -n 60 "$work/$name.log" >&2
    echo "FAIL: fuzz_$name found a fault; the input is in $findings/" >&2
    exit 1
  }
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
  echo "fuzz_$name: $runs inputs in $fuzz_seconds s, no finding"
done
fuzzed=$(seconds)
echo >&2 "Sanitizer build $((built - started)) s, tests under the sanitizers $((tested - built)) s," \
  "fuzzing $((fuzzed - tested)) s"
