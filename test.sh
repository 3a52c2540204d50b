#!/usr/bin/env bash
# Installs what the build needs, builds, and runs every test: the plain build, then the same
# tests under ASan+UBSan, the concurrency tests under TSan, and each fuzz target for a short
# bounded time. Exits non-zero on any failure.
#
#   FUZZ_SECONDS=30   seconds per fuzz target (0 skips fuzzing)
#   HV_STAGES="plain asan tsan fuzz"   the stages to run
#   HV_WERROR=ON      compiler warnings are errors
#   TEST_JOBS=2*JOBS  tests run side by side (most of them wait on their peers and clocks)
#
# The plain stage builds everything (program, tools, benchmarks); the sanitizer stages build
# only the test binaries and what the tests start (target hv_tests).
set -euo pipefail
cd "$(dirname "$0")"

FUZZ_SECONDS=${FUZZ_SECONDS:-30}
HV_STAGES=${HV_STAGES:-"plain asan tsan fuzz"}
JOBS=${JOBS:-$(nproc)}
# The tests use about a third of the CPUs they are given one apiece (they wait on the agents,
# peers and minute boundaries they start), so twice as many run side by side as compile.
TEST_JOBS=${TEST_JOBS:-$((2 * JOBS))}
HV_WERROR=${HV_WERROR:-ON}
# ccache keys on paths relative to the checkout, so a fresh clone elsewhere reuses the cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
export CTEST_OUTPUT_ON_FAILURE=1

bash scripts/install-deps.sh

configure() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_WERROR="$HV_WERROR" "$@" \
    >/dev/null
}

has_stage() { [[ " $HV_STAGES " == *" $1 "* ]]; }

# Each stage is a build and a run of tests (or fuzz targets).
build_plain() {
  configure build/plain -DHV_LINE_TABLES=ON
  cmake --build build/plain -j "$JOBS"
}
test_plain() { (cd build/plain && ctest -j "$TEST_JOBS" --timeout 300); }

build_asan() {
  # The libraries and each module's tests are compiled a few sources to a unit here; the plain
  # stage has compiled each source on its own.
  configure build/asan -DHV_SANITIZE=address -DHV_BUILD_BENCH=OFF -DHV_UNITY=ON
  cmake --build build/asan -j "$JOBS" --target hv_tests
}
test_asan() {
  (cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest -j "$TEST_JOBS" --timeout 600)
}

build_tsan() {
  # Built without the precompiled headers, so the libraries and these tests show that each
  # source still includes what it uses.
  configure build/tsan -DHV_SANITIZE=thread -DHV_BUILD_BENCH=OFF -DHV_BUILD_TOOLS=OFF -DHV_PCH=OFF \
    -DHV_TEST_FILTER='^(runtime_|log_|agent_|stats_|ingest_listener|ingest_counters|app_accumulate)'
  cmake --build build/tsan -j "$JOBS" --target hv_tests
}
test_tsan() { (cd build/tsan && TSAN_OPTIONS=halt_on_error=1 ctest -j "$TEST_JOBS" --timeout 600); }

build_fuzz() {
  CC=clang CXX=clang++ configure build/fuzz -DHV_BUILD_FUZZ=ON -DHV_SANITIZE=address \
    -DHV_BUILD_BENCH=OFF -DHV_BUILD_TOOLS=OFF -DHV_TEST_FILTER='^$' -DBUILD_TESTING=OFF -DHV_UNITY=ON
  # Only the fuzz targets and what they link: the rest of the tree is covered by the other stages.
  # Seed writers (state_file_seeds for fuzz_state_file) make seeds in the current formats.
  local fuzz_targets seed_writers
  mapfile -t fuzz_targets < <(ninja -C build/fuzz -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
  mapfile -t seed_writers < <(ninja -C build/fuzz -t targets all | sed -n 's/^\([A-Za-z0-9_]*_seeds\): .*/\1/p' | grep -v '^cmake_' | sort -u)
  cmake --build build/fuzz -j "$JOBS" --target "${fuzz_targets[@]}" "${seed_writers[@]}"
}
fuzz_one() {  # target binary; runs it for FUZZ_SECONDS from its seeds
  local target=$1 name corpus seeds writer
  name=$(basename "$target")
  corpus=$(mktemp -d)
  seeds="fuzz/corpus/${name#fuzz_}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  writer="build/fuzz/fuzz/${name#fuzz_}_seeds"
  if [ -x "$writer" ]; then "$writer" "$corpus" || { echo "$writer failed"; return 1; }; fi
  local rc=0
  "$target" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=0 "$corpus" >"build/fuzz/$name.log" 2>&1 || rc=$?
  rm -rf "$corpus"
  if [ $rc -ne 0 ]; then echo "-- $name FAILED"; tail -n 60 "build/fuzz/$name.log"; return 1; fi
  echo "-- $name"
}
test_fuzz() {
  # The targets run side by side, JOBS at a time; each still runs for FUZZ_SECONDS.
  local failed=0 running=0 target
  for target in build/fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    if [ "$running" -ge "$JOBS" ]; then wait -n || failed=1; running=$((running - 1)); fi
    fuzz_one "$target" &
    running=$((running + 1))
  done
  while [ "$running" -gt 0 ]; do wait -n || failed=1; running=$((running - 1)); done
  [ "$failed" -eq 0 ]
}

title_plain="plain build"
title_asan="ASan+UBSan build"
title_tsan="TSan build (runtime and pipeline tests)"
title_fuzz="fuzz targets (${FUZZ_SECONDS}s each)"

stages=()
for s in plain asan tsan fuzz; do
  has_stage "$s" || continue
  if [ "$s" = fuzz ] && { [ "$FUZZ_SECONDS" -le 0 ] || [ ! -f fuzz/CMakeLists.txt ]; }; then continue; fi
  stages+=("$s")
done

# The stages run one after the other. (Building a later stage while the tests of an earlier one
# ran saved minutes but starved the container test's agent through restarts: it lost lines.)
for s in "${stages[@]}"; do
  title="title_$s"
  echo "== ${!title}"
  stage_start=$SECONDS
  "build_$s"
  "test_$s"
  echo "-- $s took $((SECONDS - stage_start)) s"
done

echo "== all stages passed: $HV_STAGES"
