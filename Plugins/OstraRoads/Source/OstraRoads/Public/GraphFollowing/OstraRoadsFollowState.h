#pragma once
// The snapshot of a road follower that its steering task reads, and the result the task writes. The state is a
// value copied into the task: the worker reads nothing else but the road graph, under the graph lock.
#include "Core/InlineArray.h"
#include "Core/Math.h"
#include "Navigation/NavigationPath.h"
#include "OstraRoadsConfig.h"
#include "OstraRoadsNavigationPath.h"

#include <memory>
#include <vector>

struct FOstraRoadsGraphData;
struct FOstraRoadsGraphLock;

struct FOstraRoadsSteeringNeighbour
{
    FVector Location;
    FVector Velocity;
    float Radius = 0.0f;
    // A standing obstacle of the roads service (its velocity zero).
    bool bStanding = false;
};

namespace EOstraRoadsFollowStateFlags
{
enum Type : uint8
{
    NavPathSegmentsEnabled = 0x01,
    PathMixesNavMeshAndRoad = 0x02,
    SegmentOffRoad = 0x04,
    OnLastSegment = 0x08,
    SteerAlongLane = 0x10,
    HasMoveTarget = 0x20,
};
}

struct FOstraRoadsFollowState
{
    int32 RequestNumber = 0;
    int32 Serial = 0;
    int32 SegmentIndex = -1;
    // The current segment of the path: its start and end point indices.
    int32 StartIndex = -1;
    int32 EndIndex = -1;
    FOstraRoadsMovementConfig Movement;
    std::shared_ptr<FOstraRoadsGraphLock> GraphLock;
    std::vector<FNavPathPoint> PathPoints;
    std::vector<FOstraRoadsPointInfo> RoadPointInfos;
    FVector AgentLocation;
    FVector DestinationLocation;
    // The path follower's own destination, read when the snapshot was taken.
    FVector CurrentDestination;
    FVector Forward;
    FVector MoveTargetLocation;
    FVector MoveDirection;
    FVector Velocity;
    TInlineArray<FOstraRoadsSteeringNeighbour, 16> Neighbours;
    float DesiredSpeed = 0.0f;
    float DistanceToPathEnd = 0.0f;
    // The move target's speeds; 0 without a move target.
    float TargetCurrentSpeed = 0.0f;
    float TargetDesiredSpeed = 0.0f;
    float PersonalSpaceRadius = 0.0f;
    float FrameDeltaTime = 0.0f;
    uint8 Flags = 0; // EOstraRoadsFollowStateFlags

    bool HasFlag(EOstraRoadsFollowStateFlags::Type Flag) const { return (Flags & Flag) != 0; }

    // The lane piece, from the current one to the path's end, that passes horizontally nearest to the agent:
    // OutLocation is the agent projected onto the current piece, OutProjected onto the nearest one, with its start
    // index. True when that is not the current piece, or when the agent stands within 35 of the current
    // destination on an off-road stretch of a path on which mesh segments count (then the next piece). False, with
    // nothing found, when the current piece cannot be projected onto.
    bool FindNearestLanePiece(const FOstraRoadsGraphData& Data, FVector& OutLocation, FVector& OutProjected, int32& OutStartIndex) const;
};

// What the steering task found for one state. Vectors are world units; the acceleration in units per second
// squared.
struct FOstraRoadsFollowResult
{
    int32 RequestNumber = 0;
    int32 Serial = 0;
    int32 SegmentIndex = -1;
    // The road graph was there and the result is complete.
    bool bValid = false;
    FVector CurrentLanePoint;
    FVector NearestLanePoint;
    // AheadDistance (LookAtAheadDistance) ahead on the lane, or the destination when the lane gives none.
    FVector AheadTarget;
    FVector LookAtTarget;
    FVector SteeringAcceleration;
    FVector SeparationForce;
    FVector AvoidanceForce;
    int32 NearestSegmentIndex = -1;
    bool bHasRoadData = false;
    bool bSegmentChange = false;
};

namespace OstraRoads
{
// 1 for a direction straight ahead of Forward, 0.5 sideways, 0.25 straight back (an ellipse, narrower behind).
float DirectionalSpeedScale(const FVector& Forward, const FVector& Direction);
// When, within [0, Horizon] seconds, two discs at relative position P and relative velocity Q come closest (or
// first touch at Radius).
float TimeToClosestApproach(const FVector& P, const FVector& Q, float Radius, float Horizon);
// The steering task's work: the lane points and ahead points of the state's agent, and the acceleration towards
// its aim point clear of its neighbours. Holds the state's graph lock shared while it reads the graph; invalid
// (only the request's numbers set) without a graph.
FOstraRoadsFollowResult ComputeSteering(const FOstraRoadsFollowState& State);
} // namespace OstraRoads

