#pragma once
// Records of the AI controller's moves: the request, its id, what asking for it answered, how it finished, and the
// priorities of the controller's focus.
#include "Core/Math.h"
#include "Navigation/NavigationQueryFilter.h"
#include "Object/ObjectMacros.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

#include <limits>

class AActor;

// A location that stands for "none" (a focus or goal not set).
inline constexpr FVector AIInvalidLocation{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
inline bool IsValidAILocation(const FVector& Location)
{
    const double Max = std::numeric_limits<double>::max();
    return std::abs(Location.X) < Max && std::abs(Location.Y) < Max && std::abs(Location.Z) < Max;
}

// A move's id: ids rise from 1 for the process; 0 is none.
struct FAIRequestID
{
    static constexpr uint32 InvalidRequestID = 0;
    constexpr FAIRequestID() = default;
    constexpr explicit FAIRequestID(uint32 InID) : ID(InID) {}
    bool IsValid() const { return ID != InvalidRequestID; }
    uint32 GetID() const { return ID; }
    bool operator==(const FAIRequestID& Other) const { return ID == Other.ID; }
    bool operator!=(const FAIRequestID& Other) const { return ID != Other.ID; }

private:
    uint32 ID = InvalidRequestID;
};

QS_ENUM(EPathFollowingStatus, uint8, Idle, Waiting, Paused, Moving)
QS_ENUM(EPathFollowingRequestResult, uint8, Failed, AlreadyAtGoal, RequestSuccessful)
// How a move finished: Aborted for a stop, a new request or the owner's end; Invalid for a path that could not be
// followed (or found again).
QS_ENUM(EPathFollowingResult, uint8, Success, Blocked, OffPath, Aborted, Invalid)

// What asking for a move answered: the code and the move's id (also for a move that finishes at once: it reports its
// finish on the next tick).
struct FPathFollowingRequestResult
{
    FAIRequestID MoveId;
    EPathFollowingRequestResult Code = EPathFollowingRequestResult::Failed;
};

// The detail of a finish, as flags; the result code follows from them.
namespace FPathFollowingResultFlags
{
enum Type : uint16
{
    None = 0,
    Success = 1 << 0,
    Blocked = 1 << 1,
    OffPath = 1 << 2,
    // Someone stopped the move (StopMovement, AbortMove).
    UserAbort = 1 << 3,
    // The controller or its pawn went away.
    OwnerFinished = 1 << 4,
    InvalidPath = 1 << 5,
    MovementStop = 1 << 6,
    // A new move replaced this one.
    NewRequest = 1 << 7,
    AlreadyAtGoal = 1 << 8,
};
}

struct FPathFollowingResult
{
    uint16 Flags = FPathFollowingResultFlags::None;
    EPathFollowingResult Code = EPathFollowingResult::Invalid;

    FPathFollowingResult() = default;
    // The code from the flags: Success, Blocked, OffPath, Aborted for any kind of interruption, Invalid otherwise.
    explicit FPathFollowingResult(uint16 InFlags);
    // The code given, with its flag added to the ones given.
    FPathFollowingResult(EPathFollowingResult InCode, uint16 ExtraFlags);
    bool HasFlag(uint16 Flag) const { return (Flags & Flag) != 0; }
    bool IsSuccess() const { return Code == EPathFollowingResult::Success; }
    bool IsFailure() const { return !IsSuccess(); }
    bool IsInterrupted() const { return Code == EPathFollowingResult::Aborted; }
};

// Who wins the controller's focus: the highest priority that holds an actor or a point.
QS_ENUM(EAIFocusPriority, uint8, Default, Move, Gameplay)

// A move the controller is asked for: a goal actor (followed as it moves) or a goal location, and how to get there.
struct FAIMoveRequest
{
    FAIMoveRequest() = default;
    explicit FAIMoveRequest(AActor* InGoalActor) { SetGoalActor(InGoalActor); }
    explicit FAIMoveRequest(const FVector& InGoalLocation) { SetGoalLocation(InGoalLocation); }

    FAIMoveRequest& SetGoalActor(const AActor* InGoalActor);
    FAIMoveRequest& SetGoalLocation(const FVector& InGoalLocation);
    // cm around the goal that count as there; below 0 takes the path following's default.
    FAIMoveRequest& SetAcceptanceRadius(float Radius)
    {
        AcceptanceRadius = Radius;
        return *this;
    }
    // The reach test adds the agent's and the goal's radius (the move stops where the two would touch).
    FAIMoveRequest& SetStopOnOverlap(bool bStop)
    {
        bReachTestIncludesAgentRadius = bStop;
        bReachTestIncludesGoalRadius = bStop;
        return *this;
    }
    // Each half of the stop on overlap alone.
    FAIMoveRequest& SetReachTestIncludesAgentRadius(bool bInclude)
    {
        bReachTestIncludesAgentRadius = bInclude;
        return *this;
    }
    FAIMoveRequest& SetReachTestIncludesGoalRadius(bool bInclude)
    {
        bReachTestIncludesGoalRadius = bInclude;
        return *this;
    }
    FAIMoveRequest& SetUsePathfinding(bool bPathfinding)
    {
        bUsePathfinding = bPathfinding;
        return *this;
    }
    // A goal location is moved onto the navigation first (a goal off it fails the request).
    FAIMoveRequest& SetProjectGoalLocation(bool bProject)
    {
        bProjectGoalOnNavigation = bProject;
        return *this;
    }
    // The pawn may move sideways: the move turns the controller's focus only towards a goal actor.
    FAIMoveRequest& SetCanStrafe(bool bStrafe)
    {
        bCanStrafe = bStrafe;
        return *this;
    }
    FAIMoveRequest& SetNavigationFilter(TSubclassOf<UNavigationQueryFilter> Filter)
    {
        FilterClass = Filter;
        return *this;
    }
    FAIMoveRequest& SetAllowPartialPath(bool bAllow)
    {
        bAllowPartialPath = bAllow;
        return *this;
    }
    FAIMoveRequest& SetRequireNavigableEndLocation(bool bRequire)
    {
        bRequireNavigableEndLocation = bRequire;
        return *this;
    }
    // The move goes on along the path of the move before it (a search of its own is not wanted).
    FAIMoveRequest& SetStartFromPreviousPath(bool bStart)
    {
        bStartFromPreviousPath = bStart;
        return *this;
    }

    // A goal is set (an actor that still exists, or a location).
    bool IsValid() const;
    bool IsMoveToActorRequest() const { return bMoveToActor; }
    AActor* GetGoalActor() const;
    FVector GetGoalLocation() const { return GoalLocation; }
    // The goal actor's location for an actor request, else the goal location.
    FVector GetDestination() const;
    float GetAcceptanceRadius() const { return AcceptanceRadius; }
    bool IsReachTestIncludingAgentRadius() const { return bReachTestIncludesAgentRadius; }
    bool IsReachTestIncludingGoalRadius() const { return bReachTestIncludesGoalRadius; }
    bool IsUsingPathfinding() const { return bUsePathfinding; }
    bool IsProjectingGoal() const { return bProjectGoalOnNavigation; }
    bool CanStrafe() const { return bCanStrafe; }
    TSubclassOf<UNavigationQueryFilter> GetNavigationFilter() const { return FilterClass; }
    bool IsUsingPartialPaths() const { return bAllowPartialPath; }
    bool IsNavigableEndLocationRequired() const { return bRequireNavigableEndLocation; }
    bool ShouldStartFromPreviousPath() const { return bStartFromPreviousPath; }

private:
    TWeakObjectPtr<AActor> GoalActor;
    FVector GoalLocation = AIInvalidLocation;
    float AcceptanceRadius = -1.0f;
    TSubclassOf<UNavigationQueryFilter> FilterClass;
    bool bMoveToActor = false;
    bool bReachTestIncludesAgentRadius = true;
    bool bReachTestIncludesGoalRadius = true;
    bool bUsePathfinding = true;
    bool bProjectGoalOnNavigation = true;
    bool bCanStrafe = false;
    bool bAllowPartialPath = true;
    bool bRequireNavigableEndLocation = true;
    bool bStartFromPreviousPath = false;
};
