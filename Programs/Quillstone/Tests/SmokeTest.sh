#!/usr/bin/env bash
# Runs the game as a user would: the default map, console commands, saving and loading slots, a missing map and the
# crash switch.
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

# A save written after the frames loads back at the next start.
out=$("$GAME" -frames=30 -savedir="$SAVED" -saveslot=RoundTrip 2>&1) || fail "save run exited $?: $out"
grep -qF "Game SAVED as RoundTrip!" <<<"$out" || fail "no save: $out"
for ext in sav meta png; do
  [ -s "$SAVED/SaveGames/RoundTrip.$ext" ] || fail "RoundTrip.$ext missing"
done
grep -qF '"SaveName": "RoundTrip"' "$SAVED/SaveGames/RoundTrip.meta" || fail "metadata: $(cat "$SAVED/SaveGames/RoundTrip.meta")"
out=$("$GAME" -frames=30 -savedir="$SAVED" -loadslot=RoundTrip 2>&1) || fail "load run exited $?: $out"
for want in "Game LOADING..." "Game LOADED!" "Player restored at (0.0, 0.0, 100.0)"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done

# The player stands where the save's world information puts it: an uncompressed save, its location rewritten.
out=$("$GAME" -frames=1 -savedir="$SAVED" -saveslot=Moved -ExecCmds="ov.save.compression 0" 2>&1) || fail "save run exited $?: $out"
grep -qF "Game SAVED as Moved!" <<<"$out" || fail "no save: $out"
patched=$(perl -0777 -i -pe '$n = s/\x00{22}\x59\x40/pack("d<3", 250.5, -75.0, 300.0)/e; END { print STDERR $n }' \
  "$SAVED/SaveGames/Moved.sav" 2>&1)
[ "$patched" = "1" ] || fail "the saved location was not found once ($patched)"
out=$("$GAME" -frames=5 -savedir="$SAVED" -loadslot=Moved 2>&1) || fail "load run exited $?: $out"
for want in "Game LOADED!" "Player restored at (250.5, -75.0, 300.0)"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done

# A damaged slot ends the load with the error, and the game runs on and exits normally.
head -c 100 "$SAVED/SaveGames/RoundTrip.sav" > "$SAVED/SaveGames/Damaged.sav"
out=$("$GAME" -frames=5 -savedir="$SAVED" -loadslot=Damaged 2>&1) || fail "damaged slot run exited $?: $out"
for want in "Game RESTORE ERROR!" "LOADING ERROR!" "Quillstone exited"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
out=$("$GAME" -frames=5 -savedir="$SAVED" -loadslot=../Config/DefaultGame 2>&1) || fail "hostile slot run exited $?: $out"
grep -qF "slot name refused" <<<"$out" || fail "a slot outside the save directory was not refused: $out"

out=$("$GAME" /Game/Maps/DoesNotExist -frames=1 -savedir="$SAVED" 2>&1); status=$?
[ "$status" -eq 1 ] || fail "missing map exited $status"
grep -qF "map not found: /Game/Maps/DoesNotExist" <<<"$out" || fail "missing map error: $out"

out=$("$GAME" -OVCrashFatal -savedir="$SAVED" 2>&1); status=$?
[ "$status" -ne 0 ] || fail "crash switch exited 0"
grep -qF "Crashing at User's request." <<<"$out" || fail "crash message missing: $out"
echo "smoke test passed"
