#pragma once
// The road network's doubles, with the road agents that road following drives.
//
// The road network's double: the segments the test lays, by key (graph id high, index low), answered within a radius
// of their nearer end or their middle; counted queries.
#include "AI/AIController.h"
#include "Framework/Character.h"
#include "GraphFollowing/OstraRoadsMoveTargetSubsystemInterface.h"
#include "OstraRoadsAgentInterface.h"
#include "OstraRoadsSubsystemInterface.h"
#include "ServiceDoubles.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class UTestRoads : public UOstraRoadsSubsystemInterface
{
    QS_CLASS(UTestRoads, UOstraRoadsSubsystemInterface)
    QS_SERVICE_DOUBLE()
public:
    bool QueryRoadsInRadius(const FOstraRoadsAreaQuery& Query, std::vector<int64>& OutSegments) const override;
    bool GetRoadSegmentInfo(uint32 GraphId, uint32 SegmentIndex, FOstraRoadsSegmentInfo& Out) const override;
    // The test's graph data while bHasGraphData (none by default); no configuration.
    const FOstraRoadsGraphData* GetGraphData() const override { return bHasGraphData ? GraphData.get() : nullptr; }
    UOstraRoadsConfig* GetConfig() override { return nullptr; }
    // No way points, lanes or paths.
    bool GetRoadWayPointsLocations(int32, std::vector<FOstraRoadsQueryResult>&, const FTransform*, const FVector*) const override { return false; }
    bool GetRandomRoadWayPointLocation(FVector&, FRotator&, const FTransform*, const FVector*) const override { return false; }
    bool GetRandomRoadLocation(FVector&, FRotator&, const FTransform*, const FVector*) const override { return false; }
    bool GetRandomRoadLocation1(int32, const FTransform&, const FVector&, std::vector<FOstraRoadsQueryResult>&) const override { return false; }
    bool GetRandomRoadLocation2(int32, float, const FTransform&, const FVector&, std::vector<FOstraRoadsQueryResult>&) const override { return false; }
    bool GetRandomRoadLocation3(int32, float, const FTransform&, const FVector&, const std::vector<FTransform>&, const std::vector<FVector>&,
                                std::vector<FOstraRoadsQueryResult>&) const override
    {
        return false;
    }
    // Appends RandomLocations (none by default) and records the query.
    bool GetRandomRoadLocation4(const FOstraRoadsAreaQuery& Query, std::vector<FOstraRoadsQueryResult>& Out) const override;
    bool GetRoadSegments(float, const FTransform&, const FVector&, const std::vector<FTransform>&, const std::vector<FVector>&,
                         std::vector<FOstraRoadsQueryResult>&) const override
    {
        return false;
    }
    // With bRoadPaths: the nearest point is the location lifted by RoadLift, and a path is a road path of its two
    // ends (recorded in GeneratedPaths). Without: zero and false, and no path.
    bool FindNearestPointOnSegments(const FVector& Location, FVector& OutLocation) const override;
    bool GeneratePath(const UObject*, const FVector& Start, const FVector& End, std::shared_ptr<FNavigationPath>& OutPath) override;
    static int64 MakeKey(uint32 GraphId, uint32 SegmentIndex) { return int64((uint64(GraphId) << 32) | SegmentIndex); }

    std::map<int64, FOstraRoadsSegmentInfo> Segments;
    std::vector<FOstraRoadsQueryResult> RandomLocations;
    // What the random-location queries asked: the boxes, their extents and the count.
    struct FRandomQuery
    {
        std::vector<FTransform> Boxes;
        std::vector<FVector> BoxExtents;
        int32 Count = 0;
        bool bHasCenter = false;
    };
    mutable std::vector<FRandomQuery> RandomQueries;
    bool bAnswers = true;
    mutable int32 Queries = 0;
    bool bHasGraphData = false;
    std::shared_ptr<FOstraRoadsGraphData> GraphData;
    bool bRoadPaths = false;
    FVector RoadLift;
    std::vector<std::pair<FVector, FVector>> GeneratedPaths;
};

// The move-target service's double: records every call, keeps the targets it hands out (identifiers from 1, by
// request order) and never moves them; tests place and change the records themselves.
class UTestMoveTargets : public UOstraRoadsMoveTargetSubsystemInterface
{
    QS_CLASS(UTestMoveTargets, UOstraRoadsMoveTargetSubsystemInterface)
    QS_SERVICE_DOUBLE()
public:
    // A new target at the request's path start (Moving), or the re-requested one moved there; -1 when bRefuse or
    // Refuses answers true for the request.
    int32 RequestMoveTarget(const FOstraRoadsMoveTargetRequest& Request) override;
    FDelegateHandle RegisterDelegate(int32 MoveTargetId, FOstraRoadsMoveTargetDelegate::FDelegate Delegate) override;
    void UnregisterMoveTargetDelegate(int32 MoveTargetId, FDelegateHandle Handle) override;
    void DestroyMoveTarget(int32 MoveTargetId) override;
    const FOstraRoadsMoveTarget* GetMoveTarget(int32 MoveTargetId) const override;
    FOstraRoadsMoveTarget* GetMoveTargetMutable(int32 MoveTargetId) override;
    void PauseMoveTarget(int32 MoveTargetId) override;
    void ResumeMoveTarget(int32 MoveTargetId) override;
    int32 GetMoveTargetCurrentStartIndex(int32 MoveTargetId) const override;

    std::map<int32, FOstraRoadsMoveTarget> Targets;
    std::map<int32, FOstraRoadsMoveTargetDelegate> Delegates;
    std::vector<FOstraRoadsMoveTargetRequest> Requests;
    // "Request 1", "Pause 1", "Resume 1", "Destroy 1", in order.
    std::vector<FString> Calls;
    bool bRefuse = false;
    std::function<bool(const FOstraRoadsMoveTargetRequest&)> Refuses;
    int32 NextId = 1;
};

// An AI controller that follows roads as its pawn says (the game's controllers forward to their pawn): its path
// following is the road-following component, and it records what road following tells it.
class ATestRoadsAIController : public AAIController, public IOstraRoadsAgentInterface
{
    QS_CLASS(ATestRoadsAIController, AAIController)
public:
    // The pawn's answer; false without a pawn that implements the interface.
    bool CanFollowRoads() const override;
    UOstraRoadsFollowingComponent* GetRoadsFollowingComponent() const override;
    void OnRoadsFollowingChanged(bool bActive) override { Heard.push_back(bActive ? "following changed 1" : "following changed 0"); }
    void OnRoadsPathFinished(uint8 ResultCode) override { Heard.push_back("path finished " + std::to_string(ResultCode)); }

    std::vector<FString> Heard;
};

// A character that is a road agent: it can follow roads unless told otherwise and counts its avoidance changes.
class ATestRoadsCharacter : public ACharacter, public IOstraRoadsAgentInterface
{
    QS_CLASS(ATestRoadsCharacter, ACharacter)
public:
    bool CanFollowRoads() const override { return bCanFollowRoads; }
    bool ShouldIgnoreAgents() const override { return bIgnoreAgents; }
    bool WantsNavLinkHandling() const override { return bWantsNavLinkHandling; }
    void OnAvoidanceStarted() override { ++AvoidanceStarts; }
    void OnAvoidanceStopped() override { ++AvoidanceStops; }

    // The road-use votes, in order.
    void SetUseRoadsMode(EOstraRoadsUseMode Mode, EOstraRoadsUseRoadsChannel Channel) override { RoadsModes.emplace_back(Mode, Channel); }
    std::vector<std::pair<EOstraRoadsUseMode, EOstraRoadsUseRoadsChannel>> RoadsModes;
    bool bCanFollowRoads = true;
    bool bIgnoreAgents = false;
    bool bWantsNavLinkHandling = false;
    int32 AvoidanceStarts = 0;
    int32 AvoidanceStops = 0;
};
