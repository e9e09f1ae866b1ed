#!/usr/bin/env bash
# Bakes the demo map's road network again (OstraRoadsDemoTown) and writes it into Content/Maps/Demo.json: the
# DemoRoads actor's line, a line per road navigation data chunk (DemoRoadsNavChunk0, ...) and the map's RoadsGraph
# custom version. Builds the bake tool in the test tree.
set -euo pipefail
QS_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${QS_BUILD_DIR:-$QS_ROOT/build/test}"
cmake --build "$BUILD_DIR" --target RoadsBake -j "${QS_JOBS:-3}" >&2
PROPERTIES="$("$BUILD_DIR/Programs/RoadsBake/RoadsBake")"
python3 - "$QS_ROOT/Content/Maps/Demo.json" "$PROPERTIES" <<'PY'
import json, sys
path, baked = sys.argv[1], sys.argv[2].strip().split('\n')
lines = open(path).read().split('\n')
actors = ['    {"Class": "/Script/OstraRoads.OstraRoadsGraph", "Name": "DemoRoads", "Properties": ' + baked[0] + '},']
for index, chunk in enumerate(baked[1:]):
    actors.append('    {"Class": "/Script/OstraRoads.OstraRoadsNavDataChunk", "Name": "DemoRoadsNavChunk%d", "Properties": %s},' % (index, chunk))
lines = [l for l in lines if '"Name": "DemoRoads"' not in l and '"Name": "DemoRoadsNavChunk' not in l]
start = next(i for i, l in enumerate(lines) if '"Actors": [' in l)
lines[start + 1:start + 1] = actors
if not any('"CustomVersions"' in l for l in lines):
    lines.insert(start, '  "CustomVersions": {"CE00448E-CC004618-9A171EBC-E4107C63": 0},')
open(path, 'w').write('\n'.join(lines))
json.load(open(path))
PY
