#!/usr/bin/env bash
# Fuzzes every target of a sanitizer build for a bounded time each.
#   scripts/fuzz.sh BUILD_DIR [SECONDS]
# BUILD_DIR is a build configured with clang and -DORB_SANITIZE=ON, its fuzz
# targets built. Each target starts from its seeds (fuzz/corpus/NAME) and the
# inputs found before (fuzz/found/NAME); a new input that crashes, leaks,
# hangs or reserves too much is kept in fuzz/found/NAME, where the sanitizer
# build's tests run it from then on. Each target's line says how many runs it
# made. An input that timed out is run again alone, and kept only if it times
# out again: on a busy machine an input that runs in a tenth of a second can
# pass the limit. A failure whose place is inside a library (a leak allocated
# by the library's own code, a crash in it) is reported apart: it is no find
# in our code, and wants a suppression in scripts/sanitizers/ by the library's
# own function names. Exits with status 1 when a target found a failing input in
# our code, 2 when BUILD_DIR holds no fuzz targets, and 3 when a target's own
# harness failed (which keeps no input: it is no find).
set -uo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
ROOT="$PWD"
SECONDS_EACH="${2:-20}"
# The folder advised for a sanitizer build is never one that holds another build, nor the release
# build's (scripts/build.sh's): configured there, the sanitizers would take that build over.
ADVISED="${1%/}"
if [ -e "$1" ] || [ "$(basename "$ADVISED")" = "$(basename "${BUILD_DIR:-build}")" ]; then
  ADVISED="$ADVISED-asan"
fi
MAKE_ONE="configure one in a folder of its own with: CC=clang CXX=clang++ cmake -S . -B $ADVISED -G Ninja -DORB_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo, then cmake --build $ADVISED, and fuzz with $0 $ADVISED"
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

# "ours" when the failure in the log of target $2 (its file's name) lies in the program's code, else
# the library it lies in. The place of a report is its stack's first frame that is neither the
# sanitizers' nor libFuzzer's (frames of the target without a source line); a leak lies in our code
# when one of its allocations does. Timeouts and memory limits are ours: our code decides what a
# library is given.
failure_place() {
  if ! grep -q -E "ERROR: (AddressSanitizer|LeakSanitizer)" "$1" || grep -q -E "ERROR: libFuzzer|runtime error:" "$1"; then
    echo ours
    return
  fi
  awk -v target="$2" '
    /ERROR: LeakSanitizer/ { leak = 1 }
    /^ *#0 / { stacks++; placed = 0 }
    /^ *#[0-9]+ 0x/ && !placed && (leak || stacks == 1) {
      if (index($0, "/" target "+0x") && !/ [^ ]+:[0-9]+(:[0-9]+)?$/) next   # the runtime, an interceptor
      placed = 1
      if (match($0, /\(\/[^ ]*\/lib[^ \/]*\.so[^ ]*\+0x/) && !/\/lib(c|m|stdc\+\+|gcc_s)\.so/) {
        library = substr($0, RSTART + 1, RLENGTH - 4)
      } else {
        ours = 1
      }
    }
    END { print (ours || !library) ? "ours" : library }
  ' "$1"
}

TIMEOUT=10   # seconds one input may run
failed=()
broken=()
inlibraries=()
HARNESS_FAILURE_STATUS=3   # fuzz::HarnessFailureStatus in fuzz/FuzzSupport.h
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  name="${name#fuzz_}"
  found="$ROOT/fuzz/found/$name"
  corpus="$WORK/corpus/$name"   # grows while fuzzing; not kept
  mkdir -p "$found" "$corpus"
  echo "== $name (${SECONDS_EACH}s)"
  status=0
  (cd "$ORB_TEST_TMP" && "$target" -max_total_time="$SECONDS_EACH" -timeout="$TIMEOUT" -malloc_limit_mb=512 \
      -rss_limit_mb=2048 -artifact_prefix="$found/" -print_final_stats=1 \
      "$corpus" "$ROOT/fuzz/corpus/$name" "$found" >"$WORK/$name.log" 2>&1) || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$WORK/$name.log" | tail -n 1)"
  echo "$name: ${runs:-no} runs"
  if [ "$status" -ne 0 ] && grep -q "ERROR: libFuzzer: timeout after" "$WORK/$name.log"; then
    input="$(sed -n 's/.*Test unit written to //p' "$WORK/$name.log" | tail -n 1)"
    # Without libFuzzer's watch of the memory, whose thread a run this short can end while it
    # starts (a leak report of the sanitizers' start of a thread).
    if [ -f "$input" ] && (cd "$ORB_TEST_TMP" && "$target" -timeout="$TIMEOUT" -malloc_limit_mb=512 \
        -rss_limit_mb=0 "$input" >"$WORK/$name.again.log" 2>&1); then
      echo "$name: an input timed out while fuzzing but ran within ${TIMEOUT}s alone (the machine was busy);" \
        "it is no find, and was not kept"
      rm -f "$input"
      status=0
    fi
  fi
  place=ours
  [ "$status" -ne 0 ] && [ "$status" -ne "$HARNESS_FAILURE_STATUS" ] && place="$(failure_place "$WORK/$name.log" "fuzz_$name")"
  if [ "$status" -eq "$HARNESS_FAILURE_STATUS" ]; then
    # Said whole: the reason is one line of the target's, wherever it stands in the log.
    echo "$name: the fuzz target's own harness failed; this is no find, and no input was kept:"
    grep -F "fuzz harness failure" "$WORK/$name.log" || tail -n 30 "$WORK/$name.log"
    broken+=("$name")
  elif [ "$status" -ne 0 ]; then
    # The lines that name the failure first: a long stack trace pushes them out of the tail.
    grep -m 5 -E "terminate called|what\(\)|ERROR: |runtime error:|SUMMARY:" "$WORK/$name.log"
    if [ "$place" = ours ]; then
      tail -n 30 "$WORK/$name.log"
      failed+=("$name")
    else
      grep -m 1 -B 2 -A 30 -E "ERROR: (AddressSanitizer|LeakSanitizer)" "$WORK/$name.log" | grep -E "^ *#|leak of|ERROR" | head -n 30
      echo "$name: the failure lies inside $place, not in our code (input kept in fuzz/found/$name):" \
        "suppress it in scripts/sanitizers/ by the library's own function names"
      inlibraries+=("$name")
    fi
  fi
  rmdir "$found" 2>/dev/null || true
done

if [ ${#inlibraries[@]} -gt 0 ]; then
  echo "fuzzing stopped on failures inside libraries in: ${inlibraries[*]} (inputs kept in fuzz/found/)"
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found failures in: ${failed[*]} (inputs kept in fuzz/found/)"
fi
if [ ${#broken[@]} -gt 0 ]; then
  echo "the harness of these fuzz targets failed by itself (see above): ${broken[*]}"
  exit "$HARNESS_FAILURE_STATUS"
fi
if [ ${#failed[@]} -gt 0 ]; then
  exit 1
fi
echo "fuzzing found nothing new"
