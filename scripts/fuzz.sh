#!/usr/bin/env bash
# Fuzzes every target of a sanitizer build for a bounded time each.
#   scripts/fuzz.sh BUILD_DIR [SECONDS]
# BUILD_DIR is a build configured with clang and -DORB_SANITIZE=ON, its fuzz
# targets built. Each target starts from its seeds (fuzz/corpus/NAME) and the
# inputs found before (fuzz/found/NAME); a new input that crashes, leaks,
# hangs or reserves too much is kept in fuzz/found/NAME, where the sanitizer
# build's tests run it from then on. Exits non-zero when any target failed,
# and with status 2 when BUILD_DIR holds no fuzz targets.
set -uo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
ROOT="$PWD"
SECONDS_EACH="${2:-20}"
MAKE_ONE="configure one with: CC=clang CXX=clang++ cmake -S . -B $1 -G Ninja -DORB_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo, then cmake --build $1"
if [ ! -d "$1" ]; then
  echo "$0: there is no build folder $1: $MAKE_ONE" >&2
  exit 2
fi
BUILD_DIR="$(cd "$1" && pwd)"
# The build writes the sanitizers' options, with the suppressions for the libraries we do not
# build, beside itself: only a sanitizer build has them.
if [ ! -f "$BUILD_DIR/sanitizer-options.sh" ]; then
  echo "$0: $1 is not a sanitizer build, so it has no fuzz targets: $MAKE_ONE" >&2
  exit 2
fi
targets=()
for target in "$BUILD_DIR"/fuzz/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "$0: no fuzz targets in $1/fuzz: build them (cmake --build $1); only a sanitizer build configured with clang has them ($MAKE_ONE)" >&2
  exit 2
fi
# shellcheck source=/dev/null
. "$BUILD_DIR/sanitizer-options.sh"

# A home of their own, so that no target touches the user's files.
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
export XDG_STATE_HOME="$WORK/home/.local/state" XDG_CACHE_HOME="$WORK/home/.cache" ORB_TEST_TMP="$WORK/tmp"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy NO_MESSAGE_BOXES=1
mkdir -p "$HOME" "$ORB_TEST_TMP"

failed=()
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  name="${name#fuzz_}"
  found="$ROOT/fuzz/found/$name"
  corpus="$WORK/corpus/$name"   # grows while fuzzing; not kept
  mkdir -p "$found" "$corpus"
  echo "== $name (${SECONDS_EACH}s)"
  if ! (cd "$ORB_TEST_TMP" && "$target" -max_total_time="$SECONDS_EACH" -timeout=10 -malloc_limit_mb=512 \
          -rss_limit_mb=2048 -artifact_prefix="$found/" -print_final_stats=0 \
          "$corpus" "$ROOT/fuzz/corpus/$name" "$found" >"$WORK/$name.log" 2>&1); then
    tail -n 30 "$WORK/$name.log"
    failed+=("$name")
  fi
  rmdir "$found" 2>/dev/null || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found failures in: ${failed[*]} (inputs kept in fuzz/found/)"
  exit 1
fi
echo "fuzzing found nothing new"
