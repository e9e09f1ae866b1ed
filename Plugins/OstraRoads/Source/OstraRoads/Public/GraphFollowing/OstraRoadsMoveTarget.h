#pragma once
// A move target: a point that runs along the lane of a road path ahead of one road follower, with its own speed,
// place across the lane and manners towards other targets. The follower steers to its SmoothedLocation. Records
// are owned by the move-target service; callers hold pointers only until the service's next change.
#include "Core/Delegate.h"
#include "Core/InlineArray.h"
#include "Core/Math.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include <limits>
#include <memory>

class AActor;
struct FOstraRoadsNavigationPath;

// What a move target can carry: a group (the formation groups) that is moved to the target's place on every step.
class UOstraRoadsMoveTargetCarriedInterface : public UInterface
{
    QS_CLASS(UOstraRoadsMoveTargetCarriedInterface, UInterface)
};

class IOstraRoadsMoveTargetCarriedInterface
{
    QS_INTERFACE(UOstraRoadsMoveTargetCarriedInterface)
public:
    virtual ~IOstraRoadsMoveTargetCarriedInterface() = default;
    // Where the group stands now; a new target given a location starts there instead.
    virtual FVector GetCarriedLocation() const = 0;
    // The target's place and direction after a step (interpolation speeds per second).
    virtual void SetMoveLocation(const FVector& Location, const FVector& Direction, float DeltaTime, float PositionInterpSpeed,
                                 float DirectionInterpSpeed) = 0;
};

QS_ENUM(EOstraRoadsMoveTargetState, uint8, Idle = 0, WaitingForOthers = 1, WaitingForTicket = 2, Moving = 3, Paused = 4, Done = 5)
QS_ENUM(EOstraRoadsMoveTargetDelegateType, uint8, None = 0, Status = 1)

// (target id, what is told, the target's state): told with (Status, Done) when a target reaches its path's end.
using FOstraRoadsMoveTargetDelegate = TMulticastDelegate<void(int32, EOstraRoadsMoveTargetDelegateType, EOstraRoadsMoveTargetState)>;

struct FOstraRoadsMoveTargetRequest
{
    enum EFlags : uint8
    {
        // Only (re)start the target: its path and location stay as they are.
        bKeepPath = 0x01,
    };
    static constexpr float Unset = std::numeric_limits<float>::max();

    std::shared_ptr<FOstraRoadsNavigationPath> Path;
    // Moved to the target's place on every step (a formation group); null for none. An object that is not
    // carried (does not implement IOstraRoadsMoveTargetCarriedInterface) counts as none.
    UObject* FormationGroup = nullptr;
    // The pawn whose road following owns the target.
    AActor* Agent = nullptr;
    // -1 asks for a new target; another value re-requests that one.
    int32 MoveTargetId = -1;
    uint8 Flags = 0;
    // Zero: start at the path (AheadDistance along it).
    FVector Location;
    // The path point to start from; -1 means 0.
    int32 StartIndex = -1;
    // 0 or 1; 255 lets the service choose.
    uint8 LaneSide = 255;
    // Unset lets the service choose.
    float SideOffset = Unset;
    // Desired speed (world units per second); Unset lets the service choose.
    float Speed = Unset;
};

struct FOstraRoadsMoveTarget
{
    std::shared_ptr<FOstraRoadsNavigationPath> Path;
    TWeakObjectPtr<AActor> Agent;
    int32 Id = -1;
    // Right of way: the lower value moves on. Collision control may swap it with another target's.
    int32 Priority = 0;
    float Radius = 0.0f;
    float SeparationDeviance = 0.0f;
    // Speeds in world units per second.
    float DesiredSpeed = 0.0f;
    float CurrentSpeed = 0.0f;
    // While the target holds a crossing ticket.
    float FastSpeed = 0.0f;
    // Place across the lane, -1 to 1 of the free half width (or the caller's own offset with bExplicitSideOffset).
    float SideOffset = 0.0f;
    float SideOffsetGoal = 0.0f;
    float SideOffsetTimeLeft = 0.0f;
    float SideOffsetPeriod = 0.0f;
    float LaneChangeTimeLeft = 0.0f;
    float LaneChangePeriod = 0.0f;
    // Written by the follower every tick: its speed and the size of its steering acceleration.
    float FollowerSpeed = 0.0f;
    float FollowerAcceleration = 0.0f;
    // The speed of the last advance.
    float EffectiveSpeed = 0.0f;
    EOstraRoadsMoveTargetState State = EOstraRoadsMoveTargetState::Idle;
    bool bSideWander = true;
    bool bSpeedControl = true;
    bool bLaneChanges = true;
    uint8 LaneSide = 0;
    bool bExplicitLaneSide = false;
    bool bExplicitSideOffset = false;

    // Where the target is on its path; copied whole before an advance and put back when the advance fails.
    struct FMovement
    {
        // Location with the side offset applied.
        FVector TargetLocation;
        // What the follower steers to.
        FVector SmoothedLocation;
        // On the lane polyline.
        FVector Location;
        FVector Direction;
        // The current sub-segment of the piece's polyline.
        FVector PieceStart;
        FVector PieceEnd;
        float LaneWidth = 0.0f;
        // Path points at the start and end of the current piece; -1 fresh (NextIndex also at the end).
        int32 StartIndex = -1;
        int32 NextIndex = -1;
        // The current sub-segment of the piece's polyline; 255 fresh or none.
        uint8 PolylineIndex = 255;
        uint8 NextPolylineIndex = 255;
    };
    FMovement Movement;

    // Crossings whose ticket the target holds.
    TInlineArray<int32, 2> HeldCrossings;
    // Targets within separation range, and those that blocked it, at the last collision check.
    TInlineArray<int32, 4> CloseTargets;
    TInlineArray<int32, 4> BlockingTargets;
    // The carried formation group; its owner keeps it.
    TWeakObjectPtr<UObject> FormationGroup;
};
