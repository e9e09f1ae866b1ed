#!/usr/bin/env bash
# The expected-log comparison on a made-up pair: real-time figures and addresses may differ, nothing else may, and
# a difference is reported with the first differing lines.
set -u
HERE="$(cd "$(dirname "$0")" && pwd)"
COMPARE="$HERE/../../../tools/demo-logs.sh"
PAIR="$HERE/DemoLogComparison"
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$("$COMPARE" compare "$PAIR/Expected.log" "$PAIR/Varying.out" 2>&1) || fail "a run differing only in real time and addresses failed: $out"

out=$("$COMPARE" compare "$PAIR/Expected.log" "$PAIR/Changed.out" 2>&1) && fail "a changed line passed: $out"
grep -qF "expected line 2: LogQuillstoneInput: Pawn at X=0.0 Y=0.0 Z=108.0" <<<"$out" || fail "the expected line is not named: $out"
grep -qF "actual   line 2: LogQuillstoneInput: Pawn at X=0.0 Y=0.5 Z=108.0" <<<"$out" || fail "the actual line is not named: $out"
[ "$(grep -c "line [0-9]*:" <<<"$out")" -eq 2 ] || fail "lines that only vary were reported: $out"

# A run that stops early, or prints one line more, differs too.
head -n 4 "$PAIR/Varying.out" > "$SCRATCH/Short.out"
out=$("$COMPARE" compare "$PAIR/Expected.log" "$SCRATCH/Short.out" 2>&1) && fail "a missing last line passed: $out"
grep -qF "expected line 5: LogQuillstoneProgram: Quillstone exited" <<<"$out" || fail "the missing line is not named: $out"
{ cat "$PAIR/Varying.out"; echo "LogQuillstoneProgram: one more"; } > "$SCRATCH/Long.out"
out=$("$COMPARE" compare "$PAIR/Expected.log" "$SCRATCH/Long.out" 2>&1) && fail "an extra line passed: $out"
grep -qF "actual   line 6: LogQuillstoneProgram: one more" <<<"$out" || fail "the extra line is not named: $out"
echo "demo log comparison test passed"
