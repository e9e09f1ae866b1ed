#!/usr/bin/env bash
# Builds the game and runs it headless on the bundled content. Arguments go to the executable.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

BUILD_DIR="${QS_BUILD_DIR:-$QS_ROOT/build/run}"
qs_setup "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQS_BUILD_TESTS=OFF -DQS_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$BUILD_DIR" --target QuillstoneGame -j "$(qs_jobs)"
exec "$BUILD_DIR/Programs/Quillstone/Quillstone" "$@"
