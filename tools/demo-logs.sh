#!/usr/bin/env bash
# The bundled demo runs against their expected logs (Programs/Quillstone/DemoRuns.txt names them).
#
#   tools/demo-logs.sh check [GAME]   runs each demo and compares its output with NAME.expected.log line by line;
#                                     a difference fails with the first differing lines
#   tools/demo-logs.sh write [GAME]   writes the expected logs again from the runs, after an intended change (the
#                                     diff then shows in review what the game now does differently)
#   tools/demo-logs.sh compare EXPECTED ACTUAL [DEFAULT]   compares one output file with one expected log; DEFAULT
#                                     is the default run's expected log its start-up is compared with (default:
#                                     DemoDefault.expected.log beside EXPECTED)
#   tools/demo-logs.sh run NAME [GAME]   runs the one demo NAME as the check does, in tools/run.sh's saved directory
#                                     (Saved/), with its own user configuration files for its time, and prints its
#                                     output as it is
#
# GAME is the executable; without it the run tree (tools/run.sh's) is built and used. Only what varies between
# machines and runs is dropped before the comparison: real-time figures, memory addresses, and the checkout's and
# the saved directory's paths.
#
# The start-up block, every line up to and including "LogQuillstoneProgram: Start-up done" (the services started,
# the framework classes and the map's characters created, the settings and bindings loaded), is kept whole only in
# the default run's log, DemoDefault.expected.log: a service added to the game changes that one file. Every other
# log keeps, in place of its block, the line "@start-up as DemoDefault's" and then only what its block changes in
# the default's, as a diff without line numbers: "@@" opens each group of changed lines, "@-LINE" is a line of the
# default's block that this run lacks, "@+LINE" one it prints instead (another map's characters, a user's settings,
# a console command's service). Those change lines are compared exactly, in order, as the rest of the log is; where
# among the shared lines a group sits is not, so that a line added to every run's start-up moves no other log. The
# check takes the default run's block as it ran (its own log checks it), so such a line fails the default run alone.
# A run that ends before "Start-up done" (a refused switch, a missing map) keeps its whole output, and so does a log
# written whole before (it is compared whole).
set -euo pipefail
QS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$QS_ROOT/tools/setup.sh"
source "$QS_ROOT/tools/demo-setup.sh"
RUNS="$QS_ROOT/Programs/Quillstone/DemoRuns.txt"

HEADER_NOTE="# Compared line by line after dropping what varies between machines: real-time figures (\"real time <t> s\"),
# memory addresses (0x<address>), and the checkout's and the saved directory's paths (<root>, <saved>)."

# Reads the output on stdin and writes it with the varying parts replaced; $1 the checkout, $2 the saved directory.
normalise() {
  local root="$1" saved="$2" line
  while IFS= read -r line || [ -n "$line" ]; do
    line="${line//"$saved"/<saved>}"
    printf '%s\n' "${line//"$root"/<root>}"
  done | sed -E -e 's/real time [0-9]+(\.[0-9]+)? s/real time <t> s/g' -e 's/\b0x[0-9a-fA-F]+/0x<address>/g'
}

DEFAULT_RUN=DemoDefault
STARTUP_END="LogQuillstoneProgram: Start-up done"
STARTUP_SAME="@start-up as $DEFAULT_RUN's"
STARTUP_NOTE="# Its start-up (up to \"Start-up done\") is $DEFAULT_RUN's but for the changes below \"$STARTUP_SAME\":
# \"@-\" a line of $DEFAULT_RUN's that this run lacks, \"@+\" one it prints instead, \"@@\" opening each group."

# The lines of an expected log without its header.
expected_lines() { grep -v '^#' "$1" || true; }

# The start-up block of an output on stdin: its lines up to and including the start-up's end; fails without one.
startup_block() { awk -v last="$STARTUP_END" '{ print } $0 == last { found = 1; exit } END { exit !found }'; }
# The lines of an output on stdin after its start-up block; all of them when it has none.
after_startup() { awk -v last="$STARTUP_END" '{ line[NR] = $0 } !cut && $0 == last { cut = NR } END { for (i = cut + 1; i <= NR; i++) print line[i] }'; }

# What start-up block $2 changes in the default's, $1, as the expected logs keep it ("@@", "@-LINE", "@+LINE").
startup_changes() {
  diff --unchanged-group-format= --old-group-format='@@%c'\''\012'\''%<' --new-group-format='@@%c'\''\012'\''%>' \
    --changed-group-format='@@%c'\''\012'\''%<%>' --old-line-format='@-%L' --new-line-format='@+%L' "$1" "$2" || [ "$?" -eq 1 ]
}

# Prints the first differing lines of $1 (expected) and $2 (actual) under the title $3 and fails, or succeeds when
# they are the same.
compare_lines() {
  local differences
  differences="$(diff --unchanged-line-format= --old-line-format="  expected line %dn: %L" \
    --new-line-format="  actual   line %dn: %L" "$1" "$2" | head -n 12)" || true
  if [ -n "$differences" ]; then
    printf 'FAIL: %s; the first differing lines:\n%s\n' "$3" "$differences"
    return 1
  fi
}

# Compares the normalised output $2 of run $3 with its expected log $1; $4 is the default run's expected log or
# output, whose start-up block a log that keeps only its changes is compared against.
compare() {
  local expected="$1" actual="$2" name="$3" default="$4" where="${1#"$QS_ROOT"/}" default_block changes
  if ! grep -qxF "$STARTUP_SAME" "$expected"; then
    compare_lines <(expected_lines "$expected") "$actual" "$name differs from $where"
    return
  fi
  if ! default_block="$(expected_lines "$default" | startup_block)"; then
    echo "FAIL: $name's log keeps only its start-up's changes, but ${default#"$QS_ROOT"/} has no line \"$STARTUP_END\""
    return 1
  fi
  if ! startup_block <"$actual" >/dev/null; then
    echo "FAIL: $name printed no line \"$STARTUP_END\", but $where keeps only its start-up's changes"
    return 1
  fi
  changes="$(startup_changes <(printf '%s\n' "$default_block") <(startup_block <"$actual"))"
  local failed=0
  compare_lines <(grep '^@' "$expected" | grep -vxF "$STARTUP_SAME" || true) <(printf '%s' "$changes${changes:+$'\n'}") \
    "$name's start-up changes $DEFAULT_RUN's otherwise than $where says (the lines after \"$STARTUP_SAME\")" || failed=1
  compare_lines <(expected_lines "$expected" | grep -v '^@' || true) <(after_startup <"$actual") \
    "$name differs from $where after its start-up (lines counted from the one after \"$STARTUP_END\")" || failed=1
  return "$failed"
}

# Writes the expected log $1 of run $2 (arguments $3) from its normalised output $4; a run other than the default
# one that reaches the end of its start-up keeps only its block's changes to the default's.
write_log() {
  local expected="$1" name="$2" rest="$3" out="$4" default="$QS_ROOT/Programs/Quillstone/$DEFAULT_RUN.expected.log" default_block
  {
    printf '# The output of the demo run %s: Quillstone %s\n%s\n' "$name" "$rest" "$HEADER_NOTE"
    if [ "$name" != "$DEFAULT_RUN" ] && [ -f "$default" ] && default_block="$(expected_lines "$default" | startup_block)" &&
      startup_block <"$out" >/dev/null; then
      printf '%s\n%s\n' "$STARTUP_NOTE" "$STARTUP_SAME"
      startup_changes <(printf '%s\n' "$default_block") <(startup_block <"$out")
      after_startup <"$out"
    else
      cat "$out"
    fi
  } >"$expected"
}

# Runs one demo from the checkout's root: $1 its name, $2 its arguments as DemoRuns.txt gives them, $3 the saved
# directory, $4 the executable; its output goes to stdout and its exit status is the run's. A run with user
# configuration files of its own (NAME.Engine.ini, NAME.Game.ini... beside its log) has them for its time only; a
# file of that name already in the saved directory is put back afterwards.
run_one() {
  local name="$1" rest="$2" saved="$3" game="$4" user_ini base status=0
  local -a args user_bases=()
  mapfile -t args < <(xargs printf '%s\n' <<<"$rest")
  for user_ini in "$QS_ROOT/Programs/Quillstone/$name".*.ini; do
    [ -f "$user_ini" ] || continue
    base="${user_ini##*/"$name".}"
    mkdir -p "$saved/Config"
    if [ -e "$saved/Config/$base" ]; then mv "$saved/Config/$base" "$saved/Config/$base.demo-logs-kept"; fi
    cp "$user_ini" "$saved/Config/$base"
    user_bases+=("$base")
  done
  qs_demo_setup "$name" "$saved"
  (cd "$QS_ROOT" && "$game" "${args[@]}" -savedir="$saved") || status=$?
  for base in "${user_bases[@]}"; do
    rm -f "$saved/Config/$base"
    if [ -e "$saved/Config/$base.demo-logs-kept" ]; then mv "$saved/Config/$base.demo-logs-kept" "$saved/Config/$base"; fi
  done
  return "$status"
}

# Runs every demo of the table; $1 check or write, $2 the executable.
run_all() {
  local mode="$1" game="$2" saved failed=0 name rest status
  saved="$(mktemp -d)"
  trap 'rm -rf "$saved"' RETURN
  cd "$QS_ROOT"
  while read -r name rest; do
    case "$name" in '' | '#'*) continue ;; esac
    status=0
    run_one "$name" "$rest" "$saved" "$game" >"$saved/$name.raw" 2>&1 || status=$?
    echo "Exited $status" >>"$saved/$name.raw"
    normalise "$QS_ROOT" "$saved" <"$saved/$name.raw" >"$saved/$name.out"
    local expected="$QS_ROOT/Programs/Quillstone/$name.expected.log"
    if [ "$mode" = write ]; then
      write_log "$expected" "$name" "$rest" "$saved/$name.out"
      echo "wrote ${expected#"$QS_ROOT"/}"
    elif [ ! -f "$expected" ]; then
      echo "FAIL: $name has no expected log (${expected#"$QS_ROOT"/}); tools/demo-logs.sh write makes it"
      failed=1
    else
      # Against the default run's block as it ran in this check, which its own log checks: a change to every run's
      # start-up then fails the default run alone.
      local default="$saved/$DEFAULT_RUN.out"
      [ -f "$default" ] || default="$QS_ROOT/Programs/Quillstone/$DEFAULT_RUN.expected.log"
      compare "$expected" "$saved/$name.out" "$name" "$default" || failed=1
    fi
  done <"$RUNS"
  [ "$failed" -eq 0 ] && [ "$mode" = check ] && echo "demo runs match their expected logs"
  return "$failed"
}

case "${1:-}" in
  check | write) run_all "$1" "$(qs_run_tree_game "${2:-}")" ;;
  compare)
    # A file, not a pipe: a log that keeps only its start-up's changes reads the output twice.
    actual="$(mktemp)"
    trap 'rm -f "$actual"' EXIT
    normalise "$QS_ROOT" "/nonexistent-saved-directory" <"$3" >"$actual"
    compare "$2" "$actual" "$(basename "$3")" "${4:-$(dirname "$2")/$DEFAULT_RUN.expected.log}"
    ;;
  run)
    line="$(awk -v name="${2:-}" '$1 == name' "$RUNS")"
    [ -n "$line" ] || { echo "$0: no demo run named '${2:-}' in ${RUNS#"$QS_ROOT"/}" >&2; exit 2; }
    game="$(qs_run_tree_game "${3:-}")"
    case "$game" in /*) ;; *) game="$PWD/$game" ;; esac
    mkdir -p "$QS_ROOT/Saved"
    run_one "$2" "$(sed -E 's/^[^ \t]+[ \t]*//' <<<"$line")" "$QS_ROOT/Saved" "$game"
    ;;
  *) echo "usage: $0 check|write [GAME] | compare EXPECTED ACTUAL [DEFAULT] | run NAME [GAME]" >&2; exit 2 ;;
esac
