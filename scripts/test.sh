#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the tests of
# the code shared between threads once more under ThreadSanitizer, and the whole
# suite once more built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (LeakSanitizer on), whose fuzz targets then fuzz
# for a short time each.
set -euo pipefail
cd "$(dirname "$0")/.."
# One number of jobs for every build and test run below, scripts/build.sh's included.
export JOBS="${JOBS:-$(nproc)}"
# A test that hangs is ended after this many seconds instead of holding up the run (a test that
# needs longer sets its own TIMEOUT), and run once more: the timeout stays in the output with the
# test's name, and a second one fails the run.
TEST_RUNS=(--timeout 300 --repeat after-timeout:2)
# Runs the tests of a build folder (more ctest options after it). A test that timed out and then
# passed when run once more is named after ctest's summary as a hang, where ctest counts it passed.
run_tests() {
  local folder="$1" log status=0
  shift
  log="$(mktemp)"
  ctest --test-dir "$folder" --output-on-failure "${TEST_RUNS[@]}" -j "$JOBS" "$@" 2>&1 | tee "$log" || status=$?
  local hung
  hung="$(sed -n 's/^.*Test *#[0-9]*: \([^ ]*\) .*\*\*\*Timeout.*$/\1/p' "$log" | sort -u)"
  rm -f "$log"
  if [ -n "$hung" ]; then
    echo "Hung (ended after the timeout, then run once more) in $folder:"
    printf '  %s\n' $hung
  fi
  return "$status"
}
scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
run_tests "$BUILD_DIR"

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1

TSAN_DIR="${BUILD_DIR}-tsan"
TSAN_TESTS=(cache_test preload_test core_script_watchdog_test platform_video_test video_entity_test movie_entity_test platform_window_tests platform_system_test platform_image_tests)
echo "Configuring the ThreadSanitizer build in $TSAN_DIR (the first time takes up to a minute)..."
cmake -S . -B "$TSAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORB_TSAN=ON >/dev/null
cmake --build "$TSAN_DIR" -j "$JOBS" --target "${TSAN_TESTS[@]}"
run_tests "$TSAN_DIR" -R "^($(IFS='|'; echo "${TSAN_TESTS[*]}"))\$"

# One clang build serves the sanitized suite and the fuzz targets.
# Its tests run with the sanitizers' options and suppressions, which the build sets for them.
ASAN_DIR="${BUILD_DIR}-asan"
echo "Configuring the sanitizer build in $ASAN_DIR (the first time takes up to a minute)..."
CC=clang CXX=clang++ cmake -S . -B "$ASAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORB_SANITIZE=ON >/dev/null
cmake --build "$ASAN_DIR" -j "$JOBS"
run_tests "$ASAN_DIR"

# Every fuzz target for a short bounded time; each says how many runs it made. What it finds is
# kept under fuzz/found for a developer to mend and commit, where it runs with the tests from then
# on. A find in our code fails the run, as does a harness that fails by itself (status 3); a failure
# inside a library is reported but does not: it wants a suppression by that library's functions.
scripts/fuzz.sh "$ASAN_DIR" "${FUZZ_SECONDS:-20}"
