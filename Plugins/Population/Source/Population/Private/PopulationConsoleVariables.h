#pragma once
// The module-level variables behind the population's reference console variables: the population system, its
// visibility and spawn steps and the actor stubs read them directly on the game thread. Distances are in metres
// where the help text says so, in engine units otherwise.
#include "Core/CoreTypes.h"

namespace PopulationCVars
{
// "ov.movement.budgeted.targetticks": pawns whose movement ticks at full rate per frame.
extern int32 BudgetedMovementTargetTicks;
// "pop.Debug.VisibleRange": beyond it a pawn counts as invisible (debugging); below 0 off.
extern float DebugVisibleRange;
// "pop.DefaultStubExtent.XY"/".Z" and "pop.LargeStubExtent.XY"/".Z": half-size of a stub's visibility probe,
// the large one for stubs that carry a torch.
extern float DefaultStubExtentXY;
extern float DefaultStubExtentZ;
extern bool bDebugDrawVisibility;
extern float LargeStubExtentXY;
extern float LargeStubExtentZ;
// "ov.stub.MaxPostSpawnUpdateFrames": frames a freshly spawned pawn's stub keeps updating.
extern int32 MaxPostSpawnUpdateFrames;
// "ov.ap.ForceAnimRefresh.MaxDistance": how near a camera change must be to refresh an unseen NPC's animation.
extern float ForceAnimRefreshMaxDistance;
// "pop.MaxSpawnDelay"/"pop.MinSpawnDelay": the range, in seconds, over which animated spawns are staggered.
extern float MaxSpawnDelay;
// "pop.Memory.SavingMode": 0 off, 1 on, 2 aggressive, 3 debug verify.
extern int32 MemorySavingMode;
extern float MinSpawnDelay;
// "pop.Movement.*": the share of near pawns that keep full movement quality and how fast it falls off.
extern float MovementMaxFullQualityPawns;
extern float MovementMinFullQualityPawns;
extern float MovementCloseDist;
extern float MovementQualitySlope;
// "pop.PawnLimit": most pawns spawned at once, -1 no limit; "pop.PawnLimit.Keep": the count kept, -1 none.
extern int32 PawnLimit;
extern int32 PawnLimitKeep;
// "pop.PawnLimit.SkipOrderNonOverlappingPart": the part of the skip-order range that the two lowest spawn
// priorities do not share (1-98).
extern int32 PawnLimitSkipOrderNonOverlappingPart;
extern bool bCutsceneModeAllowed;
// Metres.
extern float CutsceneModeBackgroundSpawnRangeNear;
// "pop.Pool.*": whether despawned pawns are pooled, how many (0 none, -1 no limit) and how often one is reused.
extern bool bPoolAllowed;
extern int32 PoolCapacity;
extern int32 PoolMaxRespawns;
// "pop.PopRange", metres: below 0 off.
extern float PopRange;
extern bool bPostponedRevealEnabled;
// "pop.SeenRecentlySeconds": how long a stub counts as seen after its probe was last rendered.
extern float SeenRecentlySeconds;
// Spawn ranges in metres.
extern float SpawnRangeNear;
extern float SpawnRangeNearBg;
extern float SpawnRangeFar;
// The adaptive near range: limits in metres, pawn counts and steps in metres per frame.
extern bool bSpawnRangeNearAdaptive;
extern int32 SpawnRangeNearAdaptiveMax;
extern int32 SpawnRangeNearAdaptiveMaxPawns;
extern float SpawnRangeNearAdaptiveMin;
extern int32 SpawnRangeNearAdaptivePawnsSafeZone;
extern int32 SpawnRangeNearAdaptiveStepDecrease;
extern int32 SpawnRangeNearAdaptiveStepIncrease;
// "pop.TeleportNumPawnsGCThreshold": pawns destroyed in a teleport's frame that make it collect garbage.
extern int32 TeleportNumPawnsGCThreshold;
// "pop.Streaming.*": the test that the ground under a stub is streamed in before its pawn spawns.
extern float StreamingTestDownLength;
extern int32 StreamingTestMethod;
extern float StreamingTestUpFactor;
// "pop.VisibilityComponentsPool*": the pool of visibility probes and its size.
extern bool bVisibilityComponentsPoolEnable;
extern int32 VisibilityComponentsPoolMaxSize;
} // namespace PopulationCVars
