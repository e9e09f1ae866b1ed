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

# The game services start in their order when the map begins play; the clock starts at 08:00 of day 0.
order=$(grep -oE "Game service (started|told that the others started): [A-Za-z]+" <<<"$out" | sed 's/.*: //' | tr '\n' ' ')
[ "$order" = "TimeSystemImpl RealTimeSystemImpl GameTimeSystemImpl WorldStateSystemImpl QuestBlockSystemImpl TimeSystemImpl " ] \
  || fail "services started in the order '$order': $out"
grep -qF "Game time: day 0 08:00 (Day)" <<<"$out" || fail "no start time in: $out"

# Skipping twelve hours moves the clock into the night behind the loading screen, and later to the next day.
out=$("$GAME" -frames=300 -skiptime=12 -savedir="$SAVED" 2>&1) || fail "skiptime run exited $?: $out"
for want in "Skipping 12 hours of game time" "Game time: day 0 20:00 (Night)" "Day phase: Night" "Day phase transition finished: Night"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
out=$("$GAME" -frames=300 -skiptime=36 -savedir="$SAVED" 2>&1) || fail "skiptime run exited $?: $out"
grep -qF "Game time: day 1 20:00 (Night)" <<<"$out" || fail "a day and a half did not reach the second night: $out"

out=$("$GAME" -frames=1 -savedir="$SAVED" -ExecCmds="ov.NpcLevelOverride 7; ov.NpcLevelOverride" 2>&1) || fail "ExecCmds run exited $?"
grep -qF 'ov.NpcLevelOverride = "7"' <<<"$out" || fail "ExecCmds did not set the variable: $out"

out=$("$GAME" /Game/Maps/DoesNotExist -frames=1 -savedir="$SAVED" 2>&1); status=$?
[ "$status" -eq 1 ] || fail "missing map exited $status"
grep -qF "map not found: /Game/Maps/DoesNotExist" <<<"$out" || fail "missing map error: $out"

out=$("$GAME" -OVCrashFatal -savedir="$SAVED" 2>&1); status=$?
[ "$status" -ne 0 ] || fail "crash switch exited 0"
grep -qF "Crashing at User's request." <<<"$out" || fail "crash message missing: $out"
echo "smoke test passed"
