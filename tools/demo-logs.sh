#!/usr/bin/env bash
# The bundled demo runs against their expected logs (Programs/Quillstone/DemoRuns.txt names them).
#
#   tools/demo-logs.sh check [GAME]   runs each demo and compares its output with NAME.expected.log line by line;
#                                     a difference fails with the first differing lines
#   tools/demo-logs.sh write [GAME]   writes the expected logs again from the runs, after an intended change (the
#                                     diff then shows in review what the game now does differently)
#   tools/demo-logs.sh compare EXPECTED ACTUAL   compares one output file with one expected log
#
# GAME is the executable; without it the run tree (tools/run.sh's) is built and used. Only what varies between
# machines and runs is dropped before the comparison: real-time figures, memory addresses, and the checkout's and
# the saved directory's paths.
set -euo pipefail
QS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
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

game_or_run_tree() {
  if [ -n "${1:-}" ]; then
    echo "$1"
    return
  fi
  source "$QS_ROOT/tools/setup.sh"
  local build_dir="${QS_BUILD_DIR:-$QS_ROOT/build/run}"
  qs_setup "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQS_BUILD_TESTS=OFF -DQS_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build_dir" --target QuillstoneGame -j "$(qs_jobs)" >&2
  echo "$build_dir/Programs/Quillstone/Quillstone"
}

# Runs every demo of the table; $1 check or write, $2 the executable.
run_all() {
  local mode="$1" game="$2" saved failed=0 name rest args status
  saved="$(mktemp -d)"
  trap 'rm -rf "$saved"' RETURN
  cd "$QS_ROOT"
  while read -r name rest; do
    case "$name" in '' | '#'*) continue ;; esac
    mapfile -t args < <(xargs printf '%s\n' <<<"$rest")
    status=0
    # A run with user configuration files of its own (NAME.Engine.ini, NAME.Game.ini... beside its log) has them for
    # its time only.
    local user_ini base
    local -a user_bases=()
    for user_ini in "$QS_ROOT/Programs/Quillstone/$name".*.ini; do
      [ -f "$user_ini" ] || continue
      base="${user_ini##*/"$name".}"
      mkdir -p "$saved/Config"
      cp "$user_ini" "$saved/Config/$base"
      user_bases+=("$base")
    done
    "$game" "${args[@]}" -savedir="$saved" >"$saved/$name.raw" 2>&1 || status=$?
    for base in "${user_bases[@]}"; do
      rm -f "$saved/Config/$base"
    done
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
  check | write) run_all "$1" "$(game_or_run_tree "${2:-}")" ;;
  compare) compare "$2" <(normalise "$QS_ROOT" "/nonexistent-saved-directory" <"$3") "$(basename "$3")" ;;
  *) echo "usage: $0 check|write [GAME] | compare EXPECTED ACTUAL" >&2; exit 2 ;;
esac
