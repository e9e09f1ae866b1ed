#!/usr/bin/env bash
# Runs the game as a user would: the default map, scripted input, console commands, saving and loading slots, a
# missing map and the crash switch.
set -u
GAME="$1"
SAVED="$(mktemp -d)"
trap 'rm -rf "$SAVED"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
# The bundled damaged logic trees are refused by every run as the AI scans the content; any other error fails.
DAMAGED_TREES='LogOstraGenericTree: Error: .*/Content/AI/GT_DemoDamaged(Cycle|CycleBack|Hook)\.json: the tree is refused'
unexpected_errors() { grep -vE "$DAMAGED_TREES" | grep -qE "Error:${1:-}"; }

out=$("$GAME" -frames=30 -savedir="$SAVED" -unknownswitch 2>&1) || fail "default map run exited $?: $out"
for want in "Game instance: QSGameInstance" "Local player: QSLocalPlayer" "Viewport client: QuillstoneGameViewportClient" \
            "Map: /Game/Maps/Demo" "Game mode: " "Player controller: " "Pawn: " "HUD: " "Ran 30 frames: game time 0.500 s"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done

# A switch the game does not read is named in a warning, and the run goes on; the switches it reads draw none.
grep -qF "Warning: Unknown switch -unknownswitch: the game does not read it" <<<"$out" || fail "no warning named -unknownswitch: $out"
[ "$(grep -c "Unknown switch" <<<"$out")" -eq 1 ] || fail "a switch the game reads was warned about: $out"
# -help, --help and -? print the usage and the switches and exit 0 before anything starts.
for help in -help --help "-?"; do
  usage=$("$GAME" "$help" -frames=30 2>&1) || fail "$help exited $?: $usage"
  grep -qF "Usage: Quillstone [MAP[?OPTION...]]" <<<"$usage" || fail "$help printed no usage: $usage"
  grep -qxF "  -frames=N" <<<"$usage" || fail "$help did not list -frames=N: $usage"
  ! grep -qF "Quillstone starting" <<<"$usage" || fail "$help started the game: $usage"
done

# The map boots into the game's own framework classes.
for want in "Game mode: BP_GameMode_C (QuillstoneGameModeBase)" "Game state: QuillstoneGameStateBase" \
            "Player controller: QuillstonePlayerControllerBase" "Player state: QuillstonePlayerStateBase" \
            "Pawn: QuillstonePlayerCharacter" "HUD: QuillstoneHUDBase"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
grep -qF "Pawn at X=0.0 Y=0.0 Z=108.0" <<<"$out" || fail "the pawn moved without input: $out"
# World Partition's loading ranges as configuration leaves them.
grep -qxF "LogQuillstoneProgram: World Partition loading ranges: MainGrid=25600" <<<"$out" || fail "no loading ranges line: $out"
# The demo map's fog gets the fog scattering's passes on the first frame, the view's whole chain and the copy.
for want in "Fog scattering: pass count 8 on 1280x720, 16 compute passes and 1 copy" "Fog scattering pass: Setup 1280x720" \
            "Fog scattering pass: Downsample (1/128) 10x5" "Fog scattering pass: Recombine 1280x720"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
# The exploration camera stands over the pawn's right shoulder.
grep -qF "Camera at X=-165.0 Y=50.0 Z=158.0, rotation P=0.0 Y=0.0 R=0.0, top mode BP_CameraMode_Exploration_C (OstraCameraModeTPP)" <<<"$out" ||
  fail "the camera is not over the shoulder: $out"
# The demo map's own characters are listed with their classes, and they begin and end play without an error.
for want in "Character: DemoGuard (QuillstoneCharacterBase)" "Character: DemoVillager (QuillstoneCommonCharacterBase)" \
            "Character: DemoHumanoidNPC (HumanoidNPCBase)" "Character: DemoNecrospeakNPC (NecrospeakNPC)" \
            "Character: DemoHare (SimpleCharacter)" "Character: DemoHound (QuadrupedCharacter)" \
            "Light pawn: DemoQuestPawn (EmptyQuestPawn)" "Light pawn: DemoBird (FlyingNonInteractablePawn)" \
            "Light pawn: DemoAppearanceDummy (DummyAppearanceNPC)"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
# The character screen lists the bundled statistics that group others or stand alone, formatted from the pawn.
screen=$(grep -oE "Character screen: [A-Za-z ]+ " <<<"$out" | tr '\n' ';')
[ "$screen" = "Character screen: Health ;Character screen: Stamina ;Character screen: Physical resistance ;" ] \
  || fail "the character screen listed '$screen': $out"
grep -qE "Character screen: Physical resistance [0-9]+%" <<<"$out" || fail "the resistance is not a percentage: $out"
! unexpected_errors <<<"$out" || fail "the default map run reported an error: $out"
[ "$(grep -cE "$DAMAGED_TREES" <<<"$out")" -eq 3 ] || fail "the three damaged bundled trees were not refused naming their files: $out"
# The AI service names its controllers in the order it drives them, on every map.
CONTROLLERS="AI controllers: Aggression, Reactions, Factions, Tickets, Combat, Cooldown, Counter, Test, Debug"
grep -qF "$CONTROLLERS" <<<"$out" || fail "missing '$CONTROLLERS' in: $out"

# With the AI switched off (a legal value) the combat demo ends cleanly: a logic tree its agent never deinitialised
# ends its runs before its nodes go.
out=$("$GAME" /Game/Maps/CombatDemo -frames=300 -savedir="$SAVED" "-ExecCmds=ov.ai.Subsystem 0" 2>&1) || fail "the run with the AI off exited $?: $out"

# The demo map's test characters walk between the test waypoints: each completes at least two moves in 5 seconds,
# and the testing actors print their paths at start.
out=$("$GAME" -frames=300 -savedir="$SAVED" 2>&1) || fail "test characters run exited $?: $out"
for who in DemoTestCharacter1 DemoTestCharacter2; do
  moves=$(grep -cE "Test character $who: move to DemoTestWaypoint[0-9] ended Success" <<<"$out")
  [ "$moves" -ge 2 ] || fail "$who completed $moves moves: $out"
done
for want in "Test path of DemoRoadTestWest to DemoRoadTestEast: " "Test path of DemoUnifiedTestWest to DemoUnifiedTestEast: "; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done

# The bundled demo walk goes through the real input path: up the step, along the wall, through the trigger and off
# the ledge, landing on the ground below.
DEMO="$(dirname "$0")/../DemoWalk.input"
out=$("$GAME" -frames=300 -savedir="$SAVED" -input="$DEMO" 2>&1) || fail "scripted input run exited $?: $out"
grep -qF "Scripted input: $DEMO, 2 commands up to frame 210" <<<"$out" || fail "scripted input not started: $out"
events=$(grep -oE "Trigger: (begin|end) overlap with [A-Za-z]+|Movement mode: [A-Za-z]+ -> [A-Za-z]+" <<<"$out" | tr '\n' ';')
[ "$events" = "Trigger: begin overlap with QuillstonePlayerCharacter;Trigger: end overlap with QuillstonePlayerCharacter;Movement mode: Walking -> Falling;Movement mode: Falling -> Walking;" ] \
  || fail "the demo walk's events were '$events': $out"
grep -qE "Pawn at X=19[0-9]{2}\.[0-9] Y=-[0-9.]+ Z=-92\.0, facing yaw -?[0-9.]+, movement mode Walking" <<<"$out" || fail "the pawn did not end on the lower ground: $out"
# The demo walk's sounds: the ambience starts by itself, then the listener walks into the terrace room and out again,
# each posted with the game's own playing id; the run ends with the sound engine's count.
sounds=$(grep -oE "Sound: [A-Za-z_]+ posted on [A-Za-z.]+ \(id [0-9]+\)" <<<"$out" | grep -vF "Play_Fade_" | sed -E 's/ \(id [0-9]+\)//' | tr '\n' ';')
[ "$sounds" = "Sound: Play_Amb_Demo_Wind posted on DemoAmbience.OVAmbientSound;Sound: Play_Music_Demo posted on UAudioMusicSubsystem;Sound: Play_Room_Terrace_Enter posted on OVAudioListener.OVListenerComponent;Sound: Play_Room_Terrace_Exit posted on OVAudioListener.OVListenerComponent;" ] \
  || fail "the demo walk's sounds were '$sounds': $out"
grep -qE "^LogQuillstoneProgram: Sound engine: [0-9]+ game objects, [0-9]+ events posted, [0-9]+ playing$" <<<"$out" || fail "no sound engine summary: $out"
# The player's environment audio: the demo map is prepared for it, so its ambient bed starts on the player's bed
# emitter; walking into the terrace's music volume sets the terrace's music state, the one music state of the walk.
grep -qE "^LogAkAudio: Sound: Play_Amb_Demo_Bed posted on QuillstonePlayerCharacter_0\.AmbientBedOVAudioComponent \(id [0-9]+\)$" <<<"$out" ||
  fail "the demo walk's ambient bed did not start: $out"
music=$(grep -oE "Sound state: MusicState = [A-Za-z]+" <<<"$out" | tr '\n' ';')
[ "$music" = "Sound state: MusicState = Terrace;" ] || fail "the demo walk's music states were '$music': $out"
# The map load's loading screen fades the game's sound in; it fades out as play begins, in while the loading screen
# is up and out again as it goes.
fades=$(grep -oE "Sound: Play_Fade_[A-Za-z]+ posted on GlobalAudioComponent" <<<"$out" | sed -E 's/Sound: Play_Fade_| posted on GlobalAudioComponent//g' | uniq | tr '\n' ';')
[ "$fades" = "FadedIn;DarkSimpleFadeOut;FadedIn;FadedOut;" ] || fail "the demo walk's fades were '$fades': $out"
# The music starts once on its own emitter and takes the day's macro state; no map of the walk has the audio cache.
grep -qxF "LogAkAudio: Sound state: MusicMacro = Day" <<<"$out" || fail "the demo walk's music took no day state: $out"
! grep -qF "Audio cache:" <<<"$out" || fail "the demo map has an audio cache: $out"
# The demo map's walker crosses the field on its path while the player walks.
grep -qE "Walker move: DemoWalker, request RequestSuccessful, [0-9]+ path points, finished Success" <<<"$out" || fail "the walker did not reach its goal: $out"
# The same walk with the player stepping on its movement record, a frame behind (mode 0) and within the frame (mode 3).
for cmds in "ov.movement.async 1" "ov.movement.async 1;ov.movement.asyncmode 3"; do
  out=$("$GAME" -frames=300 -savedir="$SAVED" -input="$DEMO" -ExecCmds="$cmds" 2>&1) || fail "scripted input run ($cmds) exited $?: $out"
  async_events=$(grep -oE "Trigger: (begin|end) overlap with [A-Za-z]+|Movement mode: [A-Za-z]+ -> [A-Za-z]+" <<<"$out" | tr '\n' ';')
  [ "$async_events" = "$events" ] || fail "the demo walk's events with $cmds were '$async_events': $out"
  grep -qE "Pawn at X=19[0-9]{2}\.[0-9] Y=-[0-9.]+ Z=-92\.0, facing yaw -?[0-9.]+, movement mode Walking" <<<"$out" || fail "with $cmds the pawn did not end on the lower ground: $out"
done
# At night the demo ledge's volume makes a fall a claw ride: the walk off it searches the start, rides, finds the
# ground and lands there.
CLAW="$(dirname "$0")/../DemoClawRide.input"
out=$("$GAME" -frames=720 -skiptime=12 -savedir="$SAVED" -input="$CLAW" 2>&1) || fail "claw ride run exited $?: $out"
rides=$(grep -oE "Claw ride: [A-Za-z]+ -> [A-Za-z]+" <<<"$out" | sed 's/Claw ride: //' | tr '\n' ';')
[ "$rides" = "Undefined -> FallingFromLedge;FallingFromLedge -> FallingFromLedgeBusy;FallingFromLedgeBusy -> StartFromLedgeFalling;StartFromLedgeFalling -> ClawRideStartTransition;ClawRideStartTransition -> Ready;Ready -> Busy;Busy -> Landing;Landing -> LandTransition;LandTransition -> Undefined;" ] \
  || fail "the claw ride's states were '$rides': $out"
grep -qE "Pawn at X=-?[0-9.]+ Y=-1[0-9]{3}\.[0-9] Z=-192\.0, facing yaw -?[0-9.]+, movement mode Walking" <<<"$out" || fail "the pawn did not end on the ground below the ledge: $out"
# The player's traversal vaults the waist-high wall that the run meets, with its warped montage, and lands beyond it.
VAULT="$(dirname "$0")/../DemoVault.input"
out=$("$GAME" -frames=240 -savedir="$SAVED" -input="$VAULT" 2>&1) || fail "vault run exited $?: $out"
vaults=$(grep -oE "Traversal: [A-Za-z]+ (started|ended)" <<<"$out" | tr '\n' ';')
[ "$vaults" = "Traversal: Vaulting started;Traversal: Vaulting ended;" ] || fail "the vault's lines were '$vaults': $out"
grep -qE "Pawn at X=-?[0-9.]+ Y=(3[5-9][0-9]|[4-9][0-9]{2})\.[0-9] Z=108\.0, facing yaw -?[0-9.]+, movement mode Walking" <<<"$out" ||
  fail "the pawn did not end beyond the wall: $out"
# The bundled ledge catch: off the platform's edge the falling player catches the lower block's ledge, mantles onto
# it and walks off its far side onto the ground below; the same on the movement record, a frame behind and within
# the frame.
CATCH="$(dirname "$0")/../DemoLedgeCatch.input"
want_catch="Movement mode: Walking -> Falling;Movement mode: Falling -> None;Mantle: FallingCatch started;Mantle: FallingCatch ended;"
want_catch+="Movement mode: None -> Walking;Movement mode: Walking -> Falling;Movement mode: Falling -> Walking;"
for cmds in "" "ov.movement.async 1" "ov.movement.async 1;ov.movement.asyncmode 3"; do
  out=$("$GAME" -frames=420 -savedir="$SAVED" -input="$CATCH" ${cmds:+-ExecCmds="$cmds"} 2>&1) || fail "ledge catch run (${cmds:-plain}) exited $?: $out"
  catch=$(grep -oE "Movement mode: [A-Za-z]+ -> [A-Za-z]+|Mantle: [A-Za-z]+ (started|ended)" <<<"$out" | tr '\n' ';')
  [ "$catch" = "$want_catch" ] || fail "the ledge catch's lines (${cmds:-plain}) were '$catch': $out"
  grep -qE "Pawn at X=[0-9]{3}\.[0-9] Y=2[0-9]{3}\.[0-9] Z=-152\.0, facing yaw -?[0-9.]+, movement mode Walking" <<<"$out" ||
    fail "the pawn (${cmds:-plain}) did not end on the ground beyond the block: $out"
done
# A numeric switch that is not a number of its type is refused with the switch, the value and the reason, before
# anything starts.
for bad in '-frames=4294967297|"4294967297" does not fit a 32-bit integer (-2147483648 to 2147483647)' \
           '-frames=2147483648|"2147483648" does not fit a 32-bit integer' '-frames=1e10|"1e10" does not fit a 32-bit integer' \
           '-frames=nan|"nan" is not a whole number' '-skiptime=4294967308|"4294967308" does not fit a 32-bit integer' \
           '-skiptime=nan|"nan" is not a whole number' '-skiptime=abc|"abc" is not a whole number'; do
  switch="${bad%%|*}"
  out=$("$GAME" -savedir="$SAVED" "$switch" 2>&1); status=$?
  [ "$status" -eq 1 ] || fail "$switch exited $status: $out"
  grep -qF "Command line refused: $switch: ${bad#*|}" <<<"$out" || fail "$switch not refused: $out"
  ! grep -qE "Quillstone starting|Ran [0-9]+ frames" <<<"$out" || fail "$switch started the game: $out"
done

# A -roadpath point beyond the world's bounds is refused naming it, and the run goes on without a search.
for far in "1e20,0,10,600,0,10|(1e+20, 0, 10)" "-600,0,10,0,-3.4e38,0|(0, -3.4e+38, 0)"; do
  out=$("$GAME" -frames=10 -savedir="$SAVED" -roadpath="${far%%|*}" 2>&1) || fail "-roadpath=${far%%|*} exited $?: $out"
  grep -qF "Command line refused: -roadpath=${far%%|*}: ${far#*|} lies beyond the world's bounds of ±2,097,152" <<<"$out" ||
    fail "-roadpath=${far%%|*} was not refused: $out"
  ! grep -qF "Road path from" <<<"$out" || fail "-roadpath=${far%%|*} searched: $out"
  grep -qF "Ran 10 frames" <<<"$out" || fail "-roadpath=${far%%|*} stopped the run: $out"
done

# A bad line is refused with the file, the line and the reason, before any frame runs.
printf '0 /Game/Input/IA_Move 0 1\n5 /Game/Input/IA_Move sideways\n' > "$SAVED/bad.input"
out=$("$GAME" -frames=10 -savedir="$SAVED" -input="$SAVED/bad.input" 2>&1); status=$?
[ "$status" -eq 1 ] || fail "a bad scripted input exited $status"
grep -qF "Scripted input refused: $SAVED/bad.input:2: \"sideways\" is not a finite number" <<<"$out" || fail "bad line not reported: $out"
printf '0 /Game/Input/IA_Move 1e39\n' > "$SAVED/huge.input"
out=$("$GAME" -frames=10 -savedir="$SAVED" -input="$SAVED/huge.input" 2>&1); status=$?
[ "$status" -eq 1 ] || fail "a value beyond a float exited $status"
grep -qF "Scripted input refused: $SAVED/huge.input:1: \"1e39\" does not fit a float" <<<"$out" || fail "1e39 not refused: $out"
# A look value that fits a float but whose turn does not turns nothing: the view stays finite and where it was.
printf '0 /Game/Input/IA_Look 1e38 0\n10 /Game/Input/IA_Look 0 -1e38\n' > "$SAVED/hugelook.input"
out=$("$GAME" -frames=30 -savedir="$SAVED" -input="$SAVED/hugelook.input" 2>&1) || fail "the huge look run exited $?: $out"
grep -qF "Camera at X=-165.0 Y=50.0 Z=158.0, rotation P=0.0 Y=0.0 R=0.0," <<<"$out" || fail "a huge look value moved the view: $out"
# A move input that fits a float but whose step does not: the movement refuses the step, so the pawn stays where it
# was and the slot saves.
printf '0 /Game/Input/IA_Move 3.4e38 3.4e38\n' > "$SAVED/hugemove.input"
out=$("$GAME" -frames=60 -savedir="$SAVED" -input="$SAVED/hugemove.input" -saveslot=HugeMove 2>&1) || fail "huge move run exited $?: $out"
grep -qF "a move of no finite size refused; " <<<"$out" || fail "the step was not refused: $out"
grep -qF "Pawn at X=0.0 Y=0.0 Z=108.0, " <<<"$out" || fail "the pawn left its place: $out"
grep -qF "Game SAVED as HugeMove!" <<<"$out" || fail "the slot did not save: $out"

# The bundled fist combo: the demo ability takes the fist stance and draws both fists, and the player's combat
# component's state changes show in the log as it blocks.
COMBO="$(dirname "$0")/../DemoFistCombo.input"
out=$("$GAME" -frames=480 -savedir="$SAVED" -input="$COMBO" 2>&1) || fail "fist combo run exited $?: $out"
for want in "Player combat stance: FistFightMode" "Player combat component: active" "Player combat mode: HandToHand, 2 weapons" \
            "Player combat state: Idle -> Blocking" "Player combat state: Blocking -> Idle" \
            "Player attack: direction Top, type First, montage AM_PlayerFist_Top" \
            "Player attack: direction Bottom, type First, montage AM_PlayerFist_Bottom" \
            "Player attack: direction Left, type First, montage AM_PlayerFist_Left" \
            "Player attack: direction Right, type First, montage AM_PlayerFist_Right" \
            "Player combat state: Idle -> Active" "Player combat state: Recovery -> Idle"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in the fist combo: $out"
done
! unexpected_errors <<<"$out" || fail "the fist combo reported an error: $out"

# The bundled combat demo: the player punches the NPC in front of it until it dies; the NPC, neutral until then,
# turns hostile through its AI at the first punch (no combat attitude of its own), each hit is logged with the NPC's
# answer and health as its damaged reaction applies it, and the death follows the last one.
FIGHT="$(dirname "$0")/../DemoCombat.input"
out=$("$GAME" /Game/Maps/CombatDemo -frames=420 -savedir="$SAVED" -input="$FIGHT" 2>&1) || fail "combat demo run exited $?: $out"
# The player starts inside the arena's music volume: its state first, combat for the fight, the arena's again after.
music=$(grep -oxE "LogQuillstoneCombat: Combat (started|ended)|LogAkAudio: Sound state: MusicState = [A-Za-z]+" <<<"$out" | sed -E 's/^Log[A-Za-z]+: //' | tr '\n' ';')
[ "$music" = "Sound state: MusicState = Arena;Combat started;Sound state: MusicState = Combat;Combat ended;Sound state: MusicState = Arena;" ] ||
  fail "the combat demo's music went '$music': $out"
fight=$(grep -oE "(Combat (hit|death|attitude): .*|AI attitude: DemoEnemy .*)" <<<"$out" | sed -E 's/QuillstonePlayerCharacter_[0-9]+/Player/' | tr '\n' ';')
want_fight="AI attitude: DemoEnemy -> Player Hostile;"
for left in 2.5 2.0 1.5 1.0 0.5; do
  want_fight+="Combat hit: Player -> DemoEnemy, answer None, health damage 0.5, health left $left;"
  # The NPC's own swing, which its standard ticket starts, lands between the player's third and fourth punch.
  [ "$left" = 1.5 ] && want_fight+="Combat hit: DemoEnemy -> Player, answer None, health damage 0.5, health left 199.5;"
done
want_fight+="Combat death: DemoEnemy;"
[ "$fight" = "$want_fight" ] || fail "the combat demo's lines were '$fight': $out"
# Each punch's hit line follows the damaged reaction that applies it.
damaged=$(grep -oE "(AI action: DemoEnemy OstraAI\.Action\.Reaction\.Damaged started|Combat hit: QuillstonePlayerCharacter_[0-9]+ -> DemoEnemy)" <<<"$out" |
  sed -E 's/AI action: .*/damaged/; s/Combat hit: .*/hit/' | tr '\n' ';')
[ "$damaged" = "damaged;hit;damaged;hit;damaged;hit;damaged;hit;damaged;hit;" ] || fail "the combat demo's damaged reactions and hits were '$damaged': $out"
# The NPC's guard service picks its block direction as its fight starts and again at each change, until it dies.
guard=$(grep -oE "(AI target: DemoEnemy -> |AI guard: DemoEnemy OstraAI\.Direction\.(Left|Right|Top|Bottom)|Combat death: DemoEnemy)" <<<"$out" |
  sed -E 's/AI guard: .*/AI guard/' | uniq | tr '\n' ';')
[ "$guard" = "AI target: DemoEnemy -> ;AI guard;Combat death: DemoEnemy;" ] || fail "the combat demo's guard lines were out of order: '$guard': $out"
# The whole fight in order (the punches it hears aside): the NPC sees the player, turns hostile to him at his punch, its reaction starts its
# fight (its target, the combat subsystem's start, its weapon drawn), it takes the player's ticket and strikes him,
# and dies.
story=$(grep -oE "(AI attitude: DemoEnemy .*|Perception: DemoEnemy senses .*\(AISense_Sight\)|<REACT>.*|AI target: DemoEnemy .*|Combat started|AI action: DemoEnemy OstraAI\.Action\.(Generic\.DrawWeapon|Attack) started|AI ticket: DemoEnemy receives .*|Combat hit: DemoEnemy -> .*|Combat death: DemoEnemy)" <<<"$out" |
  sed -E 's/QuillstonePlayerCharacter_[0-9]+/Player/g; s/^(Combat hit: DemoEnemy -> Player).*/\1/; s/^<REACT>.*/<REACT>/' | tr '\n' ';')
want_story="Perception: DemoEnemy senses Player (AISense_Sight);AI attitude: DemoEnemy -> Player Hostile;<REACT>;AI target: DemoEnemy -> Player;"
want_story+="Combat started;AI action: DemoEnemy OstraAI.Action.Generic.DrawWeapon started;AI ticket: DemoEnemy receives OstraAI.Ticket.Standard from Player;"
want_story+="AI action: DemoEnemy OstraAI.Action.Attack started;Combat hit: DemoEnemy -> Player;Combat death: DemoEnemy;"
[ "$story" = "$want_story" ] || fail "the combat demo's fight was out of order: '$story': $out"
# The combat phase's first step draws the NPC's weapon (one draw action); its health running out plays its death
# reaction, whose death effect kills the body.
life=$(grep -oE "(Logic tree: DemoEnemy phase Combat.*|AI action: DemoEnemy OstraAI\.Action\.(Generic\.DrawWeapon|Reaction\.Died) started|Combat death: DemoEnemy)" <<<"$out" | tr '\n' ';')
want_life="Logic tree: DemoEnemy phase Combat, behaviour CombatIdle;AI action: DemoEnemy OstraAI.Action.Generic.DrawWeapon started;"
want_life+="AI action: DemoEnemy OstraAI.Action.Reaction.Died started;Combat death: DemoEnemy;"
[ "$life" = "$want_life" ] || fail "the combat demo's draw and death lines were '$life': $out"
# The NPC hostile to the player starts its fight through its HostileDetected reaction, takes him as its
# target and the player's standard ticket, and gives the ticket back as it dies.
ai=$(grep -oE "(<REACT>.*|AI target: .*|AI ticket: .*)" <<<"$out" | sed -E 's/QuillstonePlayerCharacter_[0-9]+/Player/g' | tr '\n' ';')
want_ai="<REACT>  ⭐ 10 ⚡ HostileDetected ➡ EngageInCombat ❔ No conditions for: Agent_DemoEnemy;AI target: DemoEnemy -> Player;"
want_ai+="AI ticket: DemoEnemy receives OstraAI.Ticket.Standard from Player;AI ticket: DemoEnemy loses OstraAI.Ticket.Standard;"
[ "$ai" = "$want_ai" ] || fail "the combat demo's reaction, target and ticket lines were '$ai': $out"
# The NPC answers the standard ticket with its own attack: its logic tree's ticket-received trigger performs the
# attack action after the ticket line.
attack=$(grep -oE "(AI ticket: DemoEnemy receives .*|AI action: DemoEnemy OstraAI.Action.Attack (started|finished))" <<<"$out" | sed -E 's/QuillstonePlayerCharacter_[0-9]+/Player/g' | tr '\n' ';')
want_attack="AI ticket: DemoEnemy receives OstraAI.Ticket.Standard from Player;AI action: DemoEnemy OstraAI.Action.Attack started;"
want_attack+="AI action: DemoEnemy OstraAI.Action.Attack finished;"
[ "$attack" = "$want_attack" ] || fail "the combat demo's ticket and attack lines were '$attack': $out"
# The NPC's controller moves it with the road follower until its fight starts, then with the crowd follower.
followers=$(grep -oE "AI follower: .*" <<<"$out" | tr '\n' ';')
want_followers="AI follower: DemoEnemy Roads Following Component;AI follower: DemoEnemy Vantrel Crowd Following Component;"
[ "$followers" = "$want_followers" ] || fail "the combat demo's follower lines were '$followers': $out"
! unexpected_errors <<<"$out" || fail "the combat demo reported an error: $out"
grep -qF "$CONTROLLERS" <<<"$out" || fail "missing '$CONTROLLERS' in the combat demo: $out"
# The NPC's hit reaction stamps a wound decal on its head.
grep -qF "Skinned decals: DemoEnemy, slots 0" <<<"$out" || fail "the combat demo stamped no decal on the NPC: $out"
# A save written at the end of the fight holds the AI's block (the NPC's attitude), and loads back without error.
out=$("$GAME" /Game/Maps/CombatDemo -frames=420 -savedir="$SAVED" -input="$FIGHT" -saveslot=CombatAI 2>&1) || fail "combat save run exited $?: $out"
grep -qF "Game SAVED as CombatAI!" <<<"$out" || fail "no combat save: $out"
out=$("$GAME" /Game/Maps/CombatDemo -frames=30 -savedir="$SAVED" -loadslot=CombatAI 2>&1) || fail "combat load run exited $?: $out"
grep -qF "Game LOADED!" <<<"$out" || fail "the combat save did not load: $out"
! unexpected_errors <<<"$out" || fail "loading the combat save reported an error: $out"
# The NPC and the player are AI agents: each registers and initialises, senses, and is let go at the end of the run;
# the AI's overlay lines close the run.
AGENTS_SAVED="$SAVED/agents"
mkdir -p "$AGENTS_SAVED/Config"
printf '[ConsoleVariables]\nov.ai.Registration=1\n' >"$AGENTS_SAVED/Config/Engine.ini"
out=$("$GAME" /Game/Maps/CombatDemo -frames=420 -savedir="$AGENTS_SAVED" -input="$FIGHT" 2>&1) ||
  fail "combat demo run with the registration lines exited $?: $out"
for agent in Agent_DemoEnemy PlayerStub; do
  for line in Registered Initialized Deinitialized Unregistered; do
    grep -qE "AIStub $line: ${agent}" <<<"$out" || fail "missing 'AIStub $line: $agent' in: $out"
  done
done
grep -qF "AI: DemoEnemy senses QuillstonePlayerCharacter_0" <<<"$out" || fail "the NPC's agent sensed nothing: $out"
for want in "OstraAI: Enabled" "Combat Mode: " "AIStubs: R:0 S:1 / 1"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
# The NPC's logic tree starts in its idle phase and goes into combat when the fight starts; traced, its recorded
# steps compare with the bundled expected trace (Content/AI/LT_DemoNPC.expected.trace).
grep -qF "Logic tree: DemoEnemy phase Idle, behaviour Patrol" <<<"$out" || fail "the NPC's logic tree did not start idle: $out"
grep -qF "Logic tree: DemoEnemy phase Combat, behaviour CombatIdle" <<<"$out" || fail "the NPC's logic tree never went into combat: $out"
# Its combat behaviour runs a short state tree through a StateTree task.
for state in Brace Ready; do
  grep -qF "State tree: DemoEnemy enters $state" <<<"$out" || fail "the NPC's state tree never entered $state: $out"
done
TRACE_SAVED="$SAVED/trace"
mkdir -p "$TRACE_SAVED/Config"
printf '[ConsoleVariables]\nov.ai.LT.SetTestMode=1\n' >"$TRACE_SAVED/Config/Engine.ini"
out=$("$GAME" /Game/Maps/CombatDemo -frames=420 -savedir="$TRACE_SAVED" -input="$FIGHT" 2>&1) || fail "traced combat demo run exited $?: $out"
grep -qF "Logic tree trace: as expected" <<<"$out" || fail "the logic tree's trace differs: $(grep -F "Logic tree trace:" <<<"$out")"

# The bundled focus demo: a punch hurts the NPC, then the focus input enters focus mode on the NPC in the open world
# and starts targeting (time nearly stops; the NPC's AI starts its fight meanwhile), the first ability input plans the
# loadout's first combat ability, and a second later the focus input leaves focus mode, which executes the plan: the
# ability strikes the NPC and goes on cooldown. The game clock falls about that second behind real time.
FOCUS="$(dirname "$0")/../../../Content/Input/FocusDemo.txt"
out=$("$GAME" /Game/Maps/CombatDemo -frames=420 -savedir="$SAVED" -input="$FOCUS" 2>&1) || fail "focus demo run exited $?: $out"
focus=$(grep -oE "(Focus (mode|targeting|action|ability|plan) |Ability mode |Combat started).*" <<<"$out" | tr '\n' ';')
want_focus="Focus mode entered: mode FocusOpenWorldMode, target DemoEnemy, 2 charges;"
want_focus+="Focus targeting started: requested time dilation 0.0001;Combat started;Focus action submitted: Focus Strike on DemoEnemy;"
want_focus+="Focus targeting ended;Focus ability started: Focus Strike on DemoEnemy, health 2.5;"
want_focus+="Ability mode entered: DemoEnemy has Character.State.TargetedByFocusAbility;"
want_focus+="Focus plan execution started: 1 actions, 1 charges spent, 1 left;Focus mode left;"
want_focus+="Ability mode left: DemoEnemy lost Character.State.TargetedByFocusAbility;Focus targeting ended;"
want_focus+="Focus ability finished: Focus Strike on DemoEnemy, health 2.5 -> 1.5, cooldown left 9.0 s;"
[ "$focus" = "$want_focus" ] || fail "the focus demo's lines were '$focus': $out"
# The strike's hit notify applies the damage, whose cue bursts an effect on the NPC's head.
grep -qF "Effect spawned: NS_DemoFocusStrikeBlood on DemoEnemy at Head" <<<"$out" || fail "the strike's cue spawned no effect: $out"
grep -qF "Focus targeting started: requested time dilation 0.0001" <<<"$out" || fail "targeting asked for no slowdown: $out"
times=$(grep -oE "Ran 420 frames: game time [0-9.]+ s, real time [0-9.]+ s" <<<"$out" | grep -oE "[0-9]+\.[0-9]+" | tr '\n' ' ')
awk -v t="$times" 'BEGIN { split(t, v, " "); d = v[2] - v[1]; exit !(d > 0.9 && d < 1.1) }' \
  || fail "the game clock did not fall a second behind while targeting ($times): $out"
! unexpected_errors <<<"$out" || fail "the focus demo reported an error: $out"

# The game services start in their order when the map begins play; the clock starts at 08:00 of day 0.
order=$(grep -oE "Game service (started|told that the others started): [A-Za-z]+" <<<"$out" | sed 's/.*: //' | tr '\n' ' ')
want_order="TimeSystemImpl RealTimeSystemImpl GameTimeSystemImpl VantrelAbilitySubsystem QuestSystemImpl WorldStateSystemImpl QuestHelperImpl QuestMiddlemanSystemImpl CourtSubsystem OpenWorldJournalImpl MappinSystemImpl QuillstoneNewGamePlusSubsystem"
want_order+=" CharacterDevelopmentSubsystem QuillstoneXpGrantingSubsystem PopulationAreaManagerImpl GlossarySubsystem QuillstoneGlossaryUnlockingSubsystem HUBManagerSubystem QuestBlockSystemImpl TimeSystemImpl "
want_order+="LootBagSubsystem TraversalSubsystem "
[ "$order" = "$want_order" ] \
  || fail "services started in the order '$order': $out"
grep -qF "Game time: day 0 08:00 (Day)" <<<"$out" || fail "no start time in: $out"

# Skipping twelve hours moves the clock into the night behind the loading screen, and later to the next day.
out=$("$GAME" -frames=300 -skiptime=12 -savedir="$SAVED" 2>&1) || fail "skiptime run exited $?: $out"
for want in "Skipping 12 hours of game time" "Game time: day 0 20:00 (Night)" "Day phase: Night" "Player form: Vampire" "Day phase transition finished: Night"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
out=$("$GAME" -frames=300 -skiptime=36 -savedir="$SAVED" 2>&1) || fail "skiptime run exited $?: $out"
grep -qF "Game time: day 1 20:00 (Night)" <<<"$out" || fail "a day and a half did not reach the second night: $out"

# Without a frame-generation file nothing loads; with Streamline chosen its variables are set before the first frame.
grep -qF "Frame generation: choice 0, active provider 0" <<<"$out" || fail "frame generation without a file: $out"
FRAMEGEN="$SAVED/framegen"
mkdir -p "$FRAMEGEN/Config"
printf '[/Script/OstraFramegenInitModule.OstraFramegenSettings]\nProvider=2\nMode=3\n' > "$FRAMEGEN/Config/GameUserFramegen.ini"
printf '[OstraStartup]\nbClearShaderCache=True\n' > "$FRAMEGEN/Config/GameUserSettings.ini"
out=$("$GAME" -frames=1 -savedir="$FRAMEGEN" -ExecCmds="r.Streamline.Load.DLSSG; r.Streamline.Load.DeepDVC; r.FidelityFX.FI.Enabled; t.Streamline.Reflex.HandleMaxTickRate" 2>&1) \
  || fail "frame-generation run exited $?: $out"
for want in "Frame generation: choice 770, active provider 1" 'r.Streamline.Load.DLSSG = "1"' 'r.Streamline.Load.DeepDVC = "1"' \
            'r.FidelityFX.FI.Enabled = "0"' 't.Streamline.Reflex.HandleMaxTickRate = "0"'; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
grep -qxF "bClearShaderCache=False" "$FRAMEGEN/Config/GameUserSettings.ini" || fail "the shader-cache clear was not consumed"

out=$("$GAME" -frames=1 -savedir="$SAVED" -ExecCmds="ov.NpcLevelOverride 7; ov.NpcLevelOverride" 2>&1) || fail "ExecCmds run exited $?"
grep -qF 'ov.NpcLevelOverride = "7"' <<<"$out" || fail "ExecCmds did not set the variable: $out"
# An integer variable refuses a number outside its type, and the run goes on.
out=$("$GAME" -frames=1 -savedir="$SAVED" -ExecCmds="ov.NpcLevelOverride nan; ov.NpcLevelOverride 4294967296; ov.NpcLevelOverride" 2>&1) \
  || fail "ExecCmds run exited $?: $out"
grep -qF "'ov.NpcLevelOverride' cannot take the value 'nan': an integer variable holds -2147483648 to 2147483647" <<<"$out" || fail "nan taken: $out"
grep -qF "'ov.NpcLevelOverride' cannot take the value '4294967296'" <<<"$out" || fail "2^32 taken: $out"
grep -qF 'ov.NpcLevelOverride = "0"' <<<"$out" || fail "the variable changed: $out"

# A save written after the frames loads back at the next start (the first region's discovery gave 50 experience).
out=$("$GAME" -frames=30 -savedir="$SAVED" -saveslot=RoundTrip 2>&1) || fail "save run exited $?: $out"
grep -qF "Game SAVED as RoundTrip!" <<<"$out" || fail "no save: $out"
# The player's inventory after its start-up fill: the starting items, the rolled sword in its slot and the coins.
saved_inventory=$(grep -oE "Player inventory after start-up: .*" <<<"$out")
want_inventory=$'Player inventory after start-up: item CellarKey level 0 x1\nPlayer inventory after start-up: item Coin level 0 x25'
want_inventory+=$'\nPlayer inventory after start-up: item HealingPotion level 0 x3'
want_inventory+=$'\nPlayer inventory after start-up: item Sword level 1 x1\nPlayer inventory after start-up: equipped Weapon Sword level 1, damage 12.0-18.0'
want_inventory+=$'\nPlayer inventory after start-up: coins 25'
[ "$saved_inventory" = "$want_inventory" ] || fail "the inventory after start-up was '$saved_inventory': $out"
grep -qF "Character screen: Health 200 / 200" <<<"$out" || fail "the set-up gave no health: $out"
# Two records of saved attributes: the demo guard's and the demo humanoid's health, kept under their stubs' ids.
for want in "Persistent effects written: 0 names, 0 records" "Saved attributes written: 2 records" \
            "Character development written: level 1, experience 50, trait points 0, 0 traits owned"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
# Every dressed character after the frames: the player in its default look, the demo humanoid in its loaded look
# with the coat it has equipped in place of the look's tunic, and the appearance dummy; the barber's section is saved.
player_look() { grep -oE "Dressed: QuillstonePlayerCharacter_[0-9]+ in .*" <<<"$1" | sed -E 's/_[0-9]+ in / in /'; }
saved_look=$(player_look "$out")
[ "$saved_look" = "Dressed: QuillstonePlayerCharacter in DA_PlayerLook: Headgear none, Torso Tunic, Legs Trousers, Gauntlets none, Feet Boots" ] \
  || fail "the player was dressed as '$saved_look': $out"
for want in "Dressed: DemoHumanoidNPC in DA_HoodedLook: Headgear Hood, Torso TravellingCoat, Legs Trousers, Gauntlets none, Feet Boots" \
            "Dressed: DemoAppearanceDummy in DA_HoodedLook: Headgear Hood, Torso Tunic, Legs Trousers, Gauntlets none, Feet Boots" \
            "Barber record written: 2 hair-style names"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
for ext in sav meta png; do
  [ -s "$SAVED/SaveGames/RoundTrip.$ext" ] || fail "RoundTrip.$ext missing"
done
grep -qF '"SaveName": "RoundTrip"' "$SAVED/SaveGames/RoundTrip.meta" || fail "metadata: $(cat "$SAVED/SaveGames/RoundTrip.meta")"
# Every save says whether it can be the base of a New Game+ and how many New Game+ cycles lie behind it.
for want in '"NewGamePlusCounter": 0' '"CanBeBaseForNewGamePlus": false'; do
  grep -qF "$want" "$SAVED/SaveGames/RoundTrip.meta" || fail "missing $want in the metadata: $(cat "$SAVED/SaveGames/RoundTrip.meta")"
done
out=$("$GAME" -frames=30 -savedir="$SAVED" -loadslot=RoundTrip 2>&1) || fail "load run exited $?: $out"
# The loaded game lists the saved inventory and adds no starting items to it.
[ "$(grep -oE "Player inventory after start-up: .*" <<<"$out")" = "$saved_inventory" ] || fail "the loaded inventory differs: $out"
# The loaded player is dressed as it was saved, and the barber's section is read back.
[ "$(player_look "$out")" = "$saved_look" ] || fail "the loaded player is dressed as '$(player_look "$out")': $out"
grep -qF "Barber record read: 2 hair-style names" <<<"$out" || fail "the barber section was not read: $out"
for want in "Game LOADING..." "Game LOADED!" "Player restored at (0.0, 0.0, 108.0)" \
            "Playthrough settings loaded: lowest difficulty used Story, controls legend hidden" \
            "Persistent effects read: 0 names, 0 records" "Saved attributes read: 2 records" \
            "Character development read: level 1, experience 50, trait points 0, 0 traits owned"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done

# Regions: the pawn starts in Pennick Glen and walks forward into Fallowmere; each level locks on the first entry,
# and a loaded save keeps the locked levels (entering again is no discovery).
printf '0 /Game/Input/IA_Move 0 1\n1s /Game/Input/IA_Move 0\n' > "$SAVED/regions.input"
out=$("$GAME" -frames=90 -savedir="$SAVED" -input="$SAVED/regions.input" -saveslot=Regions 2>&1) || fail "regions run exited $?: $out"
for want in "Region entered: Region.PennickGlen (Pennick Glen), level 1, discovered" \
            "Region entered: Region.Fallowmere (Fallowmere), level 3, discovered" "Game SAVED as Regions!"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
out=$("$GAME" -frames=5 -savedir="$SAVED" -loadslot=Regions 2>&1) || fail "regions load run exited $?: $out"
grep -qxF "LogRegions: Region entered: Region.Fallowmere (Fallowmere), level 3" <<<"$out" || fail "the locked region was not kept: $out"

# The demo quest's flow-control nodes: joined, merged, done once, gated, branched, then paused until the night; a save
# while the pause node waits, and a load whose night wakes it and asks for the autosave.
out=$("$GAME" -frames=110 -savedir="$SAVED" -saveslot=QuestNight 2>&1) || fail "quest save run exited $?: $out"
for want in "Quest helper: AND 0, OR 2, closed gates 0, inspection 0, logical 1, dialogue 0" "Fact Demo.Quest.Merged = 1" \
            "Fact Demo.Quest.Once = 1" "Fact Demo.Quest.GateOpened = 1" "Fact Demo.Quest.BranchTrue = 1" "[QuestNodePause: id = 41]" \
            "[QuestNodePause: id = 50]" "[QuestNodePause: id = 52]"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
! grep -qF "Fact Demo.Quest.NightSaved" <<<"$out" || fail "the pause node went on by day: $out"
! grep -qF "Fact Demo.Quest.TimerDone" <<<"$out" || fail "the timer ended before the save: $out"
out=$("$GAME" -frames=600 -skiptime=12 -skipat=4 -savedir="$SAVED" -loadslot=QuestNight 2>&1) || fail "quest night run exited $?: $out"
for want in "Day phase: Night" "Game SAVED as Autosave0!" "Fact Demo.Quest.NightSaved = 1" "Fact Demo.Quest.TimerDone = 1" \
            "Fact Demo.Quest.Daytime = 1" "Quest helper: AND 0, OR 2, closed gates 0, inspection 0, logical 1, dialogue 0"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done

# The demo errand waits at the quest trigger through a save (before the greeting stands the player in its slot) and a
# load: the restored trigger condition registers with the middleman again, and the walk into the trigger is dispatched
# to it and completes the errand.
out=$("$GAME" -frames=110 -savedir="$SAVED" -saveslot=QuestErrand 2>&1) || fail "errand save run exited $?: $out"
grep -qF "Journal: objective Walk through the gate Active" <<<"$out" || fail "the errand did not start: $out"
! grep -qF "Quest trigger: DemoQuestTrigger" <<<"$out" || fail "the quest trigger was entered without a walk: $out"
out=$("$GAME" -savedir="$SAVED" -loadslot=QuestErrand -input="$DEMO" -saveslot=QuestCourt 2>&1) || fail "errand load run exited $?: $out"
# The load makes a new player character, so its name's number differs.
grep -qE "Quest trigger: DemoQuestTrigger IsInsideOrEnter by QuillstonePlayerCharacter_[0-9]+, 1 callback" <<<"$out" || fail "the walk in was not dispatched: $out"
# The walk also takes the player farther than 1500 units from DemoQuestPawn, which the distance pause waits for; past
# the gate the quest teleports that pawn to DemoQuestSpot, takes half of DemoGuard's health and makes DemoHumanoidNPC
# immortal.
for want in "Journal: objective Walk through the gate Success" "Journal: objective Report back Active" "Fact Demo.Quest.GatePassed = 1" \
            "Court edict 0 enacted: Court.Demo.Edict.Curfew = 1" "Court alert level: 0 -> 2, bar 0 -> 1, stage Low" "Fact Demo.Quest.FarFromPawn = 1" \
            "Quest demo: DemoQuestPawn at (-900, 600, 100), yaw 180" "Quest demo: DemoGuard health 100.0 of 200.0" \
            "Quest demo: DemoHumanoidNPC is immortal"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
# Past the gate the quest also sends the demo community's smith to the player; his controller's move callback ends
# the move-to-actor node, whose "Finished" sets a fact.
grep -qE "Community controller of Smith_[0-9]+: scripted target QuillstonePlayerCharacter_[0-9]+" <<<"$out" || fail "the smith was not sent to the player: $out"
grep -qE "Community controller of Smith_[0-9]+: scripted move ended Success at X=-?[0-9]+ Y=-?[0-9]+, [0-9]+ from QuillstonePlayerCharacter_[0-9]+" <<<"$out" ||
  fail "the smith did not reach the player: $out"
grep -qF "Fact Demo.Quest.SmithArrived = 1" <<<"$out" || fail "the move-to-actor node did not finish: $out"
# The quest starts the ambush encounter, whose sketch counts its completion, and gives the player two herbs; the
# errand's reward waits for the report to the villager. The court, its entries and the completions survive a save and a
# load.
court=(
  "Court: alert level 2, bar 1, stage Low" "Court entry Court.Demo.Errands.Patrol: Resolved"
  "Court entry Court.Demo.Ambush: Revealed, power 0.67 (Mid), encounter Encounter.Demo.Ambush completion count 1")
for want in "Encounter Encounter.Demo.Ambush started at DemoAmbushEncounter with sketch QS_DemoAmbush_C, spawned actors 1" \
            "Encounter Encounter.Demo.Ambush completed, completion count 1" "Player inventory: item Herb level 0 x2" "Player inventory: coins 25" \
            "Game SAVED as QuestCourt!" "${court[@]}"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
out=$("$GAME" -frames=30 -savedir="$SAVED" -loadslot=QuestCourt 2>&1) || fail "court load run exited $?: $out"
# The teleported pawn's place, the guard's health and the villager's immortality survive the save too.
for want in "Game LOADED!" "${court[@]}" "Quest demo: DemoQuestPawn at (-900, 600, 100), yaw 180" "Quest demo: DemoGuard health 100.0 of 200.0" \
            "Quest demo: DemoHumanoidNPC is immortal"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' after the load in: $out"
done
! grep -qE "Encounter Encounter.Demo.Ambush (started|completed,)" <<<"$out" || fail "the loaded game ran the encounter again: $out"

# After the errand's reward the quest adds two game hours with interpolation and then starts a 3 s simple timer; a
# save while the timer runs, and a load of 3 s in which only the time it had left can end it. Then the quest asks for
# the bundled drizzle, posts its chime on DemoQuestPawn, fades the camera out and in on the fade node's own timer and
# blocks the player's experience.
out=$("$GAME" -frames=540 -savedir="$SAVED" -input="$(dirname "$0")/../DemoQuestDialogue.input" -saveslot=QuestTimer 2>&1) ||
  fail "quest timer save run exited $?: $out"
for want in "Journal: quest ended Q_DemoErrand Success" "Game time: day 0 09:30 (Day)" "[QuestNodeSimpleTimer: id = 71]" \
            "Game SAVED as QuestTimer!"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
! grep -qF "Demo.Quest.SimpleTimerDone" <<<"$out" || fail "the simple timer ended before the save: $out"
out=$("$GAME" -frames=180 -savedir="$SAVED" -loadslot=QuestTimer 2>&1) || fail "quest timer load run exited $?: $out"
for want in "Game LOADED!" "Quest demo: Demo.Quest.SimpleTimerDone = 1 at game time" \
            "Weather: WP_DemoDrizzle requested by a quest, blending over 10.0 s" \
            "Sound: Play_Quest_DemoChime posted on DemoQuestPawn.AkComponent_0" "Quest demo: Demo.Quest.FadedOut = 1" \
            "Quest demo: Demo.Quest.FadedIn = 1" "Quest demo: experience blocked at game time" "Fact Demo.Quest.FadedIn = 1"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' after the load in: $out"
done
left=$(sed -n 's/.*Quest demo: Demo.Quest.SimpleTimerDone = 1 at game time \([0-9.]*\) s.*/\1/p' <<<"$out")
awk -v t="$left" 'BEGIN { exit !(t < 3.0) }' || fail "the loaded timer ran its whole 3 s again (it ended at $left s): $out"

# The player stands where the save's world information puts it: an uncompressed save, its location rewritten.
out=$("$GAME" -frames=1 -savedir="$SAVED" -saveslot=Moved -ExecCmds="ov.save.compression 0" 2>&1) || fail "save run exited $?: $out"
grep -qF "Game SAVED as Moved!" <<<"$out" || fail "no save: $out"
patched=$(perl -0777 -i -pe '$n = s/\x00{16}[\x00-\xff]{6}\x5b\x40/pack("d<3", 250.5, -75.0, 300.0)/e; END { print STDERR $n }' \
  "$SAVED/SaveGames/Moved.sav" 2>&1)
[ "$patched" = "1" ] || fail "the saved location was not found once ($patched)"
out=$("$GAME" -frames=5 -savedir="$SAVED" -loadslot=Moved 2>&1) || fail "load run exited $?: $out"
for want in "Game LOADED!" "Player restored at (250.5, -75.0, 300.0)"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done

# A save that would place the player at NaN fails the load instead.
out=$("$GAME" -frames=1 -savedir="$SAVED" -saveslot=NaNPlace -ExecCmds="ov.save.compression 0" 2>&1) || fail "save run exited $?: $out"
patched=$(perl -0777 -i -pe '$n = s/\x00{16}[\x00-\xff]{6}\x5b\x40/pack("d<", 0) . "\x00\x00\x00\x00\x00\x00\xf8\x7f" . pack("d<", 100)/e; END { print STDERR $n }' \
  "$SAVED/SaveGames/NaNPlace.sav" 2>&1)
[ "$patched" = "1" ] || fail "the saved location was not found once ($patched)"
out=$("$GAME" -frames=5 -savedir="$SAVED" -loadslot=NaNPlace 2>&1) || fail "NaN slot run exited $?: $out"
for want in "a vector (0, nan, 100) is not finite" "LOADING ERROR!" "Pawn at X=0.0 Y=0.0 Z=108.0" "Quillstone exited"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
! grep -qF "Player restored" <<<"$out" || fail "the player was placed from a NaN save: $out"

# A damaged slot ends the load with the error, and the game runs on and exits normally.
head -c 100 "$SAVED/SaveGames/RoundTrip.sav" > "$SAVED/SaveGames/Damaged.sav"
out=$("$GAME" -frames=5 -savedir="$SAVED" -loadslot=Damaged 2>&1) || fail "damaged slot run exited $?: $out"
for want in "Game RESTORE ERROR!" "LOADING ERROR!" "Quillstone exited"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
# Only regular files are slot files: a named pipe at a slot's metadata is refused by name and never waited on. A
# lock file that a killed save left goes at start-up.
mkfifo "$SAVED/SaveGames/Piped.meta"
: > "$SAVED/SaveGames/Killed.lock"
out=$(timeout 60 "$GAME" -frames=5 -savedir="$SAVED" -saveslot=Piped 2>&1) || fail "piped slot save run exited $?: $out"
[ ! -e "$SAVED/SaveGames/Killed.lock" ] || fail "the lock file left by a killed save is still there"
for want in "SaveGames/Piped.meta is a named pipe, not a file of the slot: it must be removed" "Game NOT SAVED as Piped!" "Quillstone exited"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
[ -p "$SAVED/SaveGames/Piped.meta" ] && [ ! -e "$SAVED/SaveGames/Piped.sav" ] || fail "the piped slot was changed"
cp "$SAVED/SaveGames/RoundTrip.sav" "$SAVED/SaveGames/Piped.sav"
out=$(timeout 60 "$GAME" -frames=5 -savedir="$SAVED" -loadslot=Piped 2>&1) || fail "piped slot load run exited $?: $out"
for want in "SaveGames/Piped.meta: it is a named pipe, not a file" "Game LOADED!" "Quillstone exited"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
rm -f "$SAVED/SaveGames/Piped.meta" "$SAVED/SaveGames/Piped.sav"

# The global save record's slot is not for saves.
out=$("$GAME" -frames=5 -savedir="$SAVED" -saveslot=Global 2>&1) || fail "global slot run exited $?: $out"
grep -qF "slot name refused: the slot holds the global save record" <<<"$out" || fail "the global slot was not refused: $out"

out=$("$GAME" -frames=5 -savedir="$SAVED" -loadslot=../Config/DefaultGame 2>&1) || fail "hostile slot run exited $?: $out"
grep -qF "slot name refused" <<<"$out" || fail "a slot outside the save directory was not refused: $out"

# The demo map's square: walking into its population area starts it with one row per entry and the stubs of each,
# whose NPCs spawn on the navigation mesh, while the town over it holds its named view ranges; the area stops 10 s
# after the player walked out (a frame less in world time: the leave timer counts the frame it was set in). A save taken inside starts the area again at its load.
# The transport's group: its members spawn through the population's simple spawners and hear the group's areas; a
# game saved while the demo transport travels brings its group record back, whose members the loaded group takes
# before they spawn.
TRANSPORT="$(dirname "$0")/../../../Content/Input/TransportDemo.txt"
out=$("$GAME" -frames=400 -savedir="$SAVED" -input="$TRANSPORT" -saveslot=TransportGroup 2>&1) || fail "transport save run exited $?: $out"
grep -qF "Transport DemoTransport: leg 0 -> 1" <<<"$out" || fail "the transport did not travel: $out"
for want in "Transport group: DemoTransport guards 2, transport members 1, slots 3" \
  "Transport group: DemoTransport OstraAI.Event.Transport.AlertArea.Entered"; do
  grep -qF "$want" <<<"$out" || fail "the transport's members did not spawn through their spawners (no \"$want\"): $out"
done
out=$("$GAME" -frames=5 -savedir="$SAVED" -loadslot=TransportGroup 2>&1) || fail "transport load run exited $?: $out"
grep -qF "Transport group: DemoTransport restored 3 members" <<<"$out" || fail "the transport group was not restored: $out"

SQUARE="$(dirname "$0")/../../../Content/Input/PopulationAreaDemo.txt"
out=$("$GAME" -frames=1500 -savedir="$SAVED" -input="$SQUARE" 2>&1) || fail "population area run exited $?: $out"
area="Population area DemoSquareArea"
for want in "$area started at game time" "$area row 0_/Game/Characters/BP_DemoVillagerDefinition.BP_DemoVillagerDefinition_C: RandomPoints, Filler_NoSave, quantity 2, stubs " \
            "$area row 1_/Game/Characters/BP_DemoVillagerDefinition.BP_DemoVillagerDefinition_C: WayPointsByTag, Scene_PartialSave, quantity 2, stubs " \
            "Named values: CloseRange 6600, MainGrid 25600, VeryCloseRange 3400" "Named values: MainGrid 25600"; do
  grep -qF "$want" <<<"$out" || fail "missing '$want' in: $out"
done
spawned=$(grep -cE "$area: stub [0-9]+ of row [01] spawned at X=-?[0-9]+ Y=-?[0-9]+, on the navigation mesh" <<<"$out")
[ "$spawned" -eq 4 ] || fail "$spawned of the area's 4 NPCs spawned on the navigation mesh: $out"
left=$(grep -oE "$area: the player left at game time [0-9.]+" <<<"$out" | grep -oE "[0-9.]+$")
stopped=$(grep -oE "$area stopped at game time [0-9.]+" <<<"$out" | grep -oE "[0-9.]+$")
[ -n "$left" ] && [ -n "$stopped" ] && awk -v l="$left" -v s="$stopped" 'BEGIN { exit !(s - l > 9.975 && s - l < 10.005) }' ||
  fail "the area stopped at '$stopped' after the player left at '$left': $out"
! unexpected_errors <<<"$out" || fail "the population area run reported an error: $out"
out=$("$GAME" -frames=540 -savedir="$SAVED" -input="$SQUARE" -saveslot=SquareRoundTrip 2>&1) || fail "population area save run exited $?: $out"
grep -qF "Game SAVED as SquareRoundTrip!" <<<"$out" || fail "the square's save was not written: $out"
saved_row="$area row 1_/Game/Characters/BP_DemoVillagerDefinition.BP_DemoVillagerDefinition_C: WayPointsByTag, Scene_PartialSave, quantity 2, stubs "
saved_ids=$(grep -F "$saved_row" <<<"$out" | head -1 | sed 's/.*, stubs //')
[ -n "$saved_ids" ] || fail "the saved entry's stubs were not listed: $out"
# The load puts the player back in the square: the area starts once the save is restored, its saved entry's NPCs
# under the ids they had.
out=$("$GAME" -frames=120 -savedir="$SAVED" -loadslot=SquareRoundTrip 2>&1) || fail "population area load run exited $?: $out"
grep -qF "Game LOADED!" <<<"$out" || fail "the square's save did not load: $out"
grep -qF "$area started at game time" <<<"$out" || fail "the area did not start after the load: $out"
grep -qF "$saved_row$saved_ids" <<<"$out" || fail "the saved entry's stubs $saved_ids took other ids after the load: $out"

# Switched on in the user's Engine.ini before the world starts, the crowd runs the game's controller, handed the
# actor-stub service, to the end of the run.
CROWD_SAVED="$SAVED/crowd"
mkdir -p "$CROWD_SAVED/Config"
printf '[ConsoleVariables]\nov.ai.Crowd.Enable=1\n' >"$CROWD_SAVED/Config/Engine.ini"
out=$("$GAME" -frames=120 -savedir="$CROWD_SAVED" 2>&1) || fail "the crowd run exited $?: $out"
grep -qF "Crowd controller QuillstoneCrowdController started by ActorStubSystemImpl" <<<"$out" || fail "the crowd did not start: $out"
grep -qF "Ran 120 frames" <<<"$out" || fail "the crowd run did not end: $out"
! unexpected_errors '|\[ConsoleVariables\]' <<<"$out" || fail "the crowd run reported an error or a skipped variable: $out"

# The community demo's members are AI agents: each registers when the population reports its stub, initialises once
# its pawn is spawned, senses the others, and is let go at the end of the run. The smith's use of an action point
# keeps its state on its board, printed at each change. It steps in to the forge with the bundled entry montage
# (entering), works there, is called away to bed at night (aborted), steps in to its bed the same way and sleeps.
out=$("$GAME" /Game/Maps/CommunityDemo -frames=900 -skiptime=12 -skipat=8 -savedir="$AGENTS_SAVED" 2>&1) || fail "community run exited $?: $out"
for member in Smith_3 Guard_5; do
  lines=$(grep -oE "AIStub [A-Za-z]+: ${member}\$|Population spawn: stub [0-9]+ \(${member}\)" <<<"$out" | tr '\n' ';')
  want="AIStub Registered: $member;Population spawn: stub ${member#*_} ($member);AIStub Initialized: $member;"
  want+="AIStub Deinitialized: $member;AIStub Unregistered: $member;"
  [ "$lines" = "$want" ] || fail "the community member $member's agent went '$lines': $out"
done
grep -qF "AI: Smith_3 senses Guard_5" <<<"$out" || fail "the smith's agent sensed nothing: $out"
grep -qF "AIStubs: R:0 S:3 / 3" <<<"$out" || fail "the community's agents and the player's were not all initialised: $out"
points=$(grep -oE "AI action point: Smith_[0-9]+ .*" <<<"$out" | sed -E 's/Smith_[0-9]+/Smith/' | tr '\n' ';')
[ "$points" = "AI action point: Smith entering, montage AM_DemoStepToAnvil;AI action point: Smith using, montage AM_DemoSmithing;AI action point: Smith aborted;AI action point: Smith entering, montage AM_DemoStepToAnvil;AI action point: Smith using, montage AM_DemoSleeping;" ] \
  || fail "the smith's action-point record went '$points': $out"

# Two NPCs walk through one door: the second waits at it while the first crosses, then its move goes on.
out=$("$GAME" /Game/Maps/PassageDemo -frames=600 -savedir="$SAVED" 2>&1) || fail "passage demo run exited $?: $out"
passage=$(grep -oE "AI passage: .*" <<<"$out" | tr '\n' ';')
[ "$passage" = "AI passage: DemoPasserB waits for PassageDoor;AI passage: DemoPasserB passes PassageDoor;" ] ||
  fail "the passage demo's lines were '$passage': $out"
! unexpected_errors <<<"$out" || fail "the passage demo reported an error: $out"

# A theft in the watchman's sight on the steal demo map: the chase's catch starts the caught dialogue once, and its
# "Peaceful" exit ends every chase and lets the police catch again. Without active volumes the same take is no theft.
STEAL="$(dirname "$0")/../../../Content/Input/StealDemo.txt"
out=$("$GAME" /Game/Maps/StealDemo -frames=600 -savedir="$SAVED" -input="$STEAL" -ExecCmds="stealable.VolumesActive 1" 2>&1) ||
  fail "steal demo run exited $?: $out"
police=$(grep -oE "(Theft|Chase): .*|Caught: the caught dialogue .*|Caught dialogue [A-Za-z_0-9]+ ended: .*" <<<"$out" | tr '\n' ';')
[ "$police" = "Theft: the player stole (at risk of punishment yes, extra police no);Chase: DemoWatchman chases the player;Caught: the caught dialogue DLG_DemoCaught_0 starts;Caught dialogue DLG_DemoCaught_0 ended: outcome Peaceful, 0 chases left, the police can catch again: yes;" ] ||
  fail "the steal demo's police lines were '$police': $out"
! unexpected_errors <<<"$out" || fail "the steal demo reported an error: $out"
out=$("$GAME" /Game/Maps/StealDemo -frames=600 -savedir="$SAVED" -input="$STEAL" 2>&1) || fail "inactive steal demo run exited $?: $out"
grep -qF "Lootable taken: DemoStallPouch" <<<"$out" || fail "the pouch was not taken without active volumes: $out"
! grep -qE "Theft: |Caught: " <<<"$out" || fail "a take outside active volumes was a theft: $out"

# The audio demo map alone has the audio cache: it is ready after the frames, and the music turns to combat as soon
# as the player's fight starts; with the clock skipped to night the demo map's music takes the night's macro state.
out=$("$GAME" /Game/Maps/Rivoruze_Dadivu_AudioDemo -frames=420 -input="$(dirname "$0")/../DemoCombat.input" -savedir="$SAVED" 2>&1) ||
  fail "the audio demo's fight exited $?: $out"
grep -A1 -xF "LogQuillstoneCombat: Combat started" <<<"$out" | grep -qxF "LogAkAudio: Sound state: MusicState = Combat" ||
  fail "the music did not turn to combat as the fight started: $out"
grep -qE "^LogQuillstoneProgram: Audio cache: ready, [0-9]+ events, [0-9]+ RTPCs, [0-9]+ switches$" <<<"$out" || fail "no ready audio cache: $out"
# The fight is heard: each of the five punches whooshes on its fist's sound slot, each hit on DemoEnemy sounds on its
# root emitter (from its damaged reaction's hit-sound fragment), and each hit on the player on the player's.
whooshes=$(grep -cE "^LogAkAudio: Sound: Play_MC_Whoosh_Demo posted on BP_FistWeapon_C_[0-9]+\.OVAudioComponent_[0-9]+ \(id [0-9]+\)$" <<<"$out" || true)
[ "$whooshes" = 5 ] || fail "the audio demo's fight whooshed $whooshes times: $out"
hits_on_enemy=$(grep -cE "^LogQuillstoneCombat: Combat hit: QuillstonePlayerCharacter_[0-9]+ -> DemoEnemy," <<<"$out" || true)
heard_on_enemy=$(grep -cE "^LogAkAudio: Sound: Play_NPC_Hit_Fist_Demo posted on DemoEnemy\.AkRoot \(id [0-9]+\)$" <<<"$out" || true)
[ "$hits_on_enemy" -ge 1 ] && [ "$heard_on_enemy" = "$hits_on_enemy" ] || fail "DemoEnemy's $hits_on_enemy hits taken sounded $heard_on_enemy times: $out"
hits_on_player=$(grep -cE "^LogQuillstoneCombat: Combat hit: DemoEnemy -> QuillstonePlayerCharacter_[0-9]+," <<<"$out" || true)
heard_on_player=$(grep -cE "^LogAkAudio: Sound: Play_MC_ReceivedHit_Fist_Demo posted on QuillstonePlayerCharacter_[0-9]+\.AkRoot \(id [0-9]+\)$" <<<"$out" || true)
[ "$hits_on_player" -ge 1 ] && [ "$heard_on_player" = "$hits_on_player" ] ||
  fail "the player's $hits_on_player hits taken sounded $heard_on_player times: $out"
# The audio demo walk is heard: its walk cycle's footstep notifies post the footstep on the player's root emitter.
out=$("$GAME" /Game/Maps/Rivoruze_Dadivu_AudioDemo -frames=300 -input="$(dirname "$0")/../DemoAudioWalk.input" -savedir="$SAVED" 2>&1) ||
  fail "the audio demo's walk exited $?: $out"
footsteps=$(grep -cE "^LogAkAudio: Sound: Play_Footstep_Demo posted on QuillstonePlayerCharacter_0\.AkRoot \(id [0-9]+\)$" <<<"$out" || true)
[ "$footsteps" -gt 4 ] || fail "the audio demo's walk made $footsteps footsteps: $out"
out=$("$GAME" -frames=60 -skiptime=12 -savedir="$SAVED" 2>&1) || fail "the night run exited $?: $out"
grep -qxF "LogAkAudio: Sound state: MusicMacro = Night" <<<"$out" || fail "the music took no night state: $out"
# Saving is refused while the player fights: a save after the fight keeps no combat state, only the day's macro
# state, and the load reads them back and sets the macro state again once the game is loaded.
out=$("$GAME" /Game/Maps/CombatDemo -frames=420 -input="$(dirname "$0")/../DemoCombat.input" -saveslot=CombatMusicSmoke -savedir="$SAVED" 2>&1) ||
  fail "the combat music save exited $?: $out"
grep -qxF "LogAudioMusic: Music states written: explicit stack empty, macro state Music.Macro.Day" <<<"$out" ||
  fail "the save kept other music states: $out"
out=$("$GAME" /Game/Maps/CombatDemo -frames=30 -loadslot=CombatMusicSmoke -savedir="$SAVED" 2>&1) || fail "the combat music load exited $?: $out"
grep -qxF "LogAudioMusic: Music states read: explicit stack empty, macro state Music.Macro.Day" <<<"$out" ||
  fail "the load read other music states: $out"
! grep -qF "Sound state: MusicState = Combat" <<<"$out" || fail "the load brought the combat music back: $out"

# The golden playthrough, each run in a saved directory of its own with the run's configuration: its play after the
# start-up is the expected log's but for what the earlier demo runs' saves change there (the number of saves listed,
# the manual save's number); the run with the worker's movement gives each subsystem's lines in the
# same order, but for the console line that turns it on and the smith's places, which follow the player's frame. The
# smith's state tree is a stream of its own: it ticks apart from his montage, and the worker's movement may put the
# two in another order within a frame.
HERE="$(cd "$(dirname "$0")/.." && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
source "$ROOT/tools/demo-setup.sh"
play() {
  local dir="$SAVED/$1" status=0
  mkdir -p "$dir/Config" && cp "$HERE/DemoPlaythrough.Game.ini" "$dir/Config/Game.ini"
  qs_demo_setup DemoPlaythrough "$dir"
  (cd "$ROOT" && "$GAME" /Game/Maps/MainMenu -frames=2940 -input=Programs/Quillstone/DemoPlaythrough.input -savedir="$dir" "${@:2}") \
    >"$dir.raw" 2>&1 || status=$?
  sed -E -e "s#$dir#<saved>#g" -e "s#$ROOT#<root>#g" -e 's/real time [0-9]+(\.[0-9]+)? s/real time <t> s/' \
    -e 's/\b0x[0-9a-fA-F]+/0x<address>/g' "$dir.raw"
  return "$status"
}
saves_masked() {
  sed -E -e 's/Save window: [0-9]+ saves/Save window: N saves/' -e 's/ManualSave[0-9]+/ManualSaveN/'
}
by_subsystem() {
  grep -vE '^LogQuillstoneProgram: Exec: ov\.movement\.async|^LogConsole: ov\.movement\.async = ' |
    sed -E 's/ at X=-?[0-9]+ Y=-?[0-9]+(, [0-9]+ from)?/ at <place>\1/; s/, [0-9]+ from/ from/' |
    awk -F': ' '{ print $1 ($2 == "State tree" ? " state tree" : "") "\t" NR "\t" $0 }' | sort -s -t$'\t' -k1,1 | cut -f3
}
straight=$(play playthrough) || fail "the playthrough exited $?: $straight"
# Its start-up is the demo-log check's to compare (against the default run's); here the play after it.
expected=$(grep -v '^[#@]' "$HERE/DemoPlaythrough.expected.log" | grep -vx "Exited 0")
played=$(awk 'played { print } $0 == "LogQuillstoneProgram: Start-up done" { played = 1 }' <<<"$straight")
differences=$(diff <(saves_masked <<<"$expected") <(saves_masked <<<"$played") | head -n 12)
[ -z "$differences" ] || fail "the playthrough differs from its expected log; the first differing lines: $differences"
# The load window's refusal of the setup's damaged slot is the play's own.
! unexpected_errors <<<"$(grep -vE "$QS_DEMO_SETUP_ERRORS" <<<"$straight")" || fail "the playthrough reported an error: $straight"
async=$(play playthrough-async "-ExecCmds=ov.movement.async 1") || fail "the playthrough with the worker's movement exited $?: $async"
differences=$(diff <(by_subsystem <<<"$straight") <(by_subsystem <<<"$async") | head -n 12)
[ -z "$differences" ] || fail "the playthrough with the worker's movement differs; the first differing lines: $differences"

out=$("$GAME" /Game/Maps/DoesNotExist -frames=1 -savedir="$SAVED" 2>&1); status=$?
[ "$status" -eq 1 ] || fail "missing map exited $status"
grep -qF "map not found: /Game/Maps/DoesNotExist" <<<"$out" || fail "missing map error: $out"
# A path naming another kind of document is not a map either.
out=$("$GAME" /Game/Input/IA_Move -frames=1 -savedir="$SAVED" 2>&1); status=$?
[ "$status" -eq 1 ] || fail "an input action as the map exited $status"
grep -qF "not a map: /Game/Input/IA_Move is a document of class /Script/EnhancedInput.InputAction" <<<"$out" || fail "not-a-map error: $out"

out=$("$GAME" -OVCrashFatal -savedir="$SAVED" 2>&1); status=$?
[ "$status" -ne 0 ] || fail "crash switch exited 0"
grep -qF "Crashing at User's request." <<<"$out" || fail "crash message missing: $out"
# A crash report carries the build it came from.
grep -qF "Crash context: ProjectVersion=1.0.17.0" <<<"$out" || fail "crash context missing: $out"
echo "smoke test passed"
