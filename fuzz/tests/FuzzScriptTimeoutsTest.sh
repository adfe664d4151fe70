#!/usr/bin/env bash
# scripts/fuzz.sh on two stand-in targets whose fuzzing stops on a timeout: one whose input runs
# within the limit alone (a busy machine), which is no find and is not kept, and one whose input
# times out again, which is. Run from a copy of the script, so that what it keeps lands in a
# scratch tree of its own.
#   FuzzScriptTimeoutsTest.sh PATH_TO_FUZZ_SH
set -euo pipefail
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/build/fuzz"
cp "$1" "$tree/scripts/fuzz.sh"
: >"$tree/build/sanitizer-options.sh"

# A stand-in for a libFuzzer target: fuzzing, it writes an input and stops on its timeout as
# libFuzzer does; given the input alone, it times out again only when told to ($1: hangs).
stand_in() {
  cat >"$tree/build/fuzz/fuzz_$1" <<EOF
#!/bin/sh
fuzzing=
for arg; do
  case "\$arg" in
    -artifact_prefix=*) prefix="\${arg#-artifact_prefix=}" ;;
    -max_total_time=*) fuzzing=yes ;;
  esac
done
if [ -n "\$fuzzing" ]; then
  printf x >"\${prefix}timeout-1"
  echo "==1== ERROR: libFuzzer: timeout after 10 seconds"
  echo "artifact_prefix='\$prefix'; Test unit written to \${prefix}timeout-1"
  exit 70
fi
[ "$2" = hangs ] || exit 0
echo "==2== ERROR: libFuzzer: timeout after 10 seconds"
exit 70
EOF
  chmod +x "$tree/build/fuzz/fuzz_$1"
}
stand_in busy passes
stand_in stuck hangs

status=0
"$tree/scripts/fuzz.sh" "$tree/build" 1 >"$tree/out.log" 2>&1 || status=$?
cat "$tree/out.log"
fail() {
  echo "FAILED: $1"
  exit 1
}
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q "^busy: an input timed out while fuzzing but ran within 10s alone" "$tree/out.log" || fail "busy's rerun not said"
[ ! -e "$tree/fuzz/found/busy" ] || fail "busy's input was kept"
[ -f "$tree/fuzz/found/stuck/timeout-1" ] || fail "stuck's input was not kept"
grep -q "^fuzzing found failures in: stuck (" "$tree/out.log" || fail "stuck is not counted as a find alone"
echo "passed"
