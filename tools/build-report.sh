#!/usr/bin/env bash
# What a build tree cost, read from its .ninja_log, which holds the latest build of every output: the objects and
# their compile time, the slowest objects, and the links. For a tree built once from scratch (CI's) that is the
# whole build; the caller times the wall clock.
# Usage: tools/build-report.sh <build-dir> [slowest-count]   (default 10)
set -euo pipefail

dir="${1:?usage: tools/build-report.sh <build-dir> [slowest-count]}"
count="${2:-10}"
log="$dir/.ninja_log"
if [ ! -f "$log" ]; then
  echo "build report: no $log" >&2
  exit 1
fi

awk -v count="$count" -v dir="$dir" -F '\t' '
  /^#/ { next }
  # A later line for an output is a later build of it.
  { start[$4] = $1 + 0; stop[$4] = $2 + 0; hash[$4] = $5 }
  END {
    for (out in start) {
      if (out ~ /_tests\.cmake$/) continue  # the test list written beside a test executable as it links
      # A step with several outputs logs each of them: it counts once.
      step = hash[out] " " start[out] " " stop[out]
      if (step in seen) continue
      seen[step] = 1
      d = stop[out] - start[out]
      if (out ~ /\.(o|obj)$/) { objects++; compile += d; obj[out] = d }
      else if (out ~ /\.(gch|pch)$/) { pchs++; pch += d; compile += d }
      else if (out ~ /\.a$/) { archives++; archive += d }
      else if (out !~ /(^|\/)(build\.ninja|CMakeFiles\/)/ && d > 0) { links++; link += d; lnk[out] = d }
    }
    if (objects + pchs + links + archives == 0) { print "build report (" dir "): nothing was built"; exit }
    printf "build report (%s): %d objects, %.0f s compiling", dir, objects, compile / 1000
    if (pchs) printf " (%d precompiled headers, %.0f s)", pchs, pch / 1000
    printf "; %d links, %.0f s; %d archives, %.0f s\n", links, link / 1000, archives, archive / 1000
    print "slowest objects:"
    for (k = 0; k < count; k++) {
      best = ""; for (o in obj) if (best == "" || obj[o] > obj[best]) best = o
      if (best == "") break
      printf "  %6.1f s  %s\n", obj[best] / 1000, best; delete obj[best]
    }
    print "slowest links:"
    for (k = 0; k < count; k++) {
      best = ""; for (o in lnk) if (best == "" || lnk[o] > lnk[best]) best = o
      if (best == "") break
      printf "  %6.1f s  %s\n", lnk[best] / 1000, best; delete lnk[best]
    }
  }' "$log"
