#!/usr/bin/env bash
# The bundled demo runs against their expected logs (Programs/Quillstone/DemoRuns.txt names them).
#
#   tools/demo-logs.sh check [GAME]   runs each demo and compares its output with NAME.expected.log line by line;
#                                     a difference fails with the first differing lines
#   tools/demo-logs.sh write [GAME]   writes the expected logs again from the runs, after an intended change (the
#                                     diff then shows in review what the game now does differently)
#   tools/demo-logs.sh compare EXPECTED ACTUAL   compares one output file with one expected log
#   tools/demo-logs.sh run NAME [GAME]   runs the one demo NAME as the check does, in tools/run.sh's saved directory
#                                     (Saved/), with its own user configuration files for its time, and prints its
#                                     output as it is
#
# GAME is the executable; without it the run tree (tools/run.sh's) is built and used. Only what varies between
# machines and runs is dropped before the comparison: real-time figures, memory addresses, and the checkout's and
# the saved directory's paths.
set -euo pipefail
QS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$QS_ROOT/tools/setup.sh"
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

# The lines of an expected log without its header.
expected_lines() { grep -v '^#' "$1" || true; }

# Prints the first differing lines of two normalised outputs and fails, or succeeds when they are the same.
compare() {
  local expected="$1" actual="$2" name="$3" differences
  differences="$(diff --unchanged-line-format= --old-line-format="  expected line %dn: %L" \
    --new-line-format="  actual   line %dn: %L" <(expected_lines "$expected") "$actual" | head -n 12)" || true
  if [ -n "$differences" ]; then
    printf 'FAIL: %s differs from %s; the first differing lines:\n%s\n' "$name" "${expected#"$QS_ROOT"/}" "$differences"
    return 1
  fi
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
      { printf '# The output of the demo run %s: Quillstone %s\n%s\n' "$name" "$rest" "$HEADER_NOTE"; cat "$saved/$name.out"; } >"$expected"
      echo "wrote ${expected#"$QS_ROOT"/}"
    elif [ ! -f "$expected" ]; then
      echo "FAIL: $name has no expected log (${expected#"$QS_ROOT"/}); tools/demo-logs.sh write makes it"
      failed=1
    else
      compare "$expected" "$saved/$name.out" "$name" || failed=1
    fi
  done <"$RUNS"
  [ "$failed" -eq 0 ] && [ "$mode" = check ] && echo "demo runs match their expected logs"
  return "$failed"
}

case "${1:-}" in
  check | write) run_all "$1" "$(qs_run_tree_game "${2:-}")" ;;
  compare) compare "$2" <(normalise "$QS_ROOT" "/nonexistent-saved-directory" <"$3") "$(basename "$3")" ;;
  run)
    line="$(awk -v name="${2:-}" '$1 == name' "$RUNS")"
    [ -n "$line" ] || { echo "$0: no demo run named '${2:-}' in ${RUNS#"$QS_ROOT"/}" >&2; exit 2; }
    game="$(qs_run_tree_game "${3:-}")"
    case "$game" in /*) ;; *) game="$PWD/$game" ;; esac
    mkdir -p "$QS_ROOT/Saved"
    run_one "$2" "$(sed -E 's/^[^ \t]+[ \t]*//' <<<"$line")" "$QS_ROOT/Saved" "$game"
    ;;
  *) echo "usage: $0 check|write [GAME] | compare EXPECTED ACTUAL | run NAME [GAME]" >&2; exit 2 ;;
esac
