#!/usr/bin/env bash
# The check of README.md and docs/ (tools/docs.sh check) on changed copies of them: each change must fail the check
# with a message naming what is missing, extra or different, and the unchanged copy must pass.
set -u
GAME="$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../../.." && pwd)"
SCRATCH="$(mktemp -d)"
trap 'rm -rf "$SCRATCH"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A copy of what the check reads: the pages, the bundled runs' table and the sources it scans for switches and
# modules.
fresh_copy() {
  rm -rf "$SCRATCH/copy"
  mkdir -p "$SCRATCH/copy/Programs"
  cp -r "$ROOT/README.md" "$ROOT/docs" "$SCRATCH/copy/"
  cp -r "$ROOT/Programs/Quillstone" "$SCRATCH/copy/Programs/"
  for tree in Source Plugins Platform; do ln -s "$ROOT/$tree" "$SCRATCH/copy/$tree"; done
}

fresh_copy
out=$("$ROOT/tools/docs.sh" check "$GAME" "$SCRATCH/copy" 2>&1) || fail "the unchanged pages failed the check: $out"

# Each case: a change made in the copy, then a line the check's output must hold.
RUNS="$SCRATCH/copy/Programs/Quillstone/DemoRuns.txt"
README="$SCRATCH/copy/README.md"
CONSOLE="$SCRATCH/copy/docs/console.md"
MODULES="$SCRATCH/copy/docs/modules.md"
cases=(
  "sed -i '/^| \`DemoVault\` |/d' '$README'"
  "README.md's table of the bundled runs has no row for DemoVault, which Programs/Quillstone/DemoRuns.txt gives"

  "sed -i '/^| \`DemoVault\` |/a | \`DemoNoSuchRun\` | \`tools/run.sh\` | nothing | \`Demo\` |' '$README'"
  "README.md's table of the bundled runs has a row for DemoNoSuchRun, which Programs/Quillstone/DemoRuns.txt does not give"

  "sed -i 's/^\\(DemoVault  *\\)-frames=240/\\1-frames=250/' '$RUNS'"
  "README.md's table of the bundled runs: the row of DemoVault is not what Programs/Quillstone/DemoRuns.txt gives"

  "printf 'DemoUndescribed -frames=10\n' >>'$RUNS'"
  "DemoRuns.txt: DemoUndescribed has no \"#:\" line above it saying what it shows"

  "sed -i '/^| \`-frames=N\` |/d' '$README'"
  "README.md's options table has no row for -frames=N, which Quillstone -help gives"

  "sed -i '/^| \`ov.movement.async\` |/d' '$CONSOLE'"
  "docs/console.md has no row for ov.movement.async, which the console registry (Quillstone -listcvars) gives"

  "sed -i '/^| \`ov.movement.async\` |/a | \`ov.no.such.variable\` | int | \`0\` |  | made up |' '$CONSOLE'"
  "docs/console.md has a row for ov.no.such.variable, which the console registry (Quillstone -listcvars) does not give"

  "printf 'bool Made(const FString& C) { return FParse::Param(C, \"madeupswitch\"); }\n' >'$SCRATCH/copy/Programs/Quillstone/Made.cpp'"
  "Programs/Quillstone/Made.cpp reads the switch -madeupswitch, which Quillstone -help does not list"

  "sed -i 's/, \`OstraHorse\`//' '$MODULES'"
  "docs/modules.md names no row for the module OstraHorse (Plugins/OstraHorse/Source/OstraHorse)"

  "sed -i 's/\`OstraHorse\`/\`OstraUnicorn\`/' '$MODULES'"
  "docs/modules.md names the module OstraUnicorn, which the tree does not have"

  "sed -i 's/\`UFactsDB\`/\`UCombatSubsystem\`/' '$MODULES'"
  "docs/modules.md: the entry class UCombatSubsystem of Quest graph runtime and facts has no header CombatSubsystem.h in the row's modules that defines it"

  "sed -i 's/\`FactsDBTests\`/\`FactDBTests\`/' '$MODULES'"
  "docs/modules.md: the test FactDBTests of Quest graph runtime and facts is neither a module's test executable nor a CTest test"

  "sed -i 's/\`DemoQuestNight\`/\`DemoQuestMidnight\`/' '$MODULES'"
  "docs/modules.md: the demo run DemoQuestMidnight of Quest graph runtime and facts is not in Programs/Quillstone/DemoRuns.txt"
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  fresh_copy
  eval "${cases[i]}" || fail "could not make the change: ${cases[i]}"
  out=$("$ROOT/tools/docs.sh" check "$GAME" "$SCRATCH/copy" 2>&1) && fail "the check passed after: ${cases[i]}"
  grep -qF -- "${cases[i + 1]}" <<<"$out" || fail "after ${cases[i]} the check did not say '${cases[i + 1]}': $out"
done
echo "docs check test passed"
