// The move-target service on builder-made roads: identifiers, requests and their refusals, the advance along the
// lane to the path's end, the smoothed location, crossing tickets and a carried group.
#include "RoadsWorldTest.h"

#include "AI/AIController.h"
#include "GraphFollowing/OstraRoadsFollowingComponent.h"
#include "OstraRoadsUnifiedNavigationTags.h"
#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialSubsystem.h"
#include "RoadsDoubles.h"
#include "Tags/GameplayTagContainer.h"

#include "Core/Random.h"
#include "GraphFollowing/OstraRoadsMoveTargetSubsystem.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsConfig.h"
#include "OstraRoadsNavigationPath.h"

#include <gmock/gmock.h>
#include <cmath>

// A carried group that records the places it is handed.
class UCarriedTestGroup : public UObject, public IOstraRoadsMoveTargetCarriedInterface
{
    QS_CLASS(UCarriedTestGroup, UObject)
public:
    // A request that names this group and a location starts its target here, not at the requested
    // location.
    FVector GetCarriedLocation() const override { return Location; }
    // The call is only recorded: Location stays as the test set it, so the group never follows its
    // target and the starting place remains known.
    void SetMoveLocation(const FVector& InLocation, const FVector& Direction, float DeltaTime, float PositionInterpSpeed, float DirectionInterpSpeed) override
    {
        Moves.push_back({InLocation, Direction, DeltaTime, PositionInterpSpeed, DirectionInterpSpeed});
    }
    struct FMove
    {
        FVector Location;
        FVector Direction;
        float DeltaTime;
        float PositionSpeed;
        float DirectionSpeed;
    };
    FVector Location;
    std::vector<FMove> Moves;
};
QS_IMPLEMENT_CLASS(UCarriedTestGroup, "OstraRoadsTests", [](auto& C) { C.template Interface<IOstraRoadsMoveTargetCarriedInterface>(); })

// A move-target agent's element in the roads' test layer, where its pawn stands.
class UMoveTargetAgentProxy : public UObject, public IOstraSpatialElementProxyInterface
{
    QS_CLASS(UMoveTargetAgentProxy, UObject)
public:
    // The location is read from the pawn at every call and falls back to the origin without one,
    // so Pawn must be set before the proxy is added to the spatial layer.
    FVector GetProxyLocation() const override { return Pawn.Get() ? Pawn->GetActorLocation() : FVector(); }
    FVector GetProxyExtent() const override { return FVector(34, 34, 88); }
    UObject* GetProxyObject() const override { return const_cast<UMoveTargetAgentProxy*>(this); }
    AActor* GetProxyActor() const override { return Pawn.Get(); }
    // Being weak, the pointer reads as null once the pawn is gone, and GetProxyLocation and
    // GetProxyActor then answer without it.
    TWeakObjectPtr<APawn> Pawn;
};
QS_IMPLEMENT_CLASS(UMoveTargetAgentProxy, "OstraRoadsTests", [](auto& C) { C.template Interface<IOstraSpatialElementProxyInterface>(); })

namespace
{
// Copies an inline array of any inline size into a vector, so that one set of gmock matchers fits
// all of them.
template <int32 N>
std::vector<int32> Listed(const TInlineArray<int32, N>& List)
{
    return std::vector<int32>(List.begin(), List.end());
}

using EState = EOstraRoadsMoveTargetState;
using EFlags = EOstraRoadsPointFlags::Type;
constexpr uint8 WayPointFlags = EFlags::WayPoint | EFlags::OnRoad | EFlags::InLanes;
// One step is a thirtieth of a second, so Step(30 * 10) stands for ten seconds.
constexpr float Frame = 1.0f / 30.0f;

class MoveTargets : public RoadsService
{
protected:
    void SetUp() override
    {
        RoadsService::SetUp();
        // New targets draw their lane side and separation: the same draws whatever ran before.
        FMath::SRand(1);
        Settings = NewObject<UOstraRoadsConfig>(World());
        Settings->MoveTargets.bUseMoveTargets = true;
        // The service keeps a pointer to these settings, so a test can change them after SetUp,
        // even between two steps, and the next request or step uses the new values.
        Service()->Config = Settings;
    }
    UOstraRoadsMoveTargetSubsystem* Service() const { return World()->GetSubsystem<UOstraRoadsMoveTargetSubsystem>(); }
    // A path through the graph's way points, in order.
    std::shared_ptr<FOstraRoadsNavigationPath> WayPointPath(const std::vector<uint32>& WayPoints) const
    {
        // The locations come from the graph's nodes, so the graph must have been spawned before a
        // path is made.
        const FOstraRoadsGraphData* Data = Roads()->GetGraphData();
        auto Path = std::make_shared<FOstraRoadsNavigationPath>();
        for (uint32 WayPoint : WayPoints)
        {
            Path->PathPoints.emplace_back(Data->Nodes[WayPoint], NavNodeRef(WayPoint));
            // PathPoints and RoadPointInfos run in parallel: each point needs its entry at the
            // same index, and both lists must be complete before MarkReady.
            Path->RoadPointInfos.push_back({-1, WayPointFlags});
        }
        Path->MarkReady();
        return Path;
    }
    // Returns the target's identifier, or -1 when the service refuses. Id -1 asks for a new
    // target, while the identifier of an existing one requests that target again.
    int32 Request(const std::shared_ptr<FOstraRoadsNavigationPath>& Path, int32 StartIndex = -1, int32 Id = -1)
    {
        FOstraRoadsMoveTargetRequest Asked;
        Asked.Path = Path;
        Asked.StartIndex = StartIndex;
        Asked.MoveTargetId = Id;
        return Service()->RequestMoveTarget(Asked);
    }
    // A missing target fails the test but still gives a default one to read, so the test runs on
    // instead of following a null pointer.
    const FOstraRoadsMoveTarget& Target(int32 Id) const
    {
        const FOstraRoadsMoveTarget* Found = Service()->GetMoveTarget(Id);
        EXPECT_NE(Found, nullptr) << Id;
        static const FOstraRoadsMoveTarget None;
        return Found ? *Found : None;
    }
    // Only the move-target service is ticked, not the world, so any motion or change of state seen
    // after a step is the service's own work.
    void Step(int32 Frames = 1)
    {
        for (int32 Index = 0; Index < Frames; ++Index)
            Service()->Tick(Frame);
    }

    UOstraRoadsConfig* Settings = nullptr;
};

TEST_F(MoveTargets, IdentifiersStartAtOneAndTheLastFreedIsReusedFirst)
{
    SpawnGraph(1000.0);
    const auto Path = WayPointPath({0, 1});
    for (int32 Expected = 1; Expected <= 5; ++Expected)
        EXPECT_EQ(Request(Path), Expected);
    // Freeing 3 and then 5 makes 5 the last freed, so the next requests get 5, then 3, and then
    // the unused 6. Destroying 42, which was never given out, must not add it to the freed ones.
    Service()->DestroyMoveTarget(3);
    Service()->DestroyMoveTarget(5);
    Service()->DestroyMoveTarget(42);
    EXPECT_EQ(Service()->GetMoveTarget(3), nullptr);
    EXPECT_EQ(Request(Path), 5);
    EXPECT_EQ(Request(Path), 3);
    EXPECT_EQ(Request(Path), 6);
}

TEST_F(MoveTargets, ATwoPointPathIsServedFromItsFirstPointOnlyAndARefusalChangesNothing)
{
    SpawnGraph(1000.0);
    const auto Path = WayPointPath({0, 1});
    // The order of the cases matters because identifiers count on: -1 and 0 both start at the
    // first point and get 1 and 2. Index 1 is the last point, with no piece after it, and -2 is no
    // index, so both are refused.
    const struct
    {
        int32 StartIndex;
        int32 Id;
    } Cases[] = {{-1, 1}, {0, 2}, {1, -1}, {-2, -1}};
    for (const auto& Case : Cases)
        EXPECT_EQ(Request(Path, Case.StartIndex), Case.Id) << Case.StartIndex;
    EXPECT_EQ(Request(nullptr), -1);
    EXPECT_EQ(Service()->GetMoveTarget(3), nullptr);
    EXPECT_EQ(Request(Path), 3) << "the refusals took no identifier";

    FOstraRoadsMoveTargetRequest KeepPath;
    KeepPath.Flags = FOstraRoadsMoveTargetRequest::bKeepPath;
    const int32 Kept = Service()->RequestMoveTarget(KeepPath);
    EXPECT_EQ(Kept, 4) << "a request that keeps its path needs none";
    EXPECT_EQ(Target(Kept).State, EState::Moving);
    EXPECT_EQ(Target(Kept).Path, nullptr);
}

TEST_F(MoveTargets, ANewTargetDrawsItsIdentityInOrderAndARerequestKeepsIt)
{
    SpawnGraph(1000.0);
    Settings->MoveTargets.PreferredSpeedMin = 100.0f;
    Settings->MoveTargets.PreferredSpeedMax = 140.0f;
    Settings->MoveTargets.SideDevianceScale = 0.5f;
    // The lines below repeat the service's draws for a new target in the same order from the same
    // seed. An added, dropped or reordered draw in the service shifts every later value and fails
    // the test.
    FMath::SRand(7);
    const float Deviance = (2.0f * FMath::FRand() - 1.0f) * Settings->MoveTargets.SeparationDistanceDeviance;
    const float Desired = 100.0f + FMath::FRand() * 40.0f;
    // The range has no width, so the result is 160 whatever is drawn. The call must stay all the
    // same, since it uses up the number that comes before the side's.
    const float Fast = 160.0f + FMath::FRand() * 0.0f;
    // An even draw gives side 1 and an odd one side 0.
    const uint8 Side = uint8(1 - (FMath::Rand() & 1));
    // The offset lies between -0.5 and 0.5: a draw of 0.75 gives (1.5 - 1) * 0.5 = 0.25.
    const float Offset = (2.0f * FMath::FRand() - 1.0f) * 0.5f;
    // Seeding again puts the service at the start of the sequence just used up for the expected
    // values.
    FMath::SRand(7);
    const auto Path = WayPointPath({0, 1});
    const int32 Id = Request(Path);
    const FOstraRoadsMoveTarget& Made = Target(Id);
    EXPECT_EQ(Made.Priority, Id);
    EXPECT_EQ(Made.Radius, Settings->MoveTargets.Radius);
    EXPECT_FLOAT_EQ(Made.SeparationDeviance, Deviance);
    EXPECT_FLOAT_EQ(Made.DesiredSpeed, Desired);
    EXPECT_FLOAT_EQ(Made.CurrentSpeed, Desired);
    EXPECT_FLOAT_EQ(Made.FastSpeed, Fast);
    EXPECT_EQ(Made.LaneSide, Side);
    EXPECT_FLOAT_EQ(Made.SideOffset, Offset);
    EXPECT_FALSE(Made.bExplicitLaneSide);
    EXPECT_GT(Made.Movement.Location.X, 150.0) << "placed AheadDistance along the lane";

    // Pausing first makes the Moving state below proof that the repeated request set the target
    // going again.
    Service()->PauseMoveTarget(Id);
    EXPECT_EQ(Request(Path, 0, Id), Id);
    EXPECT_EQ(Target(Id).State, EState::Moving);
    EXPECT_FLOAT_EQ(Target(Id).DesiredSpeed, Desired);
}

TEST_F(MoveTargets, TargetsMoveOnlyWhileMoveTargetsAreOnAndReachTheEndOnce)
{
    SpawnGraph(600.0);
    const int32 Id = Request(WayPointPath({0, 1}));
    // Every callback is kept, so the check further down shows that the end was reported exactly
    // once over all the steps, with nothing else reported before it.
    std::vector<std::tuple<int32, EOstraRoadsMoveTargetDelegateType, EState>> Told;
    const FDelegateHandle Handle = Service()->RegisterDelegate(
        Id, FOstraRoadsMoveTargetDelegate::FDelegate::CreateLambda([&](int32 Which, EOstraRoadsMoveTargetDelegateType Type, EState State) { Told.emplace_back(Which, Type, State); }));
    const FVector Start = Target(Id).Movement.Location;
    Settings->MoveTargets.bUseMoveTargets = false;
    Step(10);
    EXPECT_EQ(Target(Id).Movement.Location, Start);
    Settings->MoveTargets.bUseMoveTargets = true;
    Step();
    EXPECT_NEAR(Target(Id).Movement.Location.X - Start.X, Target(Id).CurrentSpeed * Frame, 0.01);
    EXPECT_EQ(Target(Id).EffectiveSpeed, Target(Id).CurrentSpeed);
    Step(30 * 10);
    EXPECT_EQ(Target(Id).State, EState::Done);
    // On a two-point path the end is index 1: the target's piece now starts there, and -1 says
    // that no point follows.
    EXPECT_EQ(Target(Id).Movement.NextIndex, -1);
    EXPECT_EQ(Target(Id).Movement.StartIndex, 1);
    EXPECT_THAT(Told, testing::ElementsAre(std::tuple(Id, EOstraRoadsMoveTargetDelegateType::Status, EState::Done)));

    // Resumed, it has no piece left and stays where it is.
    const FVector End = Target(Id).Movement.Location;
    Service()->ResumeMoveTarget(Id);
    Step(5);
    EXPECT_EQ(Target(Id).Movement.Location, End);
    Service()->UnregisterMoveTargetDelegate(Id, Handle);
    // There is no target 99; unregistering from an unknown identifier must simply do nothing.
    Service()->UnregisterMoveTargetDelegate(99, Handle);
}

TEST_F(MoveTargets, TheSmoothedLocationJumpsWhenFarOrCloseAndEasesInBetween)
{
    SpawnGraph(1000.0);
    const int32 Id = Request(WayPointPath({0, 1}));
    // A paused target keeps the TargetLocation written below, so the gap left after a step comes
    // from the smoothing alone.
    Service()->PauseMoveTarget(Id);
    FOstraRoadsMoveTarget& Made = *Service()->GetMoveTargetMutable(Id);
    const struct
    {
        double Gap;
        double After;
    } Cases[] = {{301.0, 0.0}, {14.0, 0.0}, {100.0, 100.0 * (1.0 - 1.75 * Frame)}, {-200.0, -200.0 * (1.0 - 1.75 * Frame)}};
    for (const auto& Case : Cases)
    {
        Made.Movement.TargetLocation = FVector(500, 0, 0);
        Made.Movement.SmoothedLocation = FVector(500 - Case.Gap, 0, 40);
        Step();
        EXPECT_NEAR(Made.Movement.TargetLocation.X - Made.Movement.SmoothedLocation.X, Case.After, 1e-3) << Case.Gap;
    }
}

TEST_F(MoveTargets, ACarriedGroupIsHandedEveryStepOfItsTarget)
{
    SpawnGraph(1000.0);
    auto* Group = NewObject<UCarriedTestGroup>(World());
    Group->Location = FVector(300, -25, 0);
    FOstraRoadsMoveTargetRequest Asked;
    Asked.Path = WayPointPath({0, 1});
    Asked.FormationGroup = Group;
    // This differs from the group's own location on purpose, so that the check below can tell
    // which of the two was used.
    Asked.Location = FVector(1, 1, 1);
    Asked.LaneSide = 0;
    const int32 Id = Service()->RequestMoveTarget(Asked);
    ASSERT_NE(Id, -1);
    EXPECT_EQ(Target(Id).Movement.Location, Group->Location) << "a target given a location starts at its group";
    Step(3);
    // Three steps give three calls, so the request itself did not move the group.
    ASSERT_EQ(Group->Moves.size(), 3u);
    EXPECT_EQ(Group->Moves.back().Location, Target(Id).Movement.Location);
    EXPECT_EQ(Group->Moves.back().Direction, Target(Id).Movement.Direction);
    EXPECT_FLOAT_EQ(Group->Moves.back().DeltaTime, Frame);
    EXPECT_FLOAT_EQ(Group->Moves.back().PositionSpeed, 5.0f);
    EXPECT_FLOAT_EQ(Group->Moves.back().DirectionSpeed, 0.75f);
}

// Roads of length 300 from a centre way point (0) out to ends 1..N, spread evenly round it.
class MoveTargetTickets : public MoveTargets
{
protected:
    // The centre is added first and so has index 0, which is also the crossing's key in the
    // tickets. With four roads the ends 1 to 4 lie at 0, 90, 180 and 270 degrees.
    void SpawnStar(int32 Roads)
    {
        FOstraRoadsGraphBuilder Builder;
        const uint32 Centre = Builder.AddWayPoint(FVector(0, 0, 0));
        for (int32 Index = 0; Index < Roads; ++Index)
        {
            const double Angle = 2.0 * 3.14159265358979 * Index / Roads;
            Builder.AddSegment(Centre, Builder.AddWayPoint(FVector(300 * std::cos(Angle), 300 * std::sin(Angle), 0)));
        }
        SpawnGraph(Builder);
        Settings->MoveTargets.bCrossingControl = true;
    }
    // Targets coming in from road 1 and going out on road 2, each placed at the crossing's range.
    std::vector<int32> Arrivals(int32 Count)
    {
        std::vector<int32> Ids;
        for (int32 Index = 0; Index < Count; ++Index)
            Ids.push_back(Request(WayPointPath({1, 0, 2})));
        return Ids;
    }
    // The star has a single crossing, so the sum of held crossings is also the number of targets
    // holding a ticket.
    int32 Holders(const std::vector<int32>& Ids) const
    {
        int32 Count = 0;
        for (int32 Id : Ids)
            Count += Target(Id).HeldCrossings.Num();
        return Count;
    }
};

TEST_F(MoveTargetTickets, ACrossingOfThreeRoadsAdmitsTwoAndOneOfFourMaxTickets)
{
    const struct
    {
        int32 Roads;
        int32 MaxTickets;
        int32 Admitted;
    } Cases[] = {{3, 3, 2}, {4, 3, 3}, {4, 1, 1}, {5, 2, 2}};
    // Three roads admit two although MaxTickets is three. With four or five roads MaxTickets
    // decides: 3, 1 and 2.
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Roads);
        for (AActor* Actor : World()->GetActors())
            if (Cast<AOstraRoadsGraph>(Actor))
                Actor->Destroy();
        SpawnStar(Case.Roads);
        Settings->MoveTargets.MaxTickets = Case.MaxTickets;
        const std::vector<int32> Ids = Arrivals(4);
        Step(3);
        EXPECT_EQ(Holders(Ids), Case.Admitted);
        int32 Waiting = 0;
        for (int32 Id : Ids)
            Waiting += Target(Id).State == EState::WaitingForTicket ? 1 : 0;
        EXPECT_EQ(Waiting, 4 - Case.Admitted);
        // Every star uses crossing 0, so tickets still held by these targets would count against
        // the next case; destroying the targets gives them back.
        for (int32 Id : Ids)
            Service()->DestroyMoveTarget(Id);
    }
}

TEST_F(MoveTargetTickets, AJointOfTwoRoadsHoldsNoTickets)
{
    SpawnStar(2);
    const std::vector<int32> Ids = Arrivals(3);
    Step(60);
    EXPECT_EQ(Holders(Ids), 0);
    for (int32 Id : Ids)
        EXPECT_NE(Target(Id).State, EState::WaitingForTicket);
    // The joint must not even get an entry in the tickets, unlike a crossing whose tickets have
    // all been returned, which keeps an empty one.
    EXPECT_TRUE(Service()->GetTickets().empty());
}

TEST_F(MoveTargetTickets, AHolderMovesFastAndGivesItsTicketBackOnceOutOfRange)
{
    SpawnStar(3);
    const int32 Id = Arrivals(1)[0];
    // The first step takes the ticket, and its speed shows from the step after, hence the second
    // Step before the speed is checked.
    Step();
    ASSERT_EQ(Target(Id).HeldCrossings.Num(), 1);
    EXPECT_EQ(Target(Id).HeldCrossings[0], 0);
    Step();
    EXPECT_EQ(Target(Id).EffectiveSpeed, Target(Id).FastSpeed);
    int32 Frames = 0;
    // The limit of 600 frames, or 20 seconds, ends the loop when a ticket is never returned, so
    // that the check below fails instead of the test hanging.
    while (Target(Id).HeldCrossings.Num() > 0 && Target(Id).State != EState::Done && Frames++ < 600)
        Step();
    EXPECT_EQ(Target(Id).HeldCrossings.Num(), 0);
    EXPECT_EQ(Target(Id).Movement.StartIndex, 1) << "released on the next piece";
    EXPECT_THAT(Listed(Service()->GetTickets().at(0)), testing::IsEmpty());
    EXPECT_EQ(Target(Id).EffectiveSpeed, Target(Id).FastSpeed) << "the step that released it still held it";
    Step();
    EXPECT_EQ(Target(Id).EffectiveSpeed, Target(Id).CurrentSpeed);
}

TEST_F(MoveTargetTickets, DestroyingAHolderGivesItsTicketBackToTheWaitingTarget)
{
    SpawnStar(3);
    // Three roads admit two, so the first two targets get tickets and the third has to wait.
    const std::vector<int32> Ids = Arrivals(3);
    Step(2);
    // This is a copy, not a reference into the target, so it still holds the old place after the
    // steps that follow.
    const FVector WaitingAt = Target(Ids[2]).Movement.Location;
    ASSERT_EQ(Target(Ids[2]).State, EState::WaitingForTicket);
    Step(5);
    EXPECT_EQ(Target(Ids[2]).Movement.Location, WaitingAt) << "a refused step is undone";
    Service()->DestroyMoveTarget(Ids[0]);
    EXPECT_THAT(Listed(Service()->GetTickets().at(0)), testing::ElementsAre(Ids[1]));
    Step();
    EXPECT_EQ(Target(Ids[2]).State, EState::Moving);
    EXPECT_THAT(Listed(Target(Ids[2]).HeldCrossings), testing::ElementsAre(0));
    // The freed identifier comes back holding nothing.
    EXPECT_EQ(Request(WayPointPath({1, 0, 2})), Ids[0]);
    // The new target has the old holder's identifier but must not be listed: the tickets belong to
    // the second target and to the one that was waiting.
    EXPECT_THAT(Listed(Service()->GetTickets().at(0)), testing::UnorderedElementsAre(Ids[1], Ids[2]));
}


// Road followers whose targets find each other: each agent stands where its path starts (road following leaves the
// pawn alone) and its follower requests its target from the service.
class MoveTargetNeighbours : public MoveTargets
{
protected:
    void SetUp() override
    {
        MoveTargets::SetUp();
        Settings->MoveTargets.bDisableCharacterSimulation = true;
        // The pawns stay where they were spawned, so targets that waited for their followers would
        // not get away.
        Settings->MoveTargets.bWaitForFollower = false;
        // The range sets how strongly a target ahead slows the one behind: the speed test puts its
        // targets 300 apart, half of this.
        Settings->MoveTargets.MoveTargetDetectionRange = 600.0f;
        Roads()->Config = Settings;
    }
    // The identifier of the target that the follower of a new agent at the path's start requested.
    int32 Follow(const std::shared_ptr<FOstraRoadsNavigationPath>& Path)
    {
        const FVector Start = Path->PathPoints.front().Location;
        auto* Pawn = Cast<ATestRoadsCharacter>(World()->SpawnActor(ATestRoadsCharacter::StaticClass(), FTransform(Start + FVector(0, 0, 90.2))));
        auto* Proxy = NewObject<UMoveTargetAgentProxy>(Pawn);
        Proxy->Pawn = Pawn;
        // Targets find each other through the agents' elements in this layer, so an agent left out
        // of it would not be noticed by the others.
        World()->GetSubsystem<UOstraSpatialSubsystem>()->AddProxyElement(Proxy, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_OstraRoads_Test));
        auto* Controller = World()->SpawnActor<ATestRoadsAIController>();
        Controller->Possess(Pawn);
        // The finished path is handed over with the request, so no path search takes part and the
        // target runs exactly on the points given.
        EXPECT_TRUE(Controller->RequestMove(FAIMoveRequest(Path->GetEndLocation()), Path).IsValid());
        return Controller->GetRoadsFollowingComponent()->GetMoveTargetId();
    }
    // A straight piece of lane between two points that are no way points: they refer to no node
    // and carry the virtual flag, so a path can start anywhere along a road.
    std::shared_ptr<FOstraRoadsNavigationPath> Along(double FromX, double ToX, double Y = -50.0) const
    {
        auto Path = std::make_shared<FOstraRoadsNavigationPath>();
        for (const double X : {FromX, ToX})
        {
            Path->PathPoints.emplace_back(FVector(X, Y, 0), NavNodeRef(OstraRoads::IndexNone));
            Path->RoadPointInfos.push_back({0, uint8(EFlags::VirtualNode | EFlags::InLanes)});
        }
        Path->MarkReady();
        return Path;
    }
};

TEST_F(MoveTargetNeighbours, BehindATargetThreeHundredAheadTheSpeedSettlesHalfwayAboveTheMinimum)
{
    SpawnGraph(4000.0);
    const int32 Behind = Follow(Along(0, 3900));
    const int32 Ahead = Follow(Along(300, 3900));
    ASSERT_NE(Behind, -1);
    ASSERT_NE(Ahead, -1);
    EXPECT_NEAR(FVector::Dist(Target(Behind).Movement.Location, Target(Ahead).Movement.Location), 300.0, 1.0);
    // Both hold their places: the one ahead has arrived, the one behind waits (its manners still run).
    Service()->GetMoveTargetMutable(Ahead)->State = EState::Done;
    Service()->GetMoveTargetMutable(Behind)->State = EState::WaitingForTicket;
    // Otherwise the target could leave the lane and no longer be slowed by the one ahead.
    Service()->GetMoveTargetMutable(Behind)->bLaneChanges = false;
    Step(30 * 10);
    const FOstraRoadsMoveTarget& Slowed = Target(Behind);
    const float TotalSpeedMin = Settings->MoveTargets.TotalSpeedMin;
    // The gap of 300 is half the detection range of 600, so the speed settles halfway between
    // minimum and desired: with 40 and 120 that would be 40 + 80 * 0.5 = 80.
    EXPECT_NEAR(Slowed.CurrentSpeed, TotalSpeedMin + (Slowed.DesiredSpeed - TotalSpeedMin) * 0.5f, 0.1f);
    EXPECT_EQ(Slowed.FollowerSpeed, Slowed.CurrentSpeed);
    EXPECT_NEAR(Target(Ahead).CurrentSpeed, Target(Ahead).DesiredSpeed, 0.1f) << "nothing is ahead of the first";
}

TEST_F(MoveTargetNeighbours, OfTwoTargetsRunningIntoEachOtherTheLowerPriorityMovesOnAndTheOtherWaitsUntilFree)
{
    SpawnGraph(CrossroadsBuilder());
    Settings->MoveTargets.bCollisionControl = true;
    Settings->MoveTargets.MoveTargetDetectionRange = 1500.0f; // the agents stay at the road ends
    // The followers' lane sides and the separations are drawn: seeded to lanes whose courses meet at the centre.
    FMath::SRand(11);
    // East to west and north to south through the centre, both the same way from the centre.
    const int32 First = Follow(WayPointPath({1, 0, 3}));
    const int32 Second = Follow(WayPointPath({2, 0, 4}));
    // A new target's priority is its identifier, so the target requested first has the lower
    // number and goes first.
    ASSERT_LT(Target(First).Priority, Target(Second).Priority);
    std::vector<EState> FirstStates{Target(First).State};
    std::vector<EState> SecondStates{Target(Second).State};
    // The limit is 900 steps, or 30 seconds. The loop's Frame hides the constant of that name
    // here, but Step still uses the constant.
    for (int32 Frame = 0; Frame < 30 * 30 && Target(Second).State != EState::Done; ++Frame)
    {
        Step();
        // A state is added only when it differs from the last one noted, so the lists show the
        // changes and not the frames.
        if (FirstStates.back() != Target(First).State)
            FirstStates.push_back(Target(First).State);
        if (SecondStates.back() != Target(Second).State)
            SecondStates.push_back(Target(Second).State);
    }
    EXPECT_THAT(FirstStates, testing::ElementsAre(EState::Moving, EState::Done));
    EXPECT_THAT(SecondStates, testing::ElementsAre(EState::Moving, EState::WaitingForOthers, EState::Moving, EState::Done));
}


TEST_F(MoveTargetNeighbours, BehindATargetOnItsLaneATargetThatChoseItsSideChangesLaneOnceItsTimerRunsOut)
{
    SpawnGraph(4000.0);
    const int32 Behind = Follow(Along(0, 3900));
    const int32 Ahead = Follow(Along(200, 3900));
    FOstraRoadsMoveTarget& Changing = *Service()->GetMoveTargetMutable(Behind);
    Service()->GetMoveTargetMutable(Ahead)->State = EState::Done;
    // Waiting holds the target in place while its lane and speed decisions go on, so the one ahead
    // stays 200 in front throughout.
    Changing.State = EState::WaitingForTicket;
    Changing.LaneSide = Target(Ahead).LaneSide;
    Step(30 * 4);
    EXPECT_EQ(Changing.LaneSide, Target(Ahead).LaneSide) << "a side the follower asked for stays";
    // The follower's request fixed the side. Clearing the flag makes it count as the target's own
    // choice, which it may change.
    Changing.bExplicitLaneSide = false;
    // Eleven seconds outlast the longest period of ten, so the timer must have run out at least
    // once. After the change the lane is free, and the target stays there.
    Step(30 * 11);
    EXPECT_EQ(Changing.LaneSide, 1 - Target(Ahead).LaneSide);
    EXPECT_GE(Changing.LaneChangePeriod, 5.0f);
    EXPECT_LE(Changing.LaneChangePeriod, 10.0f);
}

TEST_F(MoveTargets, ATargetWithoutAnOffsetOfItsOwnWandersAcrossItsLane)
{
    SpawnGraph(4000.0);
    FOstraRoadsMoveTargetRequest Wandering;
    Wandering.Path = WayPointPath({0, 1});
    const int32 Free = Service()->RequestMoveTarget(Wandering);
    // The copy differs from the first request only in its offset, so any difference in behaviour
    // comes from that.
    FOstraRoadsMoveTargetRequest Placed = Wandering;
    Placed.SideOffset = 0.25f;
    const int32 Fixed = Service()->RequestMoveTarget(Placed);
    std::vector<float> Offsets;
    for (int32 Second = 0; Second < 8; ++Second)
    {
        Step(30);
        Offsets.push_back(Target(Free).SideOffset);
        EXPECT_LE(std::abs(Target(Free).SideOffset), 1.0f);
        EXPECT_EQ(Target(Fixed).SideOffset, 0.25f);
    }
    EXPECT_GT(*std::max_element(Offsets.begin(), Offsets.end()) - *std::min_element(Offsets.begin(), Offsets.end()), 0.1f);
    const FOstraRoadsMoveTarget& Wanderer = Target(Free);
    // The cross product with up points sideways: for a target heading along +X it is -Y, so a
    // positive offset puts the target location on the -Y side of the lane.
    const double Across = (Wanderer.Movement.TargetLocation - Wanderer.Movement.Location).Dot(Wanderer.Movement.Direction.Cross(FVector(0, 0, 1)));
    // On the path's last piece the offset fades out towards the end.
    const FOstraRoadsMoveTarget::FMovement& M = Wanderer.Movement;
    // A quarter of the way along the piece the fade is 0.75, and at its end it is 0.
    const double Fade = 1.0 - FVector::Dist(M.PieceStart, M.Location) / FVector::Dist(M.PieceStart, M.PieceEnd);
    // With a lane 200 wide, a radius of 40, an offset of 0.5 and a fade of 0.75, the shift would
    // be (200 - 40) * 0.5 * 0.5 * 0.75 = 30.
    EXPECT_NEAR(Across, (M.LaneWidth - Wanderer.Radius) * 0.5 * Wanderer.SideOffset * Fade, 1e-3);
    EXPECT_EQ(Target(Fixed).Movement.TargetLocation, Target(Fixed).Movement.Location) << "the lane itself carries an offset of its own";
}

} // namespace
