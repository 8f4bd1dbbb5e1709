# Sourced by the scripts that build and run the sanitizer build (scripts/test-sanitizers.sh,
# scripts/fuzz.sh): its folder, the sanitizers' options, how it is configured and the limits every
# fuzz run shares. One place, so that the gate and a long run judge an input alike.

sanitize_build_dir=${TALMONA_SANITIZE_BUILD_DIR:-build-sanitize}
# The sanitizers' options as NAME=value lines, with the suppression files in the folder $1: known
# noise is suppressed by name, in those files (tests/sanitizers/), never by turning a check off.
sanitizer_options() {
  echo "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
  echo "LSAN_OPTIONS=suppressions=$1/lsan.supp:print_suppressions=0"
  echo "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$1/ubsan.supp"
}
while read -r option; do export "$option"; done < <(sanitizer_options "$PWD/tests/sanitizers")
symbolizer=$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer

# A finding: a crash, a sanitizer report, a leak, an input that takes over 10 s, a process over
# 1 GiB or a single allocation over 16 MiB, far beyond what any input of the readers needs.
fuzz_limits=(-timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=16)
# Failing inputs are kept here, named by target, to replay: bin/fuzz_<name> <file>.
fuzz_findings=$sanitize_build_dir/fuzz-findings

# Configures the tree with clang under AddressSanitizer (with its leak checker) and
# UndefinedBehaviorSanitizer, the fuzz targets included, and builds the given targets (all
# without any).
build_sanitized() {
  CC=clang CXX=clang++ cmake -S . -B "$sanitize_build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DTALMONA_SANITIZE=ON -DTALMONA_FUZZ=ON -DTALMONA_BUILD_BENCH=OFF -DTALMONA_DEMO=OFF >/dev/null
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$sanitize_build_dir" -j "$(nproc)" "${targets[@]}"
}

# The fuzz targets by name: those with a seed folder fuzz/corpus/<name>/.
fuzz_target_names() {
  local corpus
  for corpus in fuzz/corpus/*/; do basename "$corpus"; done
}
