/*
 * Checks the steering computed for a road follower, first by direct calls and then through the
 * steering state that runs it on worker tasks. The first group fills a follow state through the
 * fixture, calls ComputeSteering and compares speeds, forces and targets with worked values. The
 * second group goes through Launch, FTasks::WaitUntilIdle and Consume, where a result counts only
 * while its serial, segment and graph still fit. The follow state shares the fixture's graph lock,
 * so a test can withdraw the graph by editing the lock's list.
 */
#include "RoadsTestGraphs.h"

#include "GraphFollowing/OstraRoadsFollowState.h"
#include "GraphFollowing/OstraRoadsSteeringState.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsSubsystemImpl.h"

#include <gmock/gmock.h>
#include <cmath>

namespace
{
using EStateFlags = EOstraRoadsFollowStateFlags::Type;

// A follower at the origin heading along +X on a straight road, with its graph published; the speed it wants
// shows unscaled as the acceleration (a reaction time of 1 from rest, no acceleration limit, no end-of-path
// damping).
struct FSteeringFixture
{
    // The lock's list holds a plain pointer to this member, so the fixture must outlive the tasks
    // that read it, and a copied fixture would still refer to the first one's data.
    FOstraRoadsGraphData Data = StraightRoad(2000.0, 2);
    std::shared_ptr<FOstraRoadsGraphLock> Lock = std::make_shared<FOstraRoadsGraphLock>();
    FOstraRoadsFollowState State;

    FSteeringFixture()
    {
        Lock->GraphDataList.push_back({nullptr, 1, &Data});
        State.GraphLock = Lock;
        State.RequestNumber = 7;
        State.Serial = 3;
        State.SegmentIndex = 0;
        State.StartIndex = 0;
        State.EndIndex = 1;
        const uint8 Projected = EOstraRoadsPointFlags::VirtualNode | EOstraRoadsPointFlags::InLanes;
        State.PathPoints = {FNavPathPoint(FVector(50, -50, 0), NavNodeRef(OstraRoads::IndexNone)),
                            FNavPathPoint(FVector(1500, -50, 0), NavNodeRef(OstraRoads::IndexNone))};
        State.RoadPointInfos = {{0, Projected}, {0, Projected}};
        FOstraRoadsMovementParams& M = State.Movement.MovementParams;
        M.MovingSteeringParams_ReactionTime = 1.0f;
        // Far above the accelerations expected below, so the sum of speed and forces shows uncut;
        // the test of the limit sets its own 50.
        M.MovementParams_MaxAcceleration = 1e9f;
        M.MovingAvoidanceParams_EndOfPathAvoidanceScale = 1.0f;
        State.Forward = FVector(1, 0, 0);
        State.MoveDirection = FVector(1, 0, 0);
        State.DesiredSpeed = 60.0f;
        State.PersonalSpaceRadius = 20.0f;
        State.FrameDeltaTime = 0.0f;
        State.DistanceToPathEnd = 1500.0f;
    }
    FOstraRoadsFollowResult Run() const { return OstraRoads::ComputeSteering(State); }
};

TEST(RoadSteering, TheDirectionalSpeedScaleIsAnEllipseNarrowerBehind)
{
    // The heading is +X in all cases: full speed ahead, half to either side and a quarter straight
    // behind, so a speed of 60 becomes 60, 30 or 15. A zero direction has no angle and must give
    // 0.
    const struct
    {
        FVector Direction;
        float Scale;
    } Cases[] = {{FVector(1, 0, 0), 1.0f}, {FVector(0, 1, 0), 0.5f}, {FVector(0, -1, 0), 0.5f}, {FVector(-1, 0, 0), 0.25f}, {FVector(), 0.0f}};
    for (const auto& Case : Cases)
        EXPECT_FLOAT_EQ(OstraRoads::DirectionalSpeedScale(FVector(1, 0, 0), Case.Direction), Case.Scale) << Case.Direction.Y;
}

TEST(RoadSteering, TheTimeToClosestApproachIsTheFirstTouchWithinTheHorizon)
{
    // The other agent is 100 away and touches at a distance of 20, so closing at 10 takes (100 -
    // 20) / 10 = 8. A horizon of 5 cuts that to 5. Moving apart gives 0, and so does no relative
    // movement, where the quotient would have no value.
    const struct
    {
        FVector Q;
        float Horizon;
        float Time;
    } Cases[] = {{FVector(10, 0, 0), 100.0f, 8.0f}, {FVector(10, 0, 0), 5.0f, 5.0f}, {FVector(-10, 0, 0), 100.0f, 0.0f}, {FVector(), 100.0f, 0.0f}};
    for (const auto& Case : Cases)
        EXPECT_FLOAT_EQ(OstraRoads::TimeToClosestApproach(FVector(-100, 0, 0), Case.Q, 20.0f, Case.Horizon), Case.Time) << Case.Q.X << " " << Case.Horizon;
}

TEST(RoadSteering, TheSpeedFollowsTheAimPointTheMoveTargetAndThePathsEnd)
{
    // Offsets along the heading count in lengths equal to the desired speed: at 60, a target 120
    // ahead is two lengths and one at -30 is half a length the other way. Without a speed the
    // length is 1, so offsets of 0.5 and 2 give 60 and 120.
    const struct
    {
        const char* Name;
        float DesiredSpeed;
        FVector MoveTarget;
        bool bAlongLane; // aim at the move target, else at the destination 1000 ahead
        FVector Forward;
        uint8 Flags;
        // The move target scales the speed by its current over its desired speed: 50 / 100 gives
        // 30, while 300 / 100 is held at 2 and gives 120. Rows without HasMoveTarget leave both at
        // 0, and the ratio plays no part.
        float TargetSpeed, TargetDesired, DistanceToEnd;
        // The last two rows share a path distance of 0, so their speeds differ through this point
        // alone: 30 away gives 60 * sqrt(0.5), about 42.4, and 0 away gives a full stop.
        FVector Destination;
        double Speed;
    } Cases[] = {
        {"no speed of its own at the aim point", 0.0f, FVector(-5, 0, 0), false, FVector(1, 0, 0), 0, 0, 0, 1500, FVector(1000, 0, 0), 0.0},
        {"without a speed, half a length behind", 0.0f, FVector(0.5, 0, 0), true, FVector(1, 0, 0), 0, 0, 0, 1500, FVector(1000, 0, 0), 60.0},
        {"without a speed, two lengths behind", 0.0f, FVector(2, 0, 0), true, FVector(1, 0, 0), 0, 0, 0, 1500, FVector(1000, 0, 0), 120.0},
        {"on the aim point keeps the base speed", 60.0f, FVector(0, 0, 0), false, FVector(1, 0, 0), 0, 0, 0, 1500, FVector(1000, 0, 0), 60.0},
        {"two lengths behind at the top speed", 60.0f, FVector(120, 0, 0), false, FVector(1, 0, 0), 0, 0, 0, 1500, FVector(1000, 0, 0), 120.0},
        {"half a length ahead slows", 60.0f, FVector(-30, 0, 0), false, FVector(1, 0, 0), 0, 0, 0, 1500, FVector(1000, 0, 0), 15.0},
        {"beside the target keeps some speed", 60.0f, FVector(-30, 30, 0), false, FVector(1, 0, 0), 0, 0, 0, 1500, FVector(1000, 0, 0), 30.0},
        {"facing sideways halves it", 60.0f, FVector(0, 0, 0), false, FVector(0, 1, 0), 0, 0, 0, 1500, FVector(1000, 0, 0), 30.0},
        {"a slow move target slows it", 60.0f, FVector(0, 0, 0), false, FVector(1, 0, 0), EStateFlags::HasMoveTarget, 50, 100, 1500, FVector(1000, 0, 0), 30.0},
        {"a fast one at most doubles it", 60.0f, FVector(0, 0, 0), false, FVector(1, 0, 0), EStateFlags::HasMoveTarget, 300, 100, 1500, FVector(1000, 0, 0), 120.0},
        {"near the path's end", 60.0f, FVector(0, 0, 0), false, FVector(1, 0, 0), EStateFlags::OnLastSegment, 0, 0, 0, FVector(30, 0, 0), 60.0 * std::sqrt(0.5)},
        {"at the path's end", 60.0f, FVector(0, 0, 0), false, FVector(1, 0, 0), EStateFlags::OnLastSegment, 0, 0, 0, FVector(0, 0, 0), 0.0},
    };
    for (const auto& Case : Cases)
    {
        FSteeringFixture F;
        F.State.DesiredSpeed = Case.DesiredSpeed;
        F.State.MoveTargetLocation = Case.MoveTarget;
        F.State.Forward = Case.Forward;
        F.State.Flags = uint8(Case.Flags | (Case.bAlongLane ? EStateFlags::SteerAlongLane : 0));
        F.State.TargetCurrentSpeed = Case.TargetSpeed;
        F.State.TargetDesiredSpeed = Case.TargetDesired;
        F.State.DistanceToPathEnd = Case.DistanceToEnd;
        F.State.DestinationLocation = Case.Destination;
        const FOstraRoadsFollowResult Result = F.Run();
        EXPECT_NEAR(Result.SteeringAcceleration.X, Case.Speed, 1e-4) << Case.Name;
        // Y stays 0 even where the move target lies 30 to the side: without SteerAlongLane the aim
        // is the destination on the X axis, and the move target affects the speed, not the
        // direction.
        EXPECT_NEAR(Result.SteeringAcceleration.Y, 0.0, 1e-9) << Case.Name;
    }
}

TEST(RoadSteering, TheVelocityIsMatchedOverTheReactionTimeWithinTheAccelerationLimit)
{
    FSteeringFixture F;
    F.State.DestinationLocation = FVector(1000, 0, 0);
    F.State.Velocity = FVector(20, 10, 40);
    F.State.Movement.MovementParams.MovingSteeringParams_ReactionTime = 0.5f;
    // The wanted velocity is (60, 0, 0), so the differences over 0.5 are 80, -20 and -80; vertical
    // speed is braked as well. That vector is about 115 long, so the limit of 50 set next does cut
    // it.
    EXPECT_TRUE(F.Run().SteeringAcceleration.Equals(FVector((60 - 20) / 0.5, -10 / 0.5, -40 / 0.5), 1e-6));
    F.State.Movement.MovementParams.MovementParams_MaxAcceleration = 50.0f;
    EXPECT_NEAR(F.Run().SteeringAcceleration.Size(), 50.0, 1e-4);
}

TEST(RoadSteering, ANeighbourOnTheAgentsSpotPushesAlongXAndStandingOnesActInFullAtThePathsEnd)
{
    FSteeringFixture F;
    // With no desired speed, path following adds nothing here and the acceleration is just the two
    // forces, 250 + 700 = 950. Agents on one spot have no line between them to push along, so +X
    // takes its place.
    F.State.DesiredSpeed = 0.0f;
    F.State.Neighbours.Add({FVector(0, 0, 0), FVector(), 0.0f, true});
    const FOstraRoadsFollowResult Standing = F.Run();
    EXPECT_EQ(Standing.SeparationForce, FVector(250, 0, 0));
    EXPECT_EQ(Standing.AvoidanceForce, FVector(700, 0, 0));
    EXPECT_EQ(Standing.SteeringAcceleration, FVector(950, 0, 0));

    // An agent standing still counts less; near the path's end the moving agents fade, standing obstacles do not.
    F.State.Neighbours[0].bStanding = false;
    EXPECT_NEAR(F.Run().SeparationForce.X, 250.0 * 0.65, 1e-4);
    F.State.Movement.MovementParams.MovingAvoidanceParams_EndOfPathAvoidanceScale = 0.1f;
    F.State.Flags = EStateFlags::OnLastSegment;
    F.State.DistanceToPathEnd = 0.0f;
    // A speed of 1 along Z is enough to end the standing-still case, so separation is back at 250
    // and the fade gives 0.1 * (250 + 700) = 95. With the 0.65 still applied, separation would be
    // 162.5 and the sum 86.25.
    F.State.Neighbours[0].Velocity = FVector(0, 0, 1);
    EXPECT_NEAR(F.Run().SteeringAcceleration.X, 0.1 * 950.0, 1e-3);
    F.State.Neighbours[0] = {FVector(0, 0, 0), FVector(), 0.0f, true};
    EXPECT_NEAR(F.Run().SteeringAcceleration.X, 950.0, 1e-3);
}

TEST(RoadSteering, HeadOnAgentsBrakeAlongTheirLineAndAStandingObstacleAheadIsPassedOnTheRight)
{
    FSteeringFixture F;
    F.State.DesiredSpeed = 0.0f;
    F.State.Velocity = FVector(100, 0, 0);
    // Both move at 100 towards each other on one line, 200 apart. Avoidance acts straight back
    // with no sideways part, and at this distance separation is still zero.
    F.State.Neighbours.Add({FVector(200, 0, 0), FVector(-100, 0, 0), 20.0f, false});
    const FOstraRoadsFollowResult HeadOn = F.Run();
    EXPECT_LT(HeadOn.AvoidanceForce.X, 0.0);
    EXPECT_DOUBLE_EQ(HeadOn.AvoidanceForce.Y, 0.0);
    EXPECT_EQ(HeadOn.SeparationForce, FVector());

    // Three headings show that the passing side follows the direction of travel and not a fixed
    // world axis.
    for (const FVector& Travel : {FVector(1, 0, 0), FVector(0, 1, 0), FVector(-1, 0, 0)})
    {
        FSteeringFixture G;
        G.State.DesiredSpeed = 0.0f;
        G.State.MoveDirection = Travel;
        G.State.Velocity = Travel * 100.0;
        G.State.Neighbours.Add({Travel * 150.0, FVector(), 20.0f, true});
        const FVector Avoidance = G.Run().AvoidanceForce;
        // For travel along +X this is -Y. The push is a diagonal with equal parts to this side and
        // against the travel, hence the opposite signs in the second check.
        const FVector RightOfTravel = Travel.Cross(FVector::UpVector());
        EXPECT_GT(Avoidance.Dot(RightOfTravel), 0.0) << Travel.X << " " << Travel.Y;
        EXPECT_NEAR(Avoidance.Dot(RightOfTravel), -Avoidance.Dot(Travel), 1e-6) << Travel.X << " " << Travel.Y;
    }
}

TEST(RoadSteering, TheResultCarriesItsRequestAndIsValidOnlyWithAGraph)
{
    FSteeringFixture F;
    F.State.AgentLocation = FVector(100, -40, 0);
    F.State.DestinationLocation = FVector(1500, -50, 0);
    const FOstraRoadsFollowResult Result = F.Run();
    EXPECT_TRUE(Result.bValid);
    EXPECT_TRUE(Result.bHasRoadData);
    EXPECT_EQ(Result.RequestNumber, 7);
    EXPECT_EQ(Result.Serial, 3);
    EXPECT_EQ(Result.SegmentIndex, 0);
    EXPECT_EQ(Result.NearestSegmentIndex, 0);
    EXPECT_FALSE(Result.bSegmentChange);
    // The path's ends keep their own places: the piece runs straight between them.
    EXPECT_EQ(Result.CurrentLanePoint, FVector(100, -50, 0));
    // The agent at (100, -40) projects to X = 100 on the line Y = -50. The ahead target lies 180
    // further along it and the look-at target 600 further.
    EXPECT_EQ(Result.AheadTarget, FVector(280, -50, 0));
    EXPECT_EQ(Result.LookAtTarget, FVector(700, -50, 0));

    // 100 + 5000 runs past the path's end at 1500, so the look-at target stops at the destination.
    F.State.Movement.LookAtAheadDistance = 5000.0f;
    EXPECT_EQ(F.Run().LookAtTarget, F.State.DestinationLocation);

    // The follow state shares this lock, so clearing the list takes its graph away. The result is
    // then invalid but still carries its serial; a null lock gives an invalid result too.
    F.Lock->GraphDataList.clear();
    const FOstraRoadsFollowResult Empty = F.Run();
    EXPECT_FALSE(Empty.bValid);
    EXPECT_EQ(Empty.Serial, 3);
    EXPECT_EQ(Empty.SteeringAcceleration, FVector());
    F.State.GraphLock.reset();
    EXPECT_FALSE(F.Run().bValid);
}
TEST(RoadSteeringTasks, AResultIsTakenOnTheNextStepOnlyForTheCurrentSerialAndSegment)
{
    FSteeringFixture F;
    F.State.DestinationLocation = FVector(1000, 0, 0);
    FOstraRoadsSteeringState Steering;
    // Launch puts the steering state's own numbers on the request: the fixture's 7 and 3 come back
    // below as 1 and 1.
    Steering.Launch(F.State);
    EXPECT_TRUE(Steering.bStepPending);
    const FTaskHandle First = Steering.CurrentTask;
    Steering.Launch(F.State);
    EXPECT_EQ(Steering.CurrentTask, First) << "one task in flight at most";
    FTasks::WaitUntilIdle(); // the next tick, when the worker is done
    ASSERT_TRUE(Steering.Consume(true, 0));
    EXPECT_FALSE(Steering.bStepPending);
    EXPECT_EQ(Steering.Result.RequestNumber, 1);
    EXPECT_EQ(Steering.Result.Serial, 1);
    EXPECT_EQ(Steering.RequestCounter, 2);
    const FVector Accepted = Steering.Result.SteeringAcceleration;
    EXPECT_NEAR(Accepted.X, 60.0, 1e-9);

    // Dropped: computed for segment 0 while the follower is on segment 1, or after its path ended, or without
    // a graph; the last accepted result stays.
    F.State.DestinationLocation = FVector(-1000, 0, 0);
    // The destination now lies behind, so a result taken by mistake would no longer match the 60
    // along +X accepted above. Each row breaks one condition and leaves the other two as an
    // accepted step has them.
    const struct
    {
        bool bHasPath;
        int32 Segment;
        bool bGraph;
    } Stale[] = {{true, 1, true}, {false, 0, true}, {true, 0, false}};
    for (const auto& Case : Stale)
    {
        F.State.GraphLock = Case.bGraph ? F.Lock : nullptr;
        Steering.Launch(F.State);
        FTasks::WaitUntilIdle();
        EXPECT_FALSE(Steering.Consume(Case.bHasPath, Case.Segment)) << Case.Segment << Case.bHasPath << Case.bGraph;
        // Dropping a result must also end the pending step, or the next round's Launch would start
        // no task.
        EXPECT_FALSE(Steering.bStepPending);
        EXPECT_EQ(Steering.Result.SteeringAcceleration, Accepted);
    }
    EXPECT_FALSE(Steering.Consume(true, 0)) << "nothing pending";
}

TEST(RoadSteeringTasks, ACancelledTaskStillCompletesIntoABlockNobodyReads)
{
    FSteeringFixture F;
    FOstraRoadsSteeringState Steering;
    Steering.Launch(F.State);
    // This second reference keeps the block alive once Cancel lets go of it, so what the task
    // writes later can still be checked.
    const std::shared_ptr<FOstraRoadsSteeringResultBlock> Cancelled = Steering.Block;
    Steering.Cancel();
    // The cancelled result keeps serial 1 and can no longer match. Request numbers run on across a
    // cancel, so the next accepted result has serial 2 and request 2.
    EXPECT_EQ(Steering.Serial, 2);
    EXPECT_FALSE(Steering.bStepPending);
    EXPECT_EQ(Steering.Block, nullptr);
    EXPECT_FALSE(Steering.Consume(true, 0));
    FTasks::WaitUntilIdle();
    EXPECT_EQ(Cancelled->bReady.load(), 1);
    EXPECT_EQ(Cancelled->Result.Serial, 1);

    Steering.Launch(F.State);
    FTasks::WaitUntilIdle();
    EXPECT_TRUE(Steering.Consume(true, 0));
    EXPECT_EQ(Steering.Result.Serial, 2);
    EXPECT_EQ(Steering.Result.RequestNumber, 2);

    // End of play lets go of a running task without waiting; the task keeps its own block.
    Steering.Launch(F.State);
    Steering.ReleaseTasks();
    EXPECT_FALSE(Steering.CurrentTask.IsValid());
    EXPECT_EQ(Steering.OlderTasks.Num(), 0);
    // ReleaseTasks does not wait, and the task may still read the graph data inside F, so it has
    // to finish before F goes out of scope.
    FTasks::WaitUntilIdle();
}

TEST(RoadSteeringTasks, TheAgentQueryIsStaggeredAndRunsNearerTogetherWhenThePlayerOrAgentsAreClose)
{
    FOstraRoadsSteeringState Steering;
    EXPECT_FALSE(Steering.IsAgentQueryDue(10.0, 0.5f));
    // The first call sets the time: a stagger of 0.5 adds 0.15, half of the 0.3 that later leads
    // from 10.15 to 10.45. That step counts from the due time and not from the call at 10.2, so a
    // late frame does not shift the rhythm.
    EXPECT_NEAR(Steering.NextQueryTime, 10.15, 1e-6);
    EXPECT_FALSE(Steering.IsAgentQueryDue(10.1, 0.5f));
    ASSERT_TRUE(Steering.IsAgentQueryDue(10.2, 0.5f));
    Steering.ScheduleNextAgentQuery(10.2, false);
    EXPECT_NEAR(Steering.NextQueryTime, 10.45, 1e-6);
    // A long frame skips the missed queries.
    ASSERT_TRUE(Steering.IsAgentQueryDue(10.9, 0.5f));
    Steering.ScheduleNextAgentQuery(10.9, true);
    // With agents close the next query comes at 10.95; steps of 0.3 from 10.45 would have reached
    // 11.05.
    EXPECT_NEAR(Steering.NextQueryTime, 10.95, 1e-6);

    FOstraRoadsSteeringState First;
    EXPECT_TRUE(First.IsAgentQueryDue(3.0, 0.0f)) << "a pawn of stagger 0 queries at once";
}

TEST(RoadSteeringTasks, TheAvoidingStateKeepsBetweenItsThresholds)
{
    bool bAvoiding = false;
    std::vector<int32> Changes;
    // Avoiding starts at 35 and ends at 5, both inclusive, and in between the old state holds, so
    // a force wavering around 20 switches nothing. The return is 1 on starting, -1 on ending and 0
    // without a change.
    for (double Force : {0.0, 20.0, 35.0, 20.0, 6.0, 5.0, 20.0, 34.9, 40.0, 40.0})
        Changes.push_back(OstraRoads::UpdateAvoidingState(bAvoiding, Force, 35.0f, 5.0f));
    EXPECT_THAT(Changes, testing::ElementsAre(0, 0, 1, 0, 0, -1, 0, 0, 1, 0));
    EXPECT_TRUE(bAvoiding);
}

TEST(RoadSteeringTasks, ManyFollowersSteerOnWorkersWhileGraphsComeAndGoAndPathsChange)
{
    FSteeringFixture F;
    const FOstraRoadsGraphData Other = StraightRoad(3000.0, 1);
    constexpr int32 Followers = 24;
    std::vector<std::unique_ptr<FOstraRoadsSteeringState>> Steerings;
    for (int32 I = 0; I < Followers; ++I)
        Steerings.push_back(std::make_unique<FOstraRoadsSteeringState>());
    int32 Accepted = 0;
    for (int32 Frame = 0; Frame < 60; ++Frame)
    {
        for (int32 I = 0; I < Followers; ++I)
        {
            FOstraRoadsSteeringState& Steering = *Steerings[size_t(I)];
            // Takes the last frame's result before Cancel can throw it away; Cancel then moves the
            // serial on for the Launch below.
            Accepted += Steering.Consume(true, 0) ? 1 : 0;
            if ((Frame + I) % 7 == 0)
                Steering.Cancel();
            FOstraRoadsFollowState State = F.State;
            State.AgentLocation = FVector(10.0 * Frame, 5.0 * I, 0);
            State.DestinationLocation = FVector(1500, -50, 0);
            // A third of the followers, a different set from frame to frame, get a path ending
            // between 400 and 459 instead of at 1500.
            if ((Frame + I) % 3 == 0)
                State.PathPoints.back().Location.X = 400.0 + Frame;
            State.Neighbours.Add({FVector(10.0 * Frame + 40.0, 5.0 * I, 0), FVector(-50, 0, 0), 20.0f, false});
            Steering.Launch(State);
        }
        // Graphs register and unregister between frames, under the lock the workers read it with.
        F.Lock->Lock.WriteLock();
        // Tasks launched above may be reading this list right now. The frames cycle through the
        // fixture's graph, Other, the fixture's graph again and an empty list.
        F.Lock->GraphDataList.clear();
        if (Frame % 4 != 3)
            F.Lock->GraphDataList.push_back({nullptr, uint32(Frame % 2 + 1), Frame % 2 ? &Other : &F.Data});
        F.Lock->Lock.WriteUnlock();
        // The frame ends when its tasks have run, as in a run that must repeat itself.
        FTasks::WaitUntilIdle();
    }
    for (auto& Steering : Steerings)
        Steering->ReleaseTasks();
    FTasks::WaitUntilIdle();
    // Frame 0 has nothing to take, so a follower can accept at most 59 results. The bound asks for
    // an average above 20, as tasks that meet an empty list are dropped.
    EXPECT_GT(Accepted, Followers * 20);
}
} // namespace
