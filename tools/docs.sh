#!/usr/bin/env bash
# The parts of README.md and docs/ that are written from the code, and the check that keeps them true.
#
#   tools/docs.sh write [GAME]        writes them again: README.md's table of the bundled runs from
#                                     Programs/Quillstone/DemoRuns.txt, its options table from `Quillstone -help`, and
#                                     docs/console.md's table from `Quillstone -listcvars`
#   tools/docs.sh check [GAME [DIR]]  fails, naming every run, switch or console entry that is missing or extra, and
#                                     every row that differs from what its source gives; it also fails for a switch
#                                     that a source reads (FParse::Value, Param or WholeNumber) and -help omits, and
#                                     checks docs/modules.md (the module map, written by hand) against the tree: the
#                                     modules it names exist and name every module, its entry classes, tests and
#                                     demo runs exist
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

# Every module of DIR's tree as "name<TAB>directory": the game's modules and the kits' (qs_module) and the
# platform's areas (qs_platform_area in Platform/, library Platform<Area>).
tree_modules() {
  local dir="$1"
  # A module lives beside its CMakeLists.txt, or in the DIR it names (the platform's kits).
  grep -rHE --include=CMakeLists.txt 'qs_module\(NAME [A-Za-z0-9_]+' "$dir/Source/" "$dir/Plugins/" "$dir/Platform/" |
    sed -E 's#^'"$dir"'/(.*)/CMakeLists.txt:.*qs_module\(NAME ([A-Za-z0-9_]+)#\2\t\1\t#' |
    sed -E 's#^([^\t]*)\t([^\t]*)\t.*DIR \$\{CMAKE_CURRENT_SOURCE_DIR\}/([^ )]+).*#\1\t\2/\3#; s#^([^\t]*\t[^\t]*)\t.*#\1#'
  grep -hoE 'qs_platform_area\(NAME [A-Za-z0-9_]+' "$dir/Platform/CMakeLists.txt" | sed -E 's#.*NAME (.*)$#Platform\1\tPlatform/\1#'
}

# docs/modules.md's table rows as "column<TAB>name<TAB>row": every name in backticks in the columns whose header is
# "Modules" (module), "Entry classes" (class), "Tests" (test) or "Demo runs" (run), the row named by its first cell.
module_map_names() {
  awk -F '|' '
    !/^\|/ { header = 0; next }
    !header { header = 1; delete kind
      for (i = 2; i < NF; i++) { h = $i; gsub(/^ +| +$/, "", h)
        kind[i] = (h == "Modules") ? "module" : (h == "Entry classes") ? "class" : (h == "Tests") ? "test" : (h == "Demo runs") ? "run" : "" }
      next }
    /^\|[- |]+$/ { next }
    { row = $2; gsub(/^ +| +$|`/, "", row)
      for (i = 2; i < NF; i++) {
        if (kind[i] == "") continue
        text = $i
        while (match(text, /`[^`]+`/)) { print kind[i] "\t" substr(text, RSTART + 1, RLENGTH - 2) "\t" row; text = substr(text, RSTART + RLENGTH) }
      }
    }' "$1"
}

# docs/modules.md against DIR's tree: every module it names exists and every module of the tree is named; each entry
# class has its header in a module of its row; each test is a module's test executable or a CTest test of the tree;
# each demo run is one of DemoRuns.txt.
check_module_map() {
  local dir="$1" scratch="$2" map="$1/docs/modules.md" failed=0 kind name row module where header found
  [ -f "$map" ] || { echo "FAIL: docs/modules.md is missing"; return 1; }
  tree_modules "$dir" | sort -u >"$scratch/tree-modules"
  cut -f1 "$scratch/tree-modules" >"$scratch/tree-module-names"
  module_map_names "$map" >"$scratch/map-names"
  awk -F '\t' '$1 == "module" { print $2 }' "$scratch/map-names" | sort -u >"$scratch/map-modules"
  while IFS= read -r name; do
    grep -qxF -- "$name" "$scratch/tree-module-names" || { echo "FAIL: docs/modules.md names the module $name, which the tree does not have"; failed=1; }
  done <"$scratch/map-modules"
  while IFS=$'\t' read -r name where; do
    grep -qxF -- "$name" "$scratch/map-modules" || { echo "FAIL: docs/modules.md names no row for the module $name ($where)"; failed=1; }
  done <"$scratch/tree-modules"
  { grep -rhoE --include=CMakeLists.txt 'add_test\(NAME [A-Za-z0-9_]+' "$dir/Source/" "$dir/Plugins/" "$dir/Platform/" "$dir/Programs/" "$dir/CMakeLists.txt" 2>/dev/null || true; } |
    sed 's/.*NAME //' >"$scratch/ctest-names"
  while IFS=$'\t' read -r kind name row; do
    case "$kind" in
      class)
        # A class lives in the header named after it without its prefix (UQSGameInstance in QSGameInstance.h),
        # which defines it.
        header="$(sed -E 's/^[UAFIETS]([A-Z])/\1/' <<<"$name").h"
        found=0
        while IFS= read -r module; do
          where="$(awk -F '\t' -v m="$module" '$1 == m { print $2 }' "$scratch/tree-modules")"
          [ -n "$where" ] || continue
          while IFS= read -r file; do
            grep -qE "^(class|struct) $name( |$|:|final)" "$file" && found=1 && break
          done < <(find "$dir/$where/" -name "$header" -not -path '*/Tests/*')
          [ "$found" -eq 1 ] && break
        done < <(awk -F '\t' -v r="$row" '$1 == "module" && $3 == r { print $2 }' "$scratch/map-names")
        [ "$found" -eq 1 ] || { echo "FAIL: docs/modules.md: the entry class $name of $row has no header $header in the row's modules that defines it"; failed=1; }
        ;;
      test)
        module="${name%Tests}"
        where="$(awk -F '\t' -v m="$module" '$1 == m { print $2 }' "$scratch/tree-modules")"
        if ! { [ "$module" != "$name" ] && [ -n "$where" ] && compgen -G "$dir/$where/Tests/*.cpp" >/dev/null; } &&
          ! grep -qxF -- "$name" "$scratch/ctest-names"; then
          echo "FAIL: docs/modules.md: the test $name of $row is neither a module's test executable nor a CTest test"
          failed=1
        fi
        ;;
      run)
        awk -v n="$name" '$1 == n { found = 1 } END { exit !found }' "$dir/Programs/Quillstone/DemoRuns.txt" ||
          { echo "FAIL: docs/modules.md: the demo run $name of $row is not in Programs/Quillstone/DemoRuns.txt"; failed=1; }
        ;;
    esac
  done <"$scratch/map-names"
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
  check_module_map "$dir" "$scratch" || failed=1
  if [ "$failed" -ne 0 ]; then
    echo "(after an intended change, tools/docs.sh write GAME writes the tables again)"
    return 1
  fi
  echo "README.md and docs/ match the runs, the switches, the console registry and the tree's modules"
}

case "${1:-}" in
  write) write_all "$(qs_run_tree_game "${2:-}")" ;;
  check) check_all "$(qs_run_tree_game "${2:-}")" "${3:-$QS_ROOT}" ;;
  *) echo "usage: $0 write [GAME] | check [GAME [DIR]]" >&2; exit 2 ;;
esac
