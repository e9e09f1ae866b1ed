#!/usr/bin/env bash
# Runs the game as a user would: the default map, console commands, a missing map and the crash switch.
set -u
GAME="$1"
SAVED="$(mktemp -d)"
trap 'rm -rf "$SAVED"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$("$GAME" -frames=30 -savedir="$SAVED" -unknownswitch 2>&1) || fail "default map run exited $?: $out"
for want in "Game instance: QSGameInstance" "Local player: QSLocalPlayer" "Viewport client: QuillstoneGameViewportClient" \
            "Map: /Game/Maps/Demo" "Game mode: " "Player controller: " "Pawn: " "HUD: " "Ran 30 frames: game time 0.500 s"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done

out=$("$GAME" -frames=1 -savedir="$SAVED" -ExecCmds="ov.NpcLevelOverride 7; ov.NpcLevelOverride" 2>&1) || fail "ExecCmds run exited $?"
grep -qF 'ov.NpcLevelOverride = "7"' <<<"$out" || fail "ExecCmds did not set the variable: $out"

out=$("$GAME" /Game/Maps/DoesNotExist -frames=1 -savedir="$SAVED" 2>&1); status=$?
[ "$status" -eq 1 ] || fail "missing map exited $status"
grep -qF "map not found: /Game/Maps/DoesNotExist" <<<"$out" || fail "missing map error: $out"

out=$("$GAME" -OVCrashFatal -savedir="$SAVED" 2>&1); status=$?
[ "$status" -ne 0 ] || fail "crash switch exited 0"
grep -qF "Crashing at User's request." <<<"$out" || fail "crash message missing: $out"
echo "smoke test passed"
