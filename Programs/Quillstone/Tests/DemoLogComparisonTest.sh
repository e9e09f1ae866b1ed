#!/usr/bin/env bash
# The expected-log comparison on made-up logs: real-time figures and addresses may differ, nothing else may, and
# a difference is reported with the first differing lines; a log keeping only its start-up's changes to the default
# run's is compared on those changes and the lines after its start-up.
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

# A log that keeps only its start-up's changes to the default run's block: the changes and the lines after the block
# are compared exactly; a line added to every run's start-up changes the default's log alone.
STARTUP="$PAIR/StartUp"
out=$("$COMPARE" compare "$STARTUP/Other.expected.log" "$STARTUP/Other.out" 2>&1) || fail "a run whose start-up changes are as kept failed: $out"
sed '/World service started: CombatSubsystem/a LogQuillstoneProgram: World service started: NewSubsystem' "$STARTUP/DemoDefault.expected.log" \
  >"$SCRATCH/DemoDefault.expected.log"
sed '/World service started: CombatSubsystem/a LogQuillstoneProgram: World service started: NewSubsystem' "$STARTUP/Other.out" >"$SCRATCH/Added.out"
out=$("$COMPARE" compare "$STARTUP/Other.expected.log" "$SCRATCH/Added.out" "$SCRATCH/DemoDefault.expected.log" 2>&1) ||
  fail "a service added to the default's start-up and the run's failed the run: $out"
out=$("$COMPARE" compare "$STARTUP/Other.expected.log" "$SCRATCH/Added.out" 2>&1) && fail "a service only the run starts passed: $out"
grep -qF "actual   line 8: @+LogQuillstoneProgram: World service started: NewSubsystem" <<<"$out" || fail "the added service is not named: $out"
# A line of the default's block the run lacks, a line changed after the block, and a run that never ends its start-up.
grep -vF "Game-instance service started: TimeSystemImpl" "$STARTUP/Other.out" >"$SCRATCH/Lacking.out"
out=$("$COMPARE" compare "$STARTUP/Other.expected.log" "$SCRATCH/Lacking.out" 2>&1) && fail "a run lacking a start-up line passed: $out"
grep -qF "actual   line 3: @-LogQuillstoneProgram: Game-instance service started: TimeSystemImpl" <<<"$out" ||
  fail "the lacking service is not named: $out"
sed 's/game time 0.500 s/game time 0.600 s/' "$STARTUP/Other.out" >"$SCRATCH/Later.out"
out=$("$COMPARE" compare "$STARTUP/Other.expected.log" "$SCRATCH/Later.out" 2>&1) && fail "a changed line after the start-up passed: $out"
grep -qF "after its start-up" <<<"$out" && grep -qF "actual   line 1: LogQuillstoneProgram: Ran 30 frames: game time 0.600 s" <<<"$out" ||
  fail "the changed line after the start-up is not named: $out"
grep -vF "Start-up done" "$STARTUP/Other.out" >"$SCRATCH/Unended.out"
out=$("$COMPARE" compare "$STARTUP/Other.expected.log" "$SCRATCH/Unended.out" 2>&1) && fail "a run without the start-up's end passed: $out"
grep -qF 'printed no line "LogQuillstoneProgram: Start-up done"' <<<"$out" || fail "the missing end of the start-up is not named: $out"
echo "demo log comparison test passed"
