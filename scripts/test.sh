#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then runs the tests of
# the code shared between threads once more under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
BUILD_DIR="${BUILD_DIR:-build}"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"

TSAN_DIR="${BUILD_DIR}-tsan"
TSAN_TESTS=(cache_test preload_test platform_video_test video_entity_test movie_entity_test)
cmake -S . -B "$TSAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORB_TSAN=ON >/dev/null
cmake --build "$TSAN_DIR" -j "$(nproc)" --target "${TSAN_TESTS[@]}"
ctest --test-dir "$TSAN_DIR" --output-on-failure -R "^($(IFS='|'; echo "${TSAN_TESTS[*]}"))\$"
