#!/usr/bin/env bash
# Save anywhere: the golden playthrough is saved at fixed frames spread over it, each save is loaded in a new process
# that plays the rest of the run, and what the player keeps at the end (the journal and quests, the facts, the
# inventory and equipment, the attributes and level, the settings file, the player's place) is compared with the
# straight run's.
#
# A save at frame F is the executable's own: the first F frames of the playthrough with -saveslot, which asks the
# game's save system for the save once saving is unlocked. The process that loads it (-loadslot, in the same saved
# directory: the user's settings and slots as the first process left them) plays the script's lines from frame F on,
# later by the frames the load takes, with the actions, sticks and keys held at F held again.
#
# Usage: SaveAnywhereTest.sh GAME [FRAME...]   (frames given on the command line replace the list, to look at one)
# QS_SAVE_ANYWHERE_JOBS sets how many runs go at once (default 4); QS_KEEP=1 keeps the runs' directory and logs.
set -u
GAME="$1"
shift
HERE="$(cd "$(dirname "$0")/.." && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
source "$ROOT/tools/demo-setup.sh"
WORK="$(mktemp -d)"
if [ -n "${QS_KEEP:-}" ]; then echo "the runs are kept in $WORK"; else trap 'rm -rf "$WORK"' EXIT; fi
INPUT="$HERE/DemoPlaythrough.input"
FRAMES=2940
# The load from the command line opens the saved map behind the loading screen; the rest of the script waits that
# long (the straight run's own load, from the load window, takes about 100 frames).
LOAD_FRAMES=240
JOBS="${QS_SAVE_ANYWHERE_JOBS:-4}"
fail() { echo "FAIL: $*"; exit 1; }
# The bundled damaged logic trees are refused by every run, and the setup's damaged slot by the load window at the
# run's end; any other error of a run is the moment's outcome.
DAMAGED_TREES='LogOstraGenericTree: Error: .*/Content/AI/GT_DemoDamaged(Cycle|CycleBack|Hook)\.json: the tree is refused'
first_error() { grep -E 'Error:' "$1" | grep -vE "$DAMAGED_TREES" | grep -vE "$QS_DEMO_SETUP_ERRORS" | head -n 1; }

# The moments saved, by the frame each falls in today, with the outcome expected of each and why: "equal", or the
# entries of the end state that differ (the names differences() gives).
BEGUN="fact Demo.Quest.Begun"
# What the errand's last step gives when it ends, at the smith's forge: its pay, and the level with the attributes it raises
# (the last that of the trait its point buys on the character page).
ATTRIBUTES="attribute CharacterBaseAttributeSet.BloodHealthRestoration, attribute CharacterBaseAttributeSet.Health, attribute CharacterBaseAttributeSet.MaxHealth, attribute CharacterBaseAttributeSet.MaxStamina, attribute CharacterBaseAttributeSet.Stamina, attribute CharacterBaseAttributeSet.StaminaRestorationMultiplier"
UNFINISHED="$ATTRIBUTES, facts, inventory coins, inventory equipped Chest, inventory item Coin, inventory item HealingPotion, inventory item TravellingCoat, journal, level, place, quest sketch QS_DemoErrandDelivery"
NOT_LOOTED="facts, inventory equipped Chest, inventory item HealingPotion, inventory item TravellingCoat, quest sketch QS_DemoErrandDelivery"
WHY_BEGUN="Demo.Quest.Begun counts the demo quest's starts, and every load starts it again: the save the run ends on was written after one load more than the straight run's manual save"
# The road's ambush comes only once the chest's coat is taken; without the fight its achievement is never earned.
WHY_NO_FIGHT="no highwayman waylays the player, so the fight's achievement (its fact System.Achievement.Unlocked.Untouchable) is never earned and the facts are one fewer (which hides the quest's start count, Demo.Quest.Begun, among them)"
WHY_NO_TRAVEL="the player never reaches the chest by the road nor the smith's forge: the errand waits at its last step, without its pay, the level and what the level raises, the chest's coat and potion are not taken (so the inventory page's equip key finds no coat to put on) and $WHY_NO_FIGHT"
WHY_FIGHT="saving is locked while the fight lasts: the combat service blocks saving while an aggressive NPC lives, from the highwayman's engaging to his death (the save system names a blocker LockedSavable), so the save asked for at the frame is refused with the game's message and nothing is written"
WHY_WALK="a save keeps the player's place and facing, not his speed: the rest of the walk starts from standing and ends away from the straight run's place, so the map's cursor, which the stick moves from the player's pin, stops on no pin, no fast travel is asked and the player ends where the walk ended; so $WHY_NO_TRAVEL; and $WHY_BEGUN"
WHY_SCREEN="a save keeps no open screen: the loaded game starts without it, and the keys meant for that screen do nothing"
WHY_MAIN_MENU="a save on the main menu keeps the main menu's world"
WHY_NO_CHEST="the chest is the errand delivery encounter's child, which exists only while the encounter is active, and a world's active encounters are not saved: the loaded world has no chest, the interaction finds nothing and the coat and potion are never taken nor the coat put on, so the errand sketch's ambush branch waits on the coat for ever (the sketch's forge branch is saved and ends at the forge as in the straight run) and $WHY_NO_FIGHT"
MOMENTS=(
  "100|the title screen on the main menu|equal|$WHY_MAIN_MENU, and its load opens the title screen again, which the rest of the run dismisses as the straight run does"
  "230|the main menu, the title dismissed|$ATTRIBUTES, court, facts, inventory coins, inventory equipped Chest, inventory item Coin, inventory item HealingPotion, inventory item Herb, inventory item TravellingCoat, journal, level, map pin FastTravel, map pin StoryQuestStart, map pin Village, map pins, place, quest sketch QS_Demo, quest sketch QS_DemoAmbush, quest sketch QS_DemoErrandDelivery, settings SaveGames/OstraSettings.sav|$WHY_MAIN_MENU, and its load opens the title screen again, which the rest of the run never dismisses (its space came before the frame): no new game starts, the rest plays on the main menu's map and the player falls off its floor; after that play's load the pause menu opens and closes without its settings screen, so the volume lowered to 90 is never put back"
  "264|the new game's map loading behind the loading screen|saved once unlocked (LockedSavable), $UNFINISHED|the quest system locks saving while the demo quest's start waits behind its half-second wait, so the save is written once the quest has started, by when the walk has begun: $WHY_WALK"
  "330|the first steps on the demo map|$UNFINISHED|$WHY_WALK"
  "545|inside the villager's dialogue, his first line|$UNFINISHED|the load begins the dialogue again from its first line, and its choices are taken (the third refused once more) as in the straight run; $WHY_WALK"
  "615|the dialogue's last line, before the errand's last step|$BEGUN|the report's branch has not yet started the errand delivery encounter: the loaded quest starts it as the straight run does, with its chest; $WHY_BEGUN"
  "660|the hub's map open|$UNFINISHED|the hub's map was open: $WHY_SCREEN, so no fast travel is asked and the player ends where he stood before it; so $WHY_NO_TRAVEL; $WHY_BEGUN"
  "840|the fast travel's loading screen|$NOT_LOOTED|saving is not locked during the travel: the save keeps the player at the destination; but $WHY_NO_CHEST; $WHY_BEGUN"
  "1000|the chest's looting panel open|$NOT_LOOTED|the looting panel was open: $WHY_SCREEN; and $WHY_NO_CHEST; $WHY_BEGUN"
  "1100|the road's fight, the fist stance taken and the highwayman striking with his ticket|refused (LockedSavable): LogQuillstoneSaves: Error: Cannot save to Anywhere: saving is locked (LockedSavable)|$WHY_FIGHT"
  "1230|the fight's focus mode, the focus strike planned on the highwayman|refused (LockedSavable): LogQuillstoneSaves: Error: Cannot save to Anywhere: saving is locked (LockedSavable)|$WHY_FIGHT, focus mode or not"
  "1330|the fight after the focus strike, before the last punch|refused (LockedSavable): LogQuillstoneSaves: Error: Cannot save to Anywhere: saving is locked (LockedSavable)|$WHY_FIGHT"
  "1465|the hub's inventory page open|$BEGUN|the hub's inventory was open: $WHY_SCREEN (the sort, which the end state does not hold); the chest was looted before the save, which keeps what was taken; $WHY_BEGUN"
  "1565|the pause menu's settings screen|$BEGUN|the settings screen was open: $WHY_SCREEN, so the volume is never lowered to 90, and the settings screen after the load leaves it at its top, 100, as the straight run puts it back; $WHY_BEGUN"
  "1680|the save window open|equal|the save window was open: $WHY_SCREEN, so no manual save is written; the load window then loads the newest save, this one, taken after as many loads as the straight run's manual save"
  "1870|the main menu after the quit|$ATTRIBUTES, court, facts, inventory coins, inventory equipped Chest, inventory item Coin, inventory item Herb, inventory item TravellingCoat, journal, level, map pin FastTravel, map pin StoryQuestStart, map pin Village, map pins, place, quest sketch QS_Demo, quest sketch QS_DemoAmbush, quest sketch QS_DemoErrandDelivery, settings SaveGames/OstraSettings.sav|$WHY_MAIN_MENU and is the newest save: the load window's Enter loads it instead of the manual save, so the run ends on the main menu with a new game's inventory (its three potions as many as the straight run ends with) and none of the errand, and the settings screen of the pause menu, which the main menu has not, never puts the volume back"
  "2120|the load from the load window|$BEGUN|the save is taken as the load ends, after the straight run's load: $WHY_BEGUN"
  "2360|the settings screen after the load|$BEGUN, settings SaveGames/OstraSettings.sav|the settings screen was open: $WHY_SCREEN, so the volume is not put back and the settings save keeps 90; $WHY_BEGUN"
  "2490|the walk to the smith after the load, the errand's last step|$ATTRIBUTES, $BEGUN, inventory coins, inventory item Coin, journal, level, place, quest sketch QS_DemoErrandDelivery|a save keeps the player's place, not his speed: the rest of the walk starts from standing and stops short of the forge's reach, so the errand's last step, which the save keeps waiting, never ends: no pay, no level and nothing the level raises; $WHY_BEGUN"
  "2820|the load window over the pause menu, on its way to the damaged slot|$BEGUN|the load window was open: $WHY_SCREEN, so the damaged slot is never chosen; the Escapes after it open and close the pause menu, and nothing the player keeps changes; $WHY_BEGUN"
)

# The lines of a run that hold what the player keeps: its place, the inventory, the journal, the quests and the
# court, the map's points, and the end-state summary (level, attributes, facts) but for the save lock of the moment.
end_state() {
  grep -E '^LogQuillstoneInput: Pawn at |^LogQuillstoneProgram: Player inventory: |^LogQuillstoneQuest: (Journal: opened|Quest sketch|Court)|^LogQuillstoneProgram: (Mappins: |  [0-9]+ )|^LogQuillstoneEndState: ' "$1" |
    grep -vE '^LogQuillstoneEndState: Save lock: '
}

# The script from frame F on, shifted to start LOAD_FRAMES into the loaded run; what was held at F is held again there.
# A load turns the view to where the player faced (the game starts the loaded player's controller with the saved
# facing), so the moves are steered by the angle the view turned ($2 degrees) to keep the straight run's course.
continuation() {
  awk -v from="$1" -v start="$LOAD_FRAMES" -v turn="$2" '
    function steer(name, value,    v, n, a, c, s) {
      if (name != "/Game/Input/IA_Move" || turn == 0) return value
      n = split(value, v, /[ ,]+/)
      if (n < 2) v[2] = 0
      a = turn * atan2(0, -1) / 180; c = cos(a); s = sin(a)
      return sprintf("%.4f %.4f", v[1] * c + v[2] * s, v[2] * c - v[1] * s)
    }
    { sub(/#.*/, "") }
    NF < 3 { next }
    {
      rest = $3; for (i = 4; i <= NF; ++i) rest = rest " " $i
    }
    $1 < from {
      if ($3 == "press") held[$2] = "press"; else if ($3 == "release") delete held[$2]
      else if (rest ~ /^(false|[-0. ]+)$/) delete held[$2]; else held[$2] = rest
      next
    }
    !shifted {
      for (name in held) print start, name, steer(name, held[name])
      shifted = 1
    }
    { print $1 - from + start, $2, steer($2, rest) }
  ' "$INPUT"
}

# The angle the view turns at the load of a save: from the camera's yaw at the save to the player's facing.
view_turn() {
  local camera facing
  camera=$(grep -oE '^LogQuillstoneProgram: Camera at .* rotation P=-?[0-9.]+ Y=-?[0-9.]+' "$1" | tail -n 1 | sed -E 's/.* Y=//')
  facing=$(grep -oE '^LogQuillstoneInput: Pawn at .* facing yaw -?[0-9.]+' "$1" | tail -n 1 | sed -E 's/.* yaw //')
  awk -v c="${camera:-0}" -v f="${facing:-0}" 'BEGIN { printf "%.1f\n", (c == "" || f == "") ? 0 : c - f }'
}

# Runs the game from the checkout's root in saved directory $1 (made with the playthrough's configuration).
run() {
  local dir="$1"
  shift
  mkdir -p "$dir/Config" && cp -n "$HERE/DemoPlaythrough.Game.ini" "$dir/Config/Game.ini"
  qs_demo_setup DemoPlaythrough "$dir"
  (cd "$ROOT" && "$GAME" "$@" -savedir="$dir" -endstate)
}

# The user's settings as the saved directory keeps them: the settings save and the user's settings file.
SETTINGS_FILES=(SaveGames/OstraSettings.sav Config/GameUserSettings.ini)

# What of the end state differs from the straight run's: the names of the entries, sorted, on one line ("equal"
# when nothing does; "facts" alone when the number of facts differs).
differences() {
  {
    diff "$WORK/straight.end" "$1.end" | sed -n 's/^[<>] //p' | sed -E \
      -e 's/^LogQuillstoneInput: Pawn at .*/place/' \
      -e 's/^LogQuillstoneProgram:   [0-9]+ Player .*/place/' \
      -e 's/^LogQuillstoneProgram:   [0-9]+ ([A-Za-z]+) .*/map pin \1/' \
      -e 's/^LogQuillstoneProgram: Mappins: .*/map pins/' \
      -e 's/^LogQuillstoneProgram: Player inventory: (item [A-Za-z]+|equipped [A-Za-z]+|coins).*/inventory \1/' \
      -e 's/^LogQuillstoneQuest: Journal: .*/journal/' \
      -e 's/^LogQuillstoneQuest: Quest sketch ([0-9]+) ([A-Za-z_]+).*/quest sketch \2/' \
      -e 's/^LogQuillstoneQuest: Court.*/court/' \
      -e 's/^LogQuillstoneEndState: Facts: .*/facts/' \
      -e 's/^LogQuillstoneEndState: (Fact|Attribute) ([^ ]+) = .*/\L\1\E \2/' \
      -e 's/^LogQuillstoneEndState: Level .*/level/'
    local file
    for file in "${SETTINGS_FILES[@]}"; do
      cmp -s "$WORK/straight/$file" "$1/$file" || echo "settings $file"
    done
  } | sort -u | awk '{ line[NR] = $0 } $0 == "facts" { all = 1 }
                     END { for (i = 1; i <= NR; ++i) if (!all || line[i] !~ /^fact /) print line[i] }' |
    paste -sd, - | sed -e 's/,/, /g' -e 's/^$/equal/'
}

# One moment: the save, the load and the rest, then the end state compared; the outcome in $WORK/F.outcome.
play_from() {
  local frame="$1" dir="$WORK/at$1"
  local lock
  run "$dir" /Game/Maps/MainMenu -frames="$frame" -input="$INPUT" -saveslot=Anywhere >"$dir.save.log" 2>&1 ||
    { echo "the save run exited $?" >"$WORK/$frame.outcome"; return; }
  lock=$(sed -n 's/^LogQuillstoneEndState: Save lock: //p' "$dir.save.log")
  if ! grep -qF 'Game SAVED as Anywhere!' "$dir.save.log"; then
    echo "refused ($lock): $(grep -E 'Cannot save to Anywhere' "$dir.save.log" | head -n 1)" >"$WORK/$frame.outcome"
    return
  fi
  continuation "$frame" "$(view_turn "$dir.save.log")" >"$dir.input"
  run "$dir" /Game/Maps/MainMenu -frames=$((FRAMES - frame + LOAD_FRAMES)) -input="$dir.input" -loadslot=Anywhere >"$dir.load.log" 2>&1 ||
    { echo "the load run exited $?" >"$WORK/$frame.outcome"; return; }
  local error
  error=$(first_error "$dir.save.log"; first_error "$dir.load.log")
  [ -z "$error" ] || { echo "an error: $(head -n 1 <<<"$error")" >"$WORK/$frame.outcome"; return; }
  end_state "$dir.load.log" >"$dir.end"
  # A save asked for while saving is locked waits until the lock goes; the outcome names the lock.
  { [ "$lock" = NoReason ] || printf 'saved once unlocked (%s), ' "$lock"; differences "$dir"; } >"$WORK/$frame.outcome"
}

run "$WORK/straight" /Game/Maps/MainMenu -frames="$FRAMES" -input="$INPUT" >"$WORK/straight.log" 2>&1 || fail "the straight run exited $?"
[ -z "$(first_error "$WORK/straight.log")" ] || fail "the straight run reported an error: $(first_error "$WORK/straight.log")"
end_state "$WORK/straight.log" >"$WORK/straight.end"
grep -qE '^LogQuillstoneEndState: Level ' "$WORK/straight.end" || fail "the straight run printed no end state: $(tail -n 40 "$WORK/straight.log")"
for file in "${SETTINGS_FILES[@]}"; do
  [ -f "$WORK/straight/$file" ] || fail "the straight run kept no $file"
done

frames=("$@")
if [ ${#frames[@]} -eq 0 ]; then
  for moment in "${MOMENTS[@]}"; do frames+=("${moment%%|*}"); done
fi
for frame in "${frames[@]}"; do
  play_from "$frame" &
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n; done
done
wait

status=0
for frame in "${frames[@]}"; do
  entry=$(printf '%s\n' "${MOMENTS[@]}" | grep "^$frame|")
  IFS='|' read -r _ moment expected why <<<"$entry"
  outcome=$(cat "$WORK/$frame.outcome")
  if [ -z "$entry" ]; then
    echo "frame $frame (not in the list): $outcome"
  elif [ "$outcome" = "$expected" ]; then
    echo "frame $frame ($moment): $outcome${why:+: $why}"
  else
    echo "FAIL: frame $frame ($moment): $outcome; expected: $expected${why:+ ($why)}"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "save anywhere passed"
exit $status
