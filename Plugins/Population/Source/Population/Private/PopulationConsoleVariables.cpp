// The population's console variables: the action points' owning variables here, the crowd's beside its settings
// (Crowd/OstraCrowdSettings.cpp) and the crowd switch beside the stub service's start-up; every reference variable
// of the population system and the actor stubs here.
#include "PopulationConsoleVariables.h"
#include "Core/ConsoleManager.h"

namespace
{
constexpr uint32 CheatFlag = uint32(EConsoleVariableFlags::Cheat);
constexpr uint32 ScalabilityFlag = uint32(EConsoleVariableFlags::Scalability);

TAutoConsoleVariable<int32> CVarMontagesInSimulate("ov.ap.MontagesInSimulate", 1, "Show AP Montage names in editor simulate mode.\n  0: off\n  1: on",
                                                   CheatFlag);
TAutoConsoleVariable<float> CVarForceAnimRefreshClothSimDeltaTime("ov.ap.ForceAnimRefresh.ClothSimDeltaTime", 0.2f, FConsoleVariableRange{0.0, 1.0},
                                                                  "Delta time for which cloths will be simulated after animation force-refresh.");
} // namespace

namespace PopulationCVars
{
int32 BudgetedMovementTargetTicks = 30;
// Compared with the distance in metres in UpdateRecordVisibility. Any negative value skips the
// test, so at -1 distance hides nothing.
float DebugVisibleRange = -1.0f;
// Serves twice: as the scale of a stub's visibility probe and as the half-size of the box that the
// despawn decision tests against the view frustum. A change at run time is noticed by
// BeginVisibility, which has the probes rescaled.
float DefaultStubExtentXY = 4.0f;
float DefaultStubExtentZ = 3.0f;
bool bDebugDrawVisibility = false;
float LargeStubExtentXY = 16.0f;
float LargeStubExtentZ = 16.0f;
int32 MaxPostSpawnUpdateFrames = 20;
float ForceAnimRefreshMaxDistance = 5000.0f;
float MaxSpawnDelay = 2.0f;
// At 1 the assets of stubs within the far range are kept. Above 1 only stubs in the spawn queue
// keep theirs, and the pawn limit is tested before loading starts instead of after it.
int32 MemorySavingMode = 0;
float MinSpawnDelay = 0.5f;
// A share of the pawn limit, or of 100 when the limit is below 1: 0.4 lets 40 near pawns move at
// full quality.
float MovementMaxFullQualityPawns = 0.4f;
// The same kind of share for pawns that are far and unseen: 0.2 gives 20, less one for each pawn
// that is just becoming visible. Near pawns already at full quality count against it.
float MovementMinFullQualityPawns = 0.2f;
// Metres at a limit of 100, scaled with the limit: a pawn limit of 50 turns 20 m into 10 m.
float MovementCloseDist = 20.0f;
// Quality lost by each further pawn once the full share is used up, scaled by 100 over the limit:
// 0.05 at a limit of 100, 0.1 at 50.
float MovementQualitySlope = 0.05f;
// Only pawns with a non-zero skip order are held back or removed by it. Zero is a real limit that
// holds all of those back unless a forced visibility volume exempts them; any negative value
// switches the limit off.
int32 PawnLimit = -1;
// Read only while PawnLimit is 0 or more: the despawning of candidates stops once no more than
// this many pawns are left.
int32 PawnLimitKeep = -1;
// At 0 both priorities draw from 1 to 100. At 98 background draws 1 or 2 and last draws 98 to 100,
// so the two ranges no longer meet.
int32 PawnLimitSkipOrderNonOverlappingPart = 30;
bool bCutsceneModeAllowed = true;
float CutsceneModeBackgroundSpawnRangeNear = 25.0f;
bool bPoolAllowed = false;
int32 PoolCapacity = 20;
int32 PoolMaxRespawns = 10;
// When positive, a skippable pawn is not spawned in plain view closer than this, except behind a
// loading screen.
float PopRange = -1.0f;
bool bPostponedRevealEnabled = true;
// A probe rendered half a second ago no longer counts as seen at a normal frame rate, but its stub
// still counts as seen recently. That keeps a pawn within the far range wanted for this long after
// it leaves the screen.
float SeenRecentlySeconds = 1.0f;
// This and the background range below are read only while the adaptive range is off.
float SpawnRangeNear = 50.0f;
float SpawnRangeNearBg = 50.0f;
float SpawnRangeFar = 150.0f;
// While on, one computed range replaces both near ranges, so background pawns get the same range
// as the others.
bool bSpawnRangeNearAdaptive = true;
// Also the range that the adaptive computation starts from.
int32 SpawnRangeNearAdaptiveMax = 50;
// Together with the safe zone of 10 this makes a dead band: the range shrinks at 100 pawns or
// more, grows below 90 and rests from 90 to 99.
int32 SpawnRangeNearAdaptiveMaxPawns = 100;
float SpawnRangeNearAdaptiveMin = 25.0f;
int32 SpawnRangeNearAdaptivePawnsSafeZone = 10;
// The range falls by 2 and rises by 1 per update, so going from 50 m to 25 m takes 13 updates and
// the way back takes 25.
int32 SpawnRangeNearAdaptiveStepDecrease = 2;
int32 SpawnRangeNearAdaptiveStepIncrease = 1;
int32 TeleportNumPawnsGCThreshold = 20;
// Added to the capsule's half-height below the trace's base: with a half-height of 96 the trace
// reaches 153.6 units down.
float StreamingTestDownLength = 57.6f;
// Any value other than 0, 1 and 2 ends in the asynchronous trace, not only 3.
int32 StreamingTestMethod = 3;
// A factor of the capsule's half-height, not a length: 0.2 of 96 starts the trace 19.2 units above
// its base.
float StreamingTestUpFactor = 0.2f;
bool bVisibilityComponentsPoolEnable = true;
// Read when the world begins play, which is the only time the pool gets rows. A later change does
// not resize it.
int32 VisibilityComponentsPoolMaxSize = 800;

namespace
{
using namespace PopulationCVars;
// Each object below ties a console name to one of the variables above by reference, so a value set
// in the console is seen at the next read. The variables have constant initial values and
// therefore hold their defaults before any of these constructors runs.
const FAutoConsoleVariableRef CVarBudgetedTargetTicks("ov.movement.budgeted.targetticks", BudgetedMovementTargetTicks, "Target tick count for budgeted movement.");
const FAutoConsoleVariableRef CVarDebugVisibleRange("pop.Debug.VisibleRange", DebugVisibleRange, FConsoleVariableRange{-1.0, 10000000.0},
    "Debug for population visibility based optimizations, assume pawn is invisible above this range.");
const FAutoConsoleVariableRef CVarDefaultStubExtentXY("pop.DefaultStubExtent.XY", DefaultStubExtentXY, FConsoleVariableRange{0.0, 100000.0}, "Default stub extent (X and Y).");
const FAutoConsoleVariableRef CVarDefaultStubExtentZ("pop.DefaultStubExtent.Z", DefaultStubExtentZ, FConsoleVariableRange{0.0, 100000.0}, "Default stub extent (Z).");
const FAutoConsoleVariableRef CVarDebugDrawVisibility("pop.Debug.DrawVisibility", bDebugDrawVisibility, "Debug draw visibility meshes.");
const FAutoConsoleVariableRef CVarLargeStubExtentXY("pop.LargeStubExtent.XY", LargeStubExtentXY, FConsoleVariableRange{0.0, 100000.0}, "Large stub extent (X and Y), i.e. used for stubs with torch.");
const FAutoConsoleVariableRef CVarLargeStubExtentZ("pop.LargeStubExtent.Z", LargeStubExtentZ, FConsoleVariableRange{0.0, 100000.0}, "Large stub extent (Z), i.e. used for stubs with torch.");
const FAutoConsoleVariableRef CVarForceAnimRefreshMaxDistance(
    "ov.ap.ForceAnimRefresh.MaxDistance", ForceAnimRefreshMaxDistance, FConsoleVariableRange{0.0, 10000000.0},
    "Max distance at which AP animations with visibility optimization will be force-refreshed when camera changes.");
const FAutoConsoleVariableRef CVarMaxPostSpawnUpdateFrames("ov.stub.MaxPostSpawnUpdateFrames", MaxPostSpawnUpdateFrames, "How long the stub updates post-spawn.");
const FAutoConsoleVariableRef CVarMaxSpawnDelay("pop.MaxSpawnDelay", MaxSpawnDelay, FConsoleVariableRange{0.0, 3600.0}, "How many seconds spawn with animation can be delayed");
const FAutoConsoleVariableRef CVarMemorySavingMode("pop.Memory.SavingMode", MemorySavingMode, "0 = off, 1 = on, 2 = aggressive, 3 = debug verify");
const FAutoConsoleVariableRef CVarMinSpawnDelay("pop.MinSpawnDelay", MinSpawnDelay, FConsoleVariableRange{0.0, 3600.0}, "How many seconds spawn with animation can be delayed");
const FAutoConsoleVariableRef CVarMovementMaxFullQualityPawns("pop.Movement.MaxFullQualityPawns", MovementMaxFullQualityPawns, FConsoleVariableRange{0.0, 1.0}, "", ScalabilityFlag);
const FAutoConsoleVariableRef CVarMovementMinFullQualityPawns("pop.Movement.MinFullQualityPawns", MovementMinFullQualityPawns, FConsoleVariableRange{0.0, 1.0}, "", ScalabilityFlag);
const FAutoConsoleVariableRef CVarMovementCloseDist("pop.Movement.CloseDist", MovementCloseDist, FConsoleVariableRange{0.0, 10000000.0}, "", ScalabilityFlag);
const FAutoConsoleVariableRef CVarMovementQualitySlope("pop.Movement.QualitySlope", MovementQualitySlope, FConsoleVariableRange{0.0, 100.0}, "", ScalabilityFlag);
const FAutoConsoleVariableRef CVarPawnLimit("pop.PawnLimit", PawnLimit,
    "Maximum number of NPCs that can be spawned at a time. -1 = no limit. Please note that only the least important NPC Roles can be skipped.",
            ScalabilityFlag);
const FAutoConsoleVariableRef CVarPawnLimitKeep("pop.PawnLimit.Keep", PawnLimitKeep, "Optimal number of NPC to keep.", ScalabilityFlag);
const FAutoConsoleVariableRef CVarPawnLimitSkipOrder("pop.PawnLimit.SkipOrderNonOverlappingPart", PawnLimitSkipOrderNonOverlappingPart,
    "What part of SkipOrder range is not overlaping for 'Background' and 'Last' spawn priorities (1-98).");
const FAutoConsoleVariableRef CVarCutsceneModeAllowed("pop.CutsceneMode.Allowed", bCutsceneModeAllowed, "Allow cutscene mode.");
const FAutoConsoleVariableRef CVarCutsceneModeBackgroundSpawnRangeNear("pop.CutsceneMode.BackgroundSpawnRangeNear", CutsceneModeBackgroundSpawnRangeNear, FConsoleVariableRange{0.0, 100000.0},
    "Fixed Near Spawn Range for background pawns in cutscene mode.");
const FAutoConsoleVariableRef CVarPoolAllowed("pop.Pool.Allowed", bPoolAllowed, "Allow pooling.");
const FAutoConsoleVariableRef CVarPoolCapacity("pop.Pool.Capacity", PoolCapacity, "Pool capacity.");
const FAutoConsoleVariableRef CVarPoolMaxRespawns("pop.Pool.MaxRespawns", PoolMaxRespawns, "How many times can a pawn be reused.");
const FAutoConsoleVariableRef CVarPopRange("pop.PopRange", PopRange, FConsoleVariableRange{-1.0, 100000.0}, "Population Pop Range in meters.");
const FAutoConsoleVariableRef CVarPostponedRevealEnabled("ov.stub.PostponedRevealEnabled", bPostponedRevealEnabled, "If some crowd NPCs should be initially hidden.");
const FAutoConsoleVariableRef CVarSeenRecentlySeconds("pop.SeenRecentlySeconds", SeenRecentlySeconds, FConsoleVariableRange{0.0, 3600.0}, "Time it takes to consider a pawn completely not visible.");
const FAutoConsoleVariableRef CVarSpawnRangeNear("pop.SpawnRangeNear", SpawnRangeNear, FConsoleVariableRange{0.0, 100000.0}, "Population Near Spawn Range in meters. Used with pop.SpawnOptimization.");
const FAutoConsoleVariableRef CVarSpawnRangeNearBg("pop.SpawnRangeNearBg", SpawnRangeNearBg, FConsoleVariableRange{0.0, 100000.0},
    "Population Near Spawn Range in meters, but for background characters. Used with pop.SpawnOptimization.");
const FAutoConsoleVariableRef CVarSpawnRangeFar("pop.SpawnRangeFar", SpawnRangeFar, FConsoleVariableRange{0.0, 100000.0}, "Population Far Spawn Range in meters.");
const FAutoConsoleVariableRef CVarSpawnRangeNearAdaptive("pop.SpawnRangeNearAdaptive", bSpawnRangeNearAdaptive,
    "Compute Near Spawn Range dynamically based on number of spawned pawns. Used with pop.SpawnOptimization.");
const FAutoConsoleVariableRef CVarSpawnRangeNearAdaptiveMax("pop.SpawnRangeNearAdaptive.Max", SpawnRangeNearAdaptiveMax, "Max allowed distance.");
const FAutoConsoleVariableRef CVarSpawnRangeNearAdaptiveMaxPawns("pop.SpawnRangeNearAdaptive.MaxPawns", SpawnRangeNearAdaptiveMaxPawns, "Max allowed number of pawns.");
const FAutoConsoleVariableRef CVarSpawnRangeNearAdaptiveMin("pop.SpawnRangeNearAdaptive.Min", SpawnRangeNearAdaptiveMin, FConsoleVariableRange{0.0, 100000.0}, "Min allowed distance.");
const FAutoConsoleVariableRef CVarSpawnRangeNearAdaptivePawnsSafeZone("pop.SpawnRangeNearAdaptive.PawnsSafeZone", SpawnRangeNearAdaptivePawnsSafeZone,
    "Safe zone for number of pawns.");
const FAutoConsoleVariableRef CVarSpawnRangeNearAdaptiveStepDecrease("pop.SpawnRangeNearAdaptive.StepDecrease", SpawnRangeNearAdaptiveStepDecrease,
    "Adjustemnt step when decreasing distance.");
const FAutoConsoleVariableRef CVarSpawnRangeNearAdaptiveStepIncrease("pop.SpawnRangeNearAdaptive.StepIncrease", SpawnRangeNearAdaptiveStepIncrease,
    "Adjustemnt step when increasing distance.");
const FAutoConsoleVariableRef CVarTeleportNumPawnsGCThreshold("pop.TeleportNumPawnsGCThreshold", TeleportNumPawnsGCThreshold,
    "Force GC when given number of pawns were despawned during teleport");
const FAutoConsoleVariableRef CVarStreamingTestDownLength("pop.Streaming.TestDownLength", StreamingTestDownLength, FConsoleVariableRange{0.0, 10000000.0},
    "Async streaming test trace - DOWN offset from Stub location.");
const FAutoConsoleVariableRef CVarStreamingTestMethod("pop.Streaming.TestMethod", StreamingTestMethod,
    "0 = no test, always fail, 1 = no test, always succeed, 2 = sync trace, 3 = async trace (default)");
const FAutoConsoleVariableRef CVarStreamingTestUpFactor("pop.Streaming.TestUpFactor", StreamingTestUpFactor, FConsoleVariableRange{0.0, 100.0}, "Async streaming test trace - UP offset from Stub location.");
const FAutoConsoleVariableRef CVarVisibilityComponentsPoolEnable("pop.VisibilityComponentsPoolEnable", bVisibilityComponentsPoolEnable,
    "Enable visibility components pool");
const FAutoConsoleVariableRef CVarVisibilityComponentsPoolMaxSize("pop.VisibilityComponentsPoolMaxSize", VisibilityComponentsPoolMaxSize,
    "Max number of visibility components in pool");
} // namespace
} // namespace PopulationCVars
