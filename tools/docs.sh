#!/usr/bin/env bash
# The parts of README.md and docs/ that are written from the code, and the check that keeps them true.
#
#   tools/docs.sh write [GAME]        writes them again: README.md's table of the bundled runs from
#                                     Programs/Quillstone/DemoRuns.txt, its options table from `Quillstone -help`, and
#                                     docs/console.md's table from `Quillstone -listcvars`
#   tools/docs.sh check [GAME [DIR]]  fails, naming every run, switch or console entry that is missing or extra, and
#                                     every row that differs from what its source gives; it also fails for a switch
#                                     that a source reads (FParse::Value, Param or WholeNumber) and -help omits
#
# GAME is the executable; without it the run tree (tools/run.sh's) is built and used. DIR (default: the checkout)
# holds the README.md, docs/ and Programs/ to check; the check's own test points it at a changed copy.
# Each generated part sits between the lines "<!-- NAME: written by tools/docs.sh ... -->" and "<!-- end of NAME -->".
set -euo pipefail
QS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$QS_ROOT/tools/setup.sh"

# The runs' table from DIR's DemoRuns.txt: each run line with the "#:" line right above it saying what it shows.
# A run without one is named on stderr and fails.
runs_table() {
  local dir="$1" ini_runs="" ini name
  for ini in "$dir"/Programs/Quillstone/*.ini; do
    [ -f "$ini" ] || continue
    name="${ini##*/}"
    ini_runs+=" ${name%%.*}:$name"
  done
  local default_map
  default_map="$(sed -n 's/^GameDefaultMap=//p;T;q' "$QS_ROOT/Config/DefaultEngine.ini")"
  awk -v ini_runs="$ini_runs" -v default_map="${default_map##*/}" '
    BEGIN {
      n = split(ini_runs, list, " ")
      for (i = 1; i <= n; i++) {
        split(list[i], pair, ":"); files = (pair[1] in has_ini) ? has_ini[pair[1]] ", " : ""
        has_ini[pair[1]] = files "`" pair[2] "`"
      }
      print "| Run | Command | What it shows | Map and input |"
      print "|---|---|---|---|"
    }
    /^#:/ { shows = $0; sub(/^#:[ \t]*/, "", shows); next }
    /^[ \t]*(#|$)/ { shows = ""; next }
    {
      name = $1; rest = $0; sub(/^[^ \t]+[ \t]*/, "", rest); sub(/[ \t]+$/, "", rest)
      gsub(/\|/, "\\|", shows)
      if (shows == "") { printf "DemoRuns.txt: %s has no \"#:\" line above it saying what it shows\n", name > "/dev/stderr"; bad = 1 }
      map = default_map; input = ""; after = ""
      for (i = 2; i <= NF; i++) {
        if (i == 2 && $i !~ /^["-]/) { map = $i; sub(/.*\//, "", map) }
        if ($i ~ /^-input=/) { input = $i; sub(/^-input=/, "", input) }
        if ($i ~ /^-loadslot=/) { slot = $i; sub(/^-loadslot=/, "", slot); if (slot in saved_by) after = saved_by[slot] }
        if ($i ~ /^-saveslot=/) { slot = $i; sub(/^-saveslot=/, "", slot); saved_by[slot] = name }
      }
      command = (name in has_ini) ? "tools/demo-logs.sh run " name : "tools/run.sh" (rest == "" ? "" : " " rest)
      uses = "`" map "`" (input == "" ? "" : ", `" input "`") ((name in has_ini) ? ", " has_ini[name] : "")
      uses = uses (after == "" ? "" : ", after `" after "`")
      printf "| `%s` | `%s` | %s | %s |\n", name, command, shows, uses
      shows = ""
    }
    END { exit bad }
  ' "$dir/Programs/Quillstone/DemoRuns.txt"
}

# The options table from the usage's entries: "  SWITCH" and then "      MEANING Example: EXAMPLE".
options_table() {
  "$1" -help | awk '
    BEGIN { print "| Switch | Meaning | Example |"; print "|---|---|---|" }
    /^  [^ ]/ { head = $0; sub(/^  /, "", head); next }
    /^      / && head != "" {
      text = $0; sub(/^ +/, "", text)
      at = index(text, " Example: ")
      meaning = at ? substr(text, 1, at - 1) : text
      example = at ? substr(text, at + 10) : ""
      gsub(/\|/, "\\|", meaning)
      printf "| `%s` | %s | %s |\n", head, meaning, example == "" ? "" : "`" example "`"
      head = ""
    }'
}

console_table() { "$1" -listcvars; }

# The lines between a part's markers (without them).
section() {
  awk -v name="$2" '
    index($0, "<!-- " name ":") == 1 { inside = 1; next }
    $0 == "<!-- end of " name " -->" { inside = 0 }
    inside' "$1"
}

# Puts the content of file $3 between the markers of part $2 in file $1.
replace_section() {
  local file="$1" name="$2" content="$3" out
  grep -q "^<!-- $name:" "$file" || { echo "$file has no line <!-- $name: ... -->" >&2; return 1; }
  out="$(mktemp)"
  awk -v name="$name" -v content="$content" '
    index($0, "<!-- " name ":") == 1 { print; while ((getline line < content) > 0) print line; skipping = 1; next }
    $0 == "<!-- end of " name " -->" { skipping = 0 }
    !skipping' "$file" >"$out"
  cat "$out" >"$file"
  rm -f "$out"
}

# The key of a table row: its first cell without blanks and backticks.
key_of() { awk -F '|' '{ key = $2; gsub(/^ +| +$/, "", key); gsub(/`/, "", key); print key }'; }
# The keys of a table's rows, its header and rule left out.
row_keys() { tail -n +3 | key_of; }

# Compares a part's expected table with the one found: $1 what the part is, $2 expected, $3 found, $4 where the
# expected comes from. Prints each missing, extra or differing row; fails when there is one.
compare_table() {
  local what="$1" expected="$2" found="$3" source="$4" key failed=0 want have
  # The keys in files of their own: grep -q ending a pipe early would fail it under pipefail.
  row_keys <"$expected" >"$expected.keys"
  row_keys <"$found" >"$found.keys"
  while IFS= read -r key; do
    if [ -n "$key" ] && ! grep -qxF -- "$key" "$found.keys"; then
      echo "FAIL: $what has no row for $key, which $source gives"
      failed=1
    fi
  done <"$expected.keys"
  while IFS= read -r key; do
    if [ -n "$key" ] && ! grep -qxF -- "$key" "$expected.keys"; then
      echo "FAIL: $what has a row for $key, which $source does not give"
      failed=1
    fi
  done <"$found.keys"
  if [ "$failed" -eq 0 ] && ! cmp -s "$expected" "$found"; then
    while IFS= read -r want; do
      key="$(key_of <<<"$want")"
      have="$(tail -n +3 "$found" | awk -F '|' -v key="$key" '{ k = $2; gsub(/^ +| +$|`/, "", k) } k == key')"
      if [ "$want" != "$have" ]; then
        printf 'FAIL: %s: the row of %s is not what %s gives\n  expected: %s\n  found:    %s\n' "$what" "$key" "$source" "$want" "$have"
      fi
    done < <(tail -n +3 "$expected")
    cmp -s <(head -n 2 "$expected") <(head -n 2 "$found") || echo "FAIL: $what: its header is not what $source gives"
    cmp -s "$expected.keys" "$found.keys" || echo "FAIL: $what: its rows are not in the order of $source"
    failed=1
  fi
  return "$failed"
}

# Every switch a product source reads by name, as "name<TAB>file" (the name without its "=").
parsed_switches() {
  local dir="$1" tree
  for tree in Source Plugins Platform Programs; do
    [ -d "$dir/$tree" ] && grep -rnoE --include='*.cpp' --include='*.h' 'FParse::(Value|Param|WholeNumber)\([^,]*, *"[^"]+"' "$dir/$tree"
  done | grep -vE '/(Tests|TestSupport|TestMain)/|/Platform/Core/CommandLine\.' |
    sed -E 's#^'"$dir"'/##; s#^([^:]+):[0-9]+:.*"([^"]+)"$#\2\t\1#; s#=\t#\t#' | sort -u -t $'\t' -k1,1f
}

# The switches' names that -help's table gives (its first column, without "-" and "=VALUE").
usage_switches() { row_keys <"$1" | sed -nE 's/^-([^=]+).*/\1/p'; }

check_switches() {
  local dir="$1" options="$2" failed=0 name file
  parsed_switches "$dir" >"$options.parsed"
  cut -f1 "$options.parsed" >"$options.parsed-names"
  usage_switches "$options" >"$options.listed"
  while IFS=$'\t' read -r name file; do
    # Read and listed under its own name, or named in the table's text (as "--help" and "-?" are).
    if ! grep -qixF -- "$name" "$options.listed" &&
      ! grep -qiE -- "(^|[^A-Za-z0-9])-$(sed 's/[?]/\\?/' <<<"$name")([^A-Za-z0-9]|$)" "$options"; then
      echo "FAIL: $file reads the switch -$name, which Quillstone -help does not list (Programs/Quillstone/Usage.cpp)"
      failed=1
    fi
  done <"$options.parsed"
  while IFS= read -r name; do
    if ! grep -qixF -- "$name" "$options.parsed-names"; then
      echo "FAIL: Quillstone -help lists -$name, which no source reads"
      failed=1
    fi
  done <"$options.listed"
  return "$failed"
}

write_all() {
  local game="$1" scratch
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' RETURN
  runs_table "$QS_ROOT" >"$scratch/runs"
  options_table "$game" >"$scratch/options"
  console_table "$game" >"$scratch/console"
  replace_section "$QS_ROOT/README.md" runs "$scratch/runs"
  replace_section "$QS_ROOT/README.md" options "$scratch/options"
  replace_section "$QS_ROOT/docs/console.md" console "$scratch/console"
  echo "wrote README.md's runs and options and docs/console.md"
}

check_all() {
  local game="$1" dir="$2" scratch failed=0
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' RETURN
  runs_table "$dir" >"$scratch/runs" 2>"$scratch/runs.err" || { sed 's/^/FAIL: /' "$scratch/runs.err"; failed=1; }
  options_table "$game" >"$scratch/options"
  console_table "$game" >"$scratch/console"
  section "$dir/README.md" runs >"$scratch/readme-runs"
  section "$dir/README.md" options >"$scratch/readme-options"
  section "$dir/docs/console.md" console >"$scratch/console-md"
  compare_table "README.md's table of the bundled runs" "$scratch/runs" "$scratch/readme-runs" "Programs/Quillstone/DemoRuns.txt" || failed=1
  compare_table "README.md's options table" "$scratch/options" "$scratch/readme-options" "Quillstone -help" || failed=1
  compare_table "docs/console.md" "$scratch/console" "$scratch/console-md" "the console registry (Quillstone -listcvars)" || failed=1
  check_switches "$dir" "$scratch/options" || failed=1
  if [ "$failed" -ne 0 ]; then
    echo "(after an intended change, tools/docs.sh write GAME writes the tables again)"
    return 1
  fi
  echo "README.md and docs/ match the runs, the switches and the console registry"
}

case "${1:-}" in
  write) write_all "$(qs_run_tree_game "${2:-}")" ;;
  check) check_all "$(qs_run_tree_game "${2:-}")" "${3:-$QS_ROOT}" ;;
  *) echo "usage: $0 write [GAME] | check [GAME [DIR]]" >&2; exit 2 ;;
esac
