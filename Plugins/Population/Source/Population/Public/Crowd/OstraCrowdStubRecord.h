#pragma once
// The crowd controller's record of one registered crowd stub and the states it cycles through:
//
//   Pending -> WaitForAssignment -> WaitForPawn -> InitPawn -> PawnUnhide -> Active -> WaitForUnregister
//      ^                                                                                     |
//      +------------------------- unregister list (pawn returned, place given up) <----------+
//
// Any waiting state can also leave through the unregister list (out of range, seen, stalled). Unknown is a fresh
// record before its registration finishes.
#include "Core/EnumFlags.h"
#include "Core/Math.h"
#include "Object/ObjectMacros.h"
#include "Object/WeakObjectPtr.h"

#include <memory>

class APopulationArea;
class UActorStub;
class UObject;
struct FNavigationPath;
struct FOstraCrowdCell;
struct FPopulationAreaEntry;

QS_ENUM(EOstraCrowdStubState, uint8, Unknown = 0, Pending = 1, WaitForAssignment = 2, WaitForPawn = 3, InitPawn = 4, PawnUnhide = 5, Active = 6,
        WaitForUnregister = 7)
QS_ENUM(EOstraCrowdWaitForAssignmentReason, uint8, ReasonNotRecordedYet = 0, OutOfDistancePendingUnregister = 1, VisiblePendingUnregister = 2,
        WaitingForResolvedAssignment = 3, ResolvedAssignmentLocationMissing = 4, WaitingForFirstPathDirection = 5,
        ReadyToAdvanceToWaitForPawn = 6)
QS_ENUM(EOstraCrowdPendingReason, uint8, ReasonNotRecordedYet = 0, NoGlobalSpawnableCells = 1, NoSpawnableCellInStubArea = 2,
        NoCompatibleSpawnLocationInMatchingCells = 3, ThreatMinDistanceBlocksAllMatchingSpawnLocations = 4, Ready = 5, AreaFullyOverloaded = 6,
        EntryOverloaded = 7, AreaContextMissing = 8, EntryContextMissing = 9)
QS_ENUM(EOstraCrowdWaitForUnregisterReason, uint8, ReasonNotRecordedYet = 0, LeftCrowdDistance = 1, BecameVisible = 2, PawnMissing = 3,
        WaitForPawnStalled = 4, InitPawnStalled = 5, PawnUnhideTimeout = 6, WaitForAssignmentStalled = 7, ModifierVolumeCapacityExceeded = 8,
        ReplacedByHigherPriorityEntrySpawn = 9, ReplacedByHigherPriorityCellSpawn = 10, FreeOverloadedCapacity = 11,
        OutsideInvisibleSpawnRange = 12)

// What a record's stub has been through.
enum class EOstraCrowdRecordFlag : uint8
{
    PawnHidden = 0x1,
    OutsideArea = 0x2,
    DialogueTagApplied = 0x4,
    PathRequested = 0x8,
    PathResultArrived = 0x10,
};
using FOstraCrowdRecordFlags = TEnumFlags<EOstraCrowdRecordFlag>;

// What the population hands over with a crowd stub: the entry's spawn data (its definition or extension object,
// whose tag and name tell a threat) and the entry that made the stub.
struct FOstraCrowdSpawnArgument
{
    UObject* SpawnData = nullptr;
    const FPopulationAreaEntry* Entry = nullptr;
};

struct FOstraCrowdStubRecord
{
    TWeakObjectPtr<UActorStub> Stub;
    TWeakObjectPtr<APopulationArea> Area;
    UObject* SpawnData = nullptr;
    const FPopulationAreaEntry* Entry = nullptr;
    // The level-0 cell last occupied.
    FIntPoint CellCoords;
    bool bHasCellCoords = false;
    // The cell the stub was placed in or stands in; none while pending.
    FOstraCrowdCell* Cell = nullptr;
    FVector AssignmentLocation;
    bool bAssignmentLocationValid = false;
    float StateEnterTime = 0.0f;
    // The crowd path towards the assignment, once a complete one came back.
    std::shared_ptr<FNavigationPath> Path;
    // Horizontal direction of the path's first segment.
    FVector FirstPathDirection;
    bool bFirstPathDirectionValid = false;
    FVector PreviousLocation;
    FVector CurrentLocation;
    bool bHasPreviousLocation = false;
    bool bHasCurrentLocation = false;
    float LastMoveTime = -1.0f;
    // The one frame's wait for the first path direction is over.
    bool bFirstDirectionDone = false;
    // When the pawn was allowed to show (InitPawn entered).
    float PawnRequestTime = -1.0f;
    // When the pawn was last seen; -2000 when reset.
    float LastSeenTime = -2000.0f;
    // 2D distance to the player, refreshed every frame.
    float DistanceToPlayer = 0.0f;
    // Stub importance; -1 outside WaitForAssignment to WaitForUnregister.
    float Importance = -1.0f;
    EOstraCrowdWaitForAssignmentReason WaitForAssignmentReason = EOstraCrowdWaitForAssignmentReason::ReasonNotRecordedYet;
    EOstraCrowdPendingReason PendingReason = EOstraCrowdPendingReason::ReasonNotRecordedYet;
    EOstraCrowdWaitForUnregisterReason WaitForUnregisterReason = EOstraCrowdWaitForUnregisterReason::ReasonNotRecordedYet;
    FOstraCrowdRecordFlags Flags;
    EOstraCrowdStubState State = EOstraCrowdStubState::Unknown;
    EOstraCrowdStubState PreviousState = EOstraCrowdStubState::Unknown;
};
