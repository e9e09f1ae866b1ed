#pragma once
// The world's move targets. Each frame, while the roads configuration's bUseMoveTargets is on, every target in
// identifier order runs its lane manners (side wander, speed control behind targets ahead, lane changes), then
// advances along its path's lane pieces when it is Moving or WaitingForOthers, then eases its smoothed location.
//
//   request --> Moving <--> WaitingForOthers   (collision control: a target it runs into has right of way)
//                 |  ^
//                 |  +----- WaitingForTicket   (crossing control: a crossing of three or more roads is busy)
//                 v
//               Done (its path's end; told once)        Paused <--> any state (by the follower)
//
// Crossing tickets: a crossing of three roads admits two targets at once, of four or more MaxTickets. Destroying a
// target gives its tickets back. Game thread only; no locks.
#include "Core/InlineArray.h"
#include "GraphFollowing/OstraRoadsMoveTargetSubsystemInterface.h"
#include "Object/WeakObjectPtr.h"

#include <map>
#include <vector>

class UOstraRoadsAgentSubsystem;
class UOstraRoadsConfig;
class UOstraRoadsSubsystemImpl;
struct FOstraRoadsGraphData;
struct FOstraRoadsLanePiece;

class UOstraRoadsMoveTargetSubsystem : public UOstraRoadsMoveTargetSubsystemInterface
{
    QS_CLASS(UOstraRoadsMoveTargetSubsystem, UOstraRoadsMoveTargetSubsystemInterface)
public:
    UOstraRoadsMoveTargetSubsystem() = default;
    UOstraRoadsMoveTargetSubsystem(const UOstraRoadsMoveTargetSubsystem&) = delete;
    UOstraRoadsMoveTargetSubsystem& operator=(const UOstraRoadsMoveTargetSubsystem&) = delete;

    int32 RequestMoveTarget(const FOstraRoadsMoveTargetRequest& Request) override;
    FDelegateHandle RegisterDelegate(int32 MoveTargetId, FOstraRoadsMoveTargetDelegate::FDelegate Delegate) override;
    void UnregisterMoveTargetDelegate(int32 MoveTargetId, FDelegateHandle Handle) override;
    void DestroyMoveTarget(int32 MoveTargetId) override;
    const FOstraRoadsMoveTarget* GetMoveTarget(int32 MoveTargetId) const override;
    FOstraRoadsMoveTarget* GetMoveTargetMutable(int32 MoveTargetId) override;
    void PauseMoveTarget(int32 MoveTargetId) override;
    void ResumeMoveTarget(int32 MoveTargetId) override;
    int32 GetMoveTargetCurrentStartIndex(int32 MoveTargetId) const override;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Tick(float DeltaTime) override;

    // The identifiers holding a ticket of each crossing that ever handed one out (an entry may be empty).
    const std::map<int32, TInlineArray<int32, 4>>& GetTickets() const { return Tickets; }

    TWeakObjectPtr<UOstraRoadsSubsystemImpl> RoadsSubsystem;
    TWeakObjectPtr<UOstraRoadsAgentSubsystem> AgentSubsystem;
    TWeakObjectPtr<UOstraRoadsConfig> Config;

private:
    using FNeighbours = TInlineArray<int32, 16>;

    const FOstraRoadsGraphData* GetGraphData() const;
    void UpdateTarget(FOstraRoadsMoveTarget& Target, float DeltaTime);
    void GatherNeighbours(const FOstraRoadsMoveTarget& Target, FNeighbours& Out) const;
    bool Advance(FOstraRoadsMoveTarget& Target, float DeltaTime);
    void Arrive(FOstraRoadsMoveTarget& Target, const FOstraRoadsLanePiece& Piece, int32 PolylineIndex, int32 EndIndex, float DeltaTime);
    bool PassesCrossingCheck(FOstraRoadsMoveTarget& Target, const FOstraRoadsLanePiece& Piece);
    bool PassesCollisionCheck(FOstraRoadsMoveTarget& Target);
    bool IsWithinRangeOfEnd(const FOstraRoadsMoveTarget& Target, const FOstraRoadsLanePiece& Piece, bool bEnd) const;
    bool AcquireTicket(FOstraRoadsMoveTarget& Target, int32 Crossing);
    void ReleaseTicket(FOstraRoadsMoveTarget& Target, int32 Crossing);

    std::map<int32, FOstraRoadsMoveTarget> MoveTargets;
    std::map<int32, TInlineArray<int32, 4>> Tickets;
    std::map<int32, FOstraRoadsMoveTargetDelegate> Delegates;
    int32 IdCounter = 0;
    std::vector<int32> FreeIds;
};
