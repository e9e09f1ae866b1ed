#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs the missing Debian packages (as root) and configures.
# Usage: source tools/setup.sh; qs_setup <build-dir> [cmake options...]
set -euo pipefail

QS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The options of the trees that test.sh and fuzz.sh build: unity batches, which pay in a clean build but make a
# one-file change rebuild its batch (the developer's run tree, tools/run.sh, builds each source alone). QS_UNITY=OFF
# in the environment builds them source by source, for a session of edits and test runs.
QS_TREE_OPTIONS=(-DQS_UNITY="${QS_UNITY:-ON}")

qs_install_packages() {
  local wanted=() missing=()
  mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$QS_ROOT/tools/packages.txt")
  for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages (install them as root): ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

qs_setup() {
  local build_dir="$1"
  shift
  qs_install_packages
  cmake -S "$QS_ROOT" -B "$build_dir" -G Ninja "$@"
}

# Prints the executable to run: $1 when given, else the run tree's game (tools/run.sh's: RelWithDebInfo, no tests),
# configured and built first, with the build's own output on stderr.
qs_run_tree_game() {
  if [ -n "${1:-}" ]; then
    echo "$1"
    return
  fi
  local build_dir="${QS_BUILD_DIR:-$QS_ROOT/build/run}"
  qs_setup "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQS_BUILD_TESTS=OFF -DQS_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build_dir" --target QuillstoneGame -j "$(qs_jobs)" >&2
  echo "$build_dir/Programs/Quillstone/Quillstone"
}

# Builds a tree (extra arguments go to cmake --build) and prints its wall time and build report.
qs_build_reported() {
  local build_dir="$1" started=$SECONDS
  shift
  cmake --build "$build_dir" -j "$(qs_jobs)" "$@"
  echo "build of $build_dir: $((SECONDS - started)) s wall with $(qs_jobs) jobs"
  "$QS_ROOT/tools/build-report.sh" "$build_dir"
}

qs_jobs() {
  # One job per core, but no more than one per 2.5 GB of available memory: the sanitizer test executables' unity
  # batches take up to about 2.5 GB each to compile, and with no swap a full memory kills a compiler and the build.
  if [ -n "${QS_JOBS:-}" ]; then echo "$QS_JOBS"; return; fi
  local cores mem_jobs
  cores="$(nproc 2>/dev/null || echo 8)"
  mem_jobs="$(awk '/^MemAvailable:/ { print int($2 / 2621440) }' /proc/meminfo 2>/dev/null)"
  if [ -n "$mem_jobs" ] && [ "$mem_jobs" -lt "$cores" ]; then cores="$mem_jobs"; fi
  [ "$cores" -lt 1 ] && cores=1
  echo "$cores"
}
