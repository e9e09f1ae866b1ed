#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs each
# for a bounded time over its corpus (seeded by the target's seed writer, kept in the build directory).
# Usage: tools/fuzz.sh [SECONDS_PER_TARGET]   (default: QS_FUZZ_SECONDS, else 10)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

BUILD_DIR="${QS_FUZZ_BUILD_DIR:-$QS_ROOT/build/fuzz}"
SECONDS_PER_TARGET="${1:-${QS_FUZZ_SECONDS:-10}}"

# Optimised as libFuzzer advises (-O1, line tables for the reports): the coverage it needs does not need -O2.
qs_setup "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DQS_FUZZ=ON -DQS_SANITIZE=ON -DQS_BUILD_TESTS=OFF -DQS_BUILD_BENCHMARKS=OFF "${QS_TREE_OPTIONS[@]}" >/dev/null
qs_build_reported "$BUILD_DIR" --target QSFuzzTargets

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
for target in "$BUILD_DIR"/fuzz/*Fuzz; do
  name="$(basename "$target")"
  corpus="$BUILD_DIR/corpus/$name"
  mkdir -p "$corpus"
  if [ -x "${target}Seeds" ]; then
    "${target}Seeds" "$corpus"
  fi
  log="$BUILD_DIR/$name.log"
  if "$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$BUILD_DIR/$name-" "$corpus" >"$log" 2>&1; then
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
    echo "fuzz: $name ran $runs inputs in ${SECONDS_PER_TARGET}s without a finding"
  else
    echo "fuzz: $name FAILED (input saved beside $BUILD_DIR/$name-*); the end of its log:" >&2
    tail -n 60 "$log" >&2
    status=1
  fi
done
exit $status
