#!/usr/bin/env bash
# Builds the game and runs it headless on the bundled content. Arguments go to the executable.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

GAME="$(qs_run_tree_game)"
exec "$GAME" "$@"
