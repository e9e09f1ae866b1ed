// The road-following component on a road map that Recast builds: a character walked by the roads controller double
// along road paths, with the move-target service's double, the steering's neighbours and its end-of-path rules.
#include "RoadsNavMeshScene.h"
#include "RoadsTestGraphs.h"

#include "Abilities/AbilitySystemComponent.h"
#include "AI/AIController.h"
#include "Core/Tasks.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/PlayerController.h"
#include "GraphFollowing/OstraRoadsFollowingComponent.h"
#include "GraphFollowing/OstraRoadsPathSearch.h"
#include "Navigation/NavigationPath.h"
#include "Object/ClassRegistration.h"
#include "OstraRoadsConfig.h"
#include "OstraRoadsNavigationPath.h"
#include "OstraRoadsPathFindingQueryOwnerWithContext.h"
#include "OstraRoadsUnifiedNavigationTags.h"
#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialSubsystem.h"
#include "RoadsDoubles.h"
#include "Tags/GameplayTagContainer.h"
#include "Tags/NativeGameplayTags.h"

#include <gmock/gmock.h>

// Road following with its per-request record and segment step open to the tests.
class UExposedRoadFollowing : public UOstraRoadsFollowingComponent
{
    QS_CLASS(UExposedRoadFollowing, UOstraRoadsFollowingComponent)
public:
    using UOstraRoadsFollowingComponentImpl::Data;
    using UOstraRoadsFollowingComponentImpl::SetMoveSegment;
};
QS_IMPLEMENT_CLASS(UExposedRoadFollowing, "OstraRoadsTests")

class AExposedRoadsController : public ATestRoadsAIController
{
    QS_CLASS(AExposedRoadsController, ATestRoadsAIController)
};
// The constant after this line exists for its initialiser, which runs before the tests do: it
// makes this controller class create UExposedRoadFollowing as its path-following subobject.
// Without it the cast in Following() would give null and the tests could not reach Data or
// SetMoveSegment.
QS_IMPLEMENT_CLASS(AExposedRoadsController, "OstraRoadsTests")
const bool bExposedRoadFollowing =
    AActor::SetDefaultSubobjectClass(AExposedRoadsController::StaticClass(), AAIController::PathFollowingComponentName, UExposedRoadFollowing::StaticClass());

// A pawn's element in the roads' test layer, where the pawn stands.
class URoadFollowerTestProxy : public UObject, public IOstraSpatialElementProxyInterface
{
    QS_CLASS(URoadFollowerTestProxy, UObject)
public:
    // The pawn is held weakly, so once it is gone the proxy answers the zero vector here and a
    // null actor below, instead of reading a dead object.
    FVector GetProxyLocation() const override { return Pawn.Get() ? Pawn->GetActorLocation() : FVector(); }
    FVector GetProxyExtent() const override { return FVector(34, 34, 88); }
    // The interface asks through a const method but wants a mutable object, hence the cast.
    UObject* GetProxyObject() const override { return const_cast<URoadFollowerTestProxy*>(this); }
    AActor* GetProxyActor() const override { return Pawn.Get(); }
    TWeakObjectPtr<APawn> Pawn;
};

// The interface has to be listed at registration as well as inherited, since the class is
// registered by hand here.
QS_IMPLEMENT_CLASS(URoadFollowerTestProxy, "OstraRoadsTests", [](auto& C) { C.template Interface<IOstraSpatialElementProxyInterface>(); })

// The AI's transport tag: the roads read it by name and do not depend on the AI, so this test declares it itself.
QS_DEFINE_NATIVE_TAG(TAG_RoadsTest_Transport, "OstraAI.Transport");

namespace
{
// Reads the movement component without a null check, so it suits pawns that have one, such as the
// characters spawned here.
FVector FeetLocationOfPawn(const APawn& Pawn) { return Pawn.GetMovementComponent()->GetActorFeetLocation(); }

using EStatus = EOstraRoadsFollowerStatus;
using EFlags = EOstraRoadsPointFlags::Type;

// The straight two-lane road along X (-1000..1000) on the built mesh, the roads configuration, and the move-target
// service's double in place of the real one. Frames wait for the steering tasks, so that runs repeat themselves.
class RoadFollowing : public RoadsNavMeshScene
{
protected:
    // The order matters: the doubles are installed before the scene's own set-up, and the road and
    // scenery stand before BuildMesh, because the mesh is built around what is there at that
    // moment. An override of AddScenery therefore changes the mesh of its whole fixture.
    void SetUp() override
    {
        FServiceDoubles::Install({UTestMoveTargets::StaticClass()}, {UOstraRoadsMoveTargetSubsystemInterface::StaticClass()});
        RoadsNavMeshScene::SetUp();
        Loop.bFramesWaitForTasks = true;
        AddStraightRoad();
        AddScenery();
        Mesh = BuildMesh();
        Settings = NewObject<UOstraRoadsConfig>(World());
        // Set before a test calls Spawn, since the component holds this very object once it has
        // begun play. Tests go on to change fields of Settings, and the follower reads them
        // through the shared pointer.
        Roads()->Config = Settings;
    }
    // Undoes SetUp in reverse: the scene goes first, and the service doubles are uninstalled after
    // it.
    void TearDown() override
    {
        RoadsNavMeshScene::TearDown();
        FServiceDoubles::Uninstall();
    }
    // What the mesh is built around besides the floor and the road.
    virtual void AddScenery() {}
    // A road-agent character standing at the feet location, possessed by the roads controller double.
    void Spawn(const FVector& Feet)
    {
        // A character is placed by its centre, so the wanted feet location is raised by 90.2; feet
        // at Z 0 give an actor at Z 90.2.
        Walker = Cast<ATestRoadsCharacter>(World()->SpawnActor(ATestRoadsCharacter::StaticClass(), FTransform(Feet + FVector(0, 0, 90.2))));
        Controller = World()->SpawnActor<AExposedRoadsController>();
        Controller->Possess(Walker);
        // Results pile up in Ends over the life of the controller. A test that runs a second move
        // to its end must clear Ends first, or RunUntilEnded returns at once with the old result.
        Controller->ReceiveMoveCompleted.AddLambda([this](FAIRequestID, EPathFollowingResult Result) { Ends.push_back(Result); });
    }
    UExposedRoadFollowing* Following() const { return Cast<UExposedRoadFollowing>(Controller->GetPathFollowingComponent()); }
    UTestMoveTargets* Targets() const { return World()->GetSubsystem<UTestMoveTargets>(); }
    FVector Feet() const { return Walker->GetCharacterMovement()->GetActorFeetLocation(); }
    bool MoveTo(const FVector& Goal, float AcceptanceRadius = 30.0f)
    {
        // Being at the goal already is a different code from a successful request, so it answers
        // false here just as a failure does.
        return Controller->MoveToLocation(Goal, AcceptanceRadius).Code == EPathFollowingRequestResult::RequestSuccessful;
    }
    // Frames until the move ends (at most Seconds); answers whether it did.
    bool RunUntilEnded(double Seconds, const std::function<void()>& EachFrame = {})
    {
        // Seconds are turned into frames at 60 a second, so 0.5 allows 30 frames. The callback
        // runs after the tick, including the tick in which the move ends, so it can see the final
        // status.
        for (int32 Frame = 0; Frame < int32(Seconds * 60.0) && Ends.empty(); ++Frame)
        {
            Loop.Tick();
            if (EachFrame)
                EachFrame();
        }
        return !Ends.empty();
    }
        // A road-agent character standing at the feet location, in the roads' test layer where road agents find it.
    ATestRoadsCharacter* SpawnNeighbour(const FVector& Feet);
    // A road path record of the points, each with its road flags; ready and up to date.
    static std::shared_ptr<FOstraRoadsNavigationPath> RoadPath(const std::vector<std::pair<FVector, uint8>>& Points)
    {
        // PathPoints and RoadPointInfos are parallel arrays and have to grow together: index N of
        // one describes index N of the other.
        auto Made = std::make_shared<FOstraRoadsNavigationPath>();
        for (const auto& [Location, Flags] : Points)
        {
            Made->PathPoints.emplace_back(Location, NavNodeRef(OstraRoads::IndexNone));
            // A mesh point lies on no segment and gets -1; a point with other flags gets segment
            // 0. OnLane points thus count as lying on segment 0, though no node is named for them.
            Made->RoadPointInfos.push_back({(Flags & EFlags::NavMesh) ? -1 : 0, Flags});
        }
        Made->MarkReady();
        return Made;
    }
    // Hands the controller a ready path instead of letting it search for one, so the points
    // followed are those the test wrote. The path needs at least one point for its end location. A
    // refused request comes back as an invalid ID.
    FAIRequestID Request(const std::shared_ptr<FNavigationPath>& Path, float AcceptanceRadius = 30.0f, bool bWithAgentRadius = true)
    {
        FAIMoveRequest Move(Path->GetEndLocation());
        Move.SetAcceptanceRadius(AcceptanceRadius);
        Move.SetReachTestIncludesAgentRadius(bWithAgentRadius);
        return Controller->RequestMove(Move, Path);
    }

    UOstraRoadsConfig* Settings = nullptr;
    ATestRoadsCharacter* Walker = nullptr;
    AExposedRoadsController* Controller = nullptr;
    std::vector<EPathFollowingResult> Ends;
};

constexpr uint8 OnLane = EFlags::VirtualNode | EFlags::InLanes;

TEST_F(RoadFollowing, AFreshComponentHoldsItsDefaultsAndBeginPlayMakesItIdle)
{
    // Made directly, without a controller or a BeginPlay, so what is read here are the
    // constructor's values; the spawned one further down has begun play.
    const auto* Fresh = NewObject<UOstraRoadsFollowingComponent>(World());
    const FOstraRoadsFollowerData& Data = Fresh->GetFollowerData();
    EXPECT_EQ(Data.FollowerStatus, EStatus::Unset);
    EXPECT_EQ(Data.MoveTargetId, -1);
    EXPECT_EQ(Data.LastSegmentIndex, -1);
    EXPECT_EQ(Data.DesiredSpeed, -1.0f);
    // 255 stands for a side not drawn yet; a request replaces it.
    EXPECT_EQ(Data.PreferredSideBit, 255);
    EXPECT_FALSE(IsValidAILocation(Data.AheadPoint));
    EXPECT_TRUE(Data.bSteerAlongLane);
    EXPECT_NE(Fresh->PathFindingQueryOwnerWithContext, nullptr);

    Spawn(FVector(-800, -50, 0));
    EXPECT_EQ(Following()->GetFollowerStatus(), EStatus::Idle);
    EXPECT_EQ(Following()->Config.Get(), Settings);
    EXPECT_EQ(Following()->MoveTargetSubsystem.Get(), Targets());
    EXPECT_EQ(Controller->GetRoadsFollowingComponent(), Following());
}

// Covers the whole way from path search to arrival: the search must answer a road path, the
// request must switch the follower to road mode, and the walk must end in Success without leaving
// the lane.
TEST_F(RoadFollowing, ARoadPathIsWalkedInRoadModeAlongTheLaneToItsGoal)
{
    Spawn(FVector(-800, -50, 0));
    std::vector<EStatus> Statuses;
    ASSERT_TRUE(MoveTo(FVector(700, -50, 0)));
    ASSERT_NE(Following()->GetPath(), nullptr);
    ASSERT_NE(Following()->GetPath()->CastPath<FOstraRoadsNavigationPath>(), nullptr) << "the roads mesh answers a road path";
    EXPECT_TRUE(Following()->IsRoadsFollowingActive());
    const FVector FirstPoint = Following()->GetPath()->PathPoints.front().Location;
    EXPECT_EQ(Following()->GetFollowerData().AheadPoint, FirstPoint) << "the first road path starts its ahead point at its first point";
    Statuses.push_back(Following()->GetFollowerStatus());
    double WorstOffLane = 0.0;
    // The status is noted only when it differs from the last one noted, so the list holds the
    // sequence of changes and not one entry per frame. The lane lies at Y -50, so Y + 50 is the
    // sideways error: feet at Y -62 are 12 off.
    ASSERT_TRUE(RunUntilEnded(60.0, [&] {
        if (Statuses.back() != Following()->GetFollowerStatus())
            Statuses.push_back(Following()->GetFollowerStatus());
        WorstOffLane = std::max(WorstOffLane, std::abs(Feet().Y + 50.0));
    }));
    EXPECT_THAT(Ends, testing::ElementsAre(EPathFollowingResult::Success));
    EXPECT_THAT(Statuses, testing::ElementsAre(EStatus::SetMoveSegment, EStatus::FollowPathSegment, EStatus::PathFinished));
    // With an acceptance radius of 30, an agent radius of 34 widened by a tenth (37.4) and 1 of
    // slack, the bound is 68.4.
    EXPECT_LT(FVector::Dist2D(Feet(), FVector(700, -50, 0)), 30.0 + 34.0 * 1.1 + 1.0) << "within the acceptance radius and the agent's";
    EXPECT_LT(WorstOffLane, 30.0) << "the walk keeps to the lane";
    // The number after "following changed" is 1 when road mode is on and 0 when it is not; the one
    // after "path finished" is the numeric result, where 0 is Success, 1 Blocked and 4 Invalid.
    EXPECT_THAT(Controller->Heard, testing::ElementsAre("following changed 1", "path finished 0"));
    EXPECT_GT(Following()->GetFollowerData().DesiredSpeed, 0.0f);

    // A later path starts its ahead point where the previous one left it.
    const FVector LeftAt = Following()->GetFollowerData().AheadPoint;
    // Only the request matters here: the ahead point is compared before a frame runs, so no
    // steering has moved it yet. Starting from the old point, and not from the new path's first
    // one, is what sets a later path apart from the first.
    ASSERT_TRUE(MoveTo(FVector(-600, -50, 0)));
    EXPECT_EQ(Following()->GetFollowerData().AheadPoint, LeftAt);
}


struct FModeCase
{
    const char* Name;
    bool bEnableRoadsFollowing;
    bool bCanFollowRoads;
};

// Both parameters must be true for road mode; the two cases below switch off one at a time, so
// each is shown to be enough to prevent it.
class RoadFollowingModes : public RoadFollowing, public testing::WithParamInterface<FModeCase>
{
};

TEST_P(RoadFollowingModes, WithoutTheConfigurationOrTheControllersConsentThePathIsFollowedTheEnginesWay)
{
    // The setting can be changed before the pawn exists, while the consent is a field of the
    // character and has to wait for Spawn. Both are in place before the request, which is when the
    // mode is decided.
    Settings->bEnableRoadsFollowing = GetParam().bEnableRoadsFollowing;
    Spawn(FVector(-800, -50, 0));
    Walker->bCanFollowRoads = GetParam().bCanFollowRoads;
    ASSERT_TRUE(MoveTo(FVector(-200, -50, 0)));
    EXPECT_FALSE(Following()->IsRoadsFollowingActive());
    bool bStayedRequested = true;
    // The frame in which the move ends is left out of the check, because finishing the path may
    // change the status. Until then the status has to stay where the request put it, as the road
    // steps that would advance it do not run.
    ASSERT_TRUE(RunUntilEnded(20.0, [&] { bStayedRequested &= Ends.empty() ? Following()->GetFollowerStatus() == EStatus::MoveRequested : true; }));
    EXPECT_TRUE(bStayedRequested);
    EXPECT_THAT(Ends, testing::ElementsAre(EPathFollowingResult::Success));
    EXPECT_EQ(Following()->GetFollowerData().DesiredSpeed, -1.0f) << "no road segment was set";
    EXPECT_THAT(Controller->Heard, testing::ElementsAre("following changed 0", "path finished 0"));
}

INSTANTIATE_TEST_SUITE_P(, RoadFollowingModes,
                         testing::Values(FModeCase{"RoadsFollowingDisabled", false, true}, FModeCase{"ControllerCannotFollowRoads", true, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Uses a locked resource to make the engine's part of the request fail, which separates what the
// follower does before that part from what it does after it.
TEST_F(RoadFollowing, TheControllerHearsOfARequestOnlyOnceTheEnginesRequestSucceeded)
{
    Spawn(FVector(-800, -50, 0));
    const auto Path = RoadPath({{FVector(-800, -50, 0), OnLane}, {FVector(700, -50, 0), OnLane}});
    Following()->LockResource();
    // The refused request still leaves traces: the status has moved to MoveRequested and a side
    // has been drawn. The controller hears nothing, so it cannot take the refused path for one
    // being followed.
    EXPECT_FALSE(Request(Path).IsValid());
    EXPECT_THAT(Controller->Heard, testing::IsEmpty());
    EXPECT_EQ(Following()->GetFollowerStatus(), EStatus::MoveRequested);
    EXPECT_NE(Following()->GetFollowerData().PreferredSideBit, 255) << "the side is drawn before the engine's request";
    Following()->ClearResourceLock();
    // The same path record is accepted once the lock is gone; now the controller is told and the
    // first segment is set, which brings in the personal space and the capsule radius.
    EXPECT_TRUE(Request(Path).IsValid());
    EXPECT_THAT(Controller->Heard, testing::ElementsAre("following changed 1"));
    EXPECT_EQ(Following()->GetFollowerStatus(), EStatus::SetMoveSegment);
    EXPECT_EQ(Following()->GetFollowerData().PersonalSpaceRadius, Settings->Movement.PersonalSpace);
    EXPECT_EQ(Following()->GetFollowerData().AgentRadius, Walker->GetCapsuleComponent()->GetScaledCapsuleRadius());
}

// A road of six way points along X, 400 apart, one segment between each pair.
class RoadFollowingOnAChain : public RoadFollowing
{
protected:
    void SetUp() override
    {
        RoadFollowing::SetUp();
        // The straight road of the base fixture has to go, so that the chain is the graph the
        // follower finds and its segment and way point numbers are the ones in use. The mesh is
        // not rebuilt.
        for (AActor* Actor : World()->GetActors())
            if (auto* Graph = Cast<AOstraRoadsGraph>(Actor))
                Graph->Destroy();
        FOstraRoadsGraphBuilder Builder;
        uint32 Previous = Builder.AddWayPoint(FVector(-1000, 0, 0));
        for (int32 Index = 1; Index < 6; ++Index)
        {
            // The way points come to lie at X -1000, -600, -200, 200, 600 and 1000.
            const uint32 Next = Builder.AddWayPoint(FVector(-1000 + 400 * Index, 0, 0));
            Segments.push_back(int32(Builder.AddSegment(Previous, Next)));
            Previous = Next;
        }
        SpawnGraph(Builder);
    }
    // Entry N joins way points N and N + 1, so the six points give five entries, 0 to 4.
    std::vector<int32> Segments;
};

TEST_F(RoadFollowingOnAChain, TheRecentSegmentsAndWayPointsHoldTheLastThreeSegmentChanges)
{
    Spawn(FVector(-1000, -50, 0));
    auto Path = std::make_shared<FOstraRoadsNavigationPath>();
    for (int32 Index = 0; Index < 6; ++Index)
    {
        Path->PathPoints.emplace_back(FVector(-1000 + 400 * Index, 0, 0), NavNodeRef(Index));
        // A point's info names the segment that leaves it. The last point has none, so it repeats
        // the one that arrives, Segments[4]; indexing by 5 would run past the end.
        Path->RoadPointInfos.push_back({Index == 5 ? Segments[4] : Segments[size_t(Index)], uint8(EFlags::WayPoint | EFlags::OnRoad)});
    }
    Path->MarkReady();
    ASSERT_TRUE(Request(Path).IsValid());
    ASSERT_TRUE(Following()->IsRoadsFollowingActive());
    // Segments are advanced by hand with no frames between, so nothing but these calls changes the
    // history. The last call is 4, and the three kept entries are therefore 2, 3 and 4, oldest
    // first; earlier ones have dropped out.
    for (int32 Index = 1; Index < 5; ++Index)
        Following()->SetMoveSegment(Index);
    EXPECT_THAT(Following()->GetRecentSegments(), testing::ElementsAre(Segments[2], Segments[3], Segments[4]));
    EXPECT_THAT(Following()->GetRecentWayPoints(), testing::ElementsAre(2, 3, 4));
    EXPECT_EQ(Following()->GetSegmentDirection(), FVector(1, 0, 0));
    EXPECT_EQ(Following()->GetLastSegmentDirection(), FVector(1, 0, 0));
}

TEST_F(RoadFollowingOnAChain, ARoadSearchOfTheFollowerOrItsPawnTurnsNotBackAgainstTheWayItDrives)
{
    Spawn(FVector(-1000, -50, 0));
    auto Path = std::make_shared<FOstraRoadsNavigationPath>();
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Path->PathPoints.emplace_back(FVector(-1000 + 400 * Index, 0, 0), NavNodeRef(Index));
        Path->RoadPointInfos.push_back({Segments[size_t(Index)], uint8(EFlags::WayPoint | EFlags::OnRoad)});
    }
    Path->MarkReady();
    ASSERT_TRUE(Request(Path).IsValid());
    // Gives the follower a current direction to the east, which the searches below pick up through
    // their querier.
    Following()->SetMoveSegment(1);
    ASSERT_EQ(Following()->GetSegmentDirection(), FVector(1, 0, 0)) << "it drives east";

    // A square of roads 1000 on a side; from the middle of its bottom road to a point by its left one, the short way
    // turns back west.
    FOstraRoadsGraphBuilder Builder;
    // The corners get nodes 0 to 3 in this order, and the expected node lists below use these
    // numbers.
    const uint32 Corners[] = {Builder.AddWayPoint(FVector(0, 0, 0)), Builder.AddWayPoint(FVector(1000, 0, 0)), Builder.AddWayPoint(FVector(1000, 1000, 0)),
                              Builder.AddWayPoint(FVector(0, 1000, 0))};
    // The remainder closes the ring: for I = 3 the segment runs from corner 3 back to corner 0.
    for (uint32 I = 0; I < 4; ++I)
        Builder.AddSegment(Corners[I], Corners[(I + 1) % 4]);
    const FOstraRoadsGraphData Square = BakeRoads(Builder);
    // Searches the baked square directly, apart from the world's graph, so that the querier is the
    // one thing that differs between the calls. West and up through node 0 is 500 + 300 = 800
    // long; east through nodes 1, 2 and 3 is 500 + 1000 + 1000 + 700 = 3200.
    const auto RealNodesFor = [&Square](const UObject* Querier) {
        FOstraRoadsPathQuery Query;
        Query.GraphData = &Square;
        Query.StartLocation = FVector(500, 0, 0);
        Query.EndLocation = FVector(0, 300, 0);
        // The direction penalty has to be asked for by flag; it is what makes the longer way win
        // for a querier that drives east.
        Query.Options.Flags = FOstraRoadsPathFindingOptions::bNavMeshIfNoRoadPath | FOstraRoadsPathFindingOptions::bDirectionPenalties;
        Query.Querier = Querier;
        std::vector<FOstraRoadsPathPoint> Points;
        EXPECT_EQ(OstraRoads::FindRoadPath(Query, Points), EOstraRoadsFindPathStatus::Success);
        std::vector<int32> Nodes;
        for (const FOstraRoadsPathPoint& Point : Points)
            if (Point.NodeIdx != -1)
                Nodes.push_back(Point.NodeIdx);
        return Nodes;
    };
    EXPECT_EQ(RealNodesFor(Controller), (std::vector<int32>{1, 2, 3})) << "the follower: the long way round";
    EXPECT_EQ(RealNodesFor(Walker), (std::vector<int32>{1, 2, 3})) << "its pawn: its controller's follower";
    // A plain actor leads to no follower and so to no driving direction; the search then has
    // nothing to penalise and takes the short way.
    AActor* Bystander = World()->SpawnActor<AActor>();
    EXPECT_EQ(RealNodesFor(Bystander), (std::vector<int32>{0})) << "an actor without a follower: the short way";
}

TEST_F(RoadFollowing, APawnThatCannotMoveFinishesItsPathBlockedWithinASecond)
{
    Spawn(FVector(-800, -50, 0));
    // With no walking speed the character makes no headway while its follower keeps steering, so
    // the move can end here only because it is found stuck.
    Walker->GetCharacterMovement()->MaxWalkSpeed = 0.0f;
    ASSERT_TRUE(Request(RoadPath({{FVector(-800, -50, 0), OnLane}, {FVector(700, -50, 0), OnLane}})).IsValid());
    const double Start = World()->GetTimeSeconds();
    ASSERT_TRUE(RunUntilEnded(3.0));
    EXPECT_THAT(Ends, testing::ElementsAre(EPathFollowingResult::Blocked));
    EXPECT_LE(World()->GetTimeSeconds() - Start, 1.1) << "two stuck samples half a second apart";
    EXPECT_THAT(Controller->Heard, testing::ElementsAre("following changed 1", "path finished 1"));
}

TEST_F(RoadFollowing, AnOvershootUnderFiftyCountsAsArrivedOnlyWhileMovingAway)
{
    Spawn(FVector(-800, -50, 0));
    // The agent radius is left out of the reach test, so the plain acceptance radius is exactly
    // 30. With it, the radius would be 67.4 and would hide the overshoot rule.
    ASSERT_TRUE(Request(RoadPath({{FVector(-800, -50, 0), OnLane}, {FVector(700, -50, 0), OnLane}}), 30.0f, false).IsValid());
    FOstraRoadsFollowerData& Data = Following()->Data;
    Data.DestinationLocation = FVector(700, -50, 0);
    // The goal is at X 700. At 720 the point is within 30 and the direction does not matter. At
    // 740 and 749 it is outside 30 but less than 50 past the goal, which counts only while moving
    // on in +X. At 751 it is too far past, and 660 is 40 short of the goal, so not an overshoot.
    const struct
    {
        double X;
        double VelocityX;
        bool bReached;
    } Cases[] = {{720, 100, true}, {720, -100, true}, {740, 100, true}, {749, 100, true}, {740, -100, false}, {751, 100, false}, {660, 100, false}};
    for (const auto& Case : Cases)
    {
        // The rule reads the direction of travel from this field and not from the character, so it
        // can be set without walking.
        Data.MovementVelocity = FVector(Case.VelocityX, 0, 0);
        EXPECT_EQ(Following()->HasReachedDestination(FVector(Case.X, -50, 0)), Case.bReached) << Case.X << " moving " << Case.VelocityX;
    }
}

TEST_F(RoadFollowing, AtANavigationLinkTheGoalWaitsOnlyForAPawnThatHandlesLinksOffTheRoad)
{
    Spawn(FVector(-800, -50, 0));
    const struct
    {
        double LinkX;  // the last segment begins a link here; the goal is at X 680
        bool bHandlesLinks;
        bool bReached;
    } Cases[] = {{600, false, true}, {600, true, false}, {380, true, true}};
    for (const auto& Case : Cases)
    {
        // An ordinary mesh path keeps the follower off the road, where the link rule applies. The
        // middle point carries the link flag, so the segment that starts there, number 1, is the
        // link segment.
        auto Path = std::make_shared<FNavMeshPath>();
        Path->PathPoints = {FNavPathPoint(FVector(-800, -50, 0)), FNavPathPoint(FVector(Case.LinkX, -50, 0), INVALID_NAVNODEREF, ENavPathPointFlag::OffMeshLink),
                            FNavPathPoint(FVector(680, -50, 0))};
        Path->MarkReady();
        Walker->bWantsNavLinkHandling = Case.bHandlesLinks;
        ASSERT_TRUE(Request(Path, 30.0f, false).IsValid());
        ASSERT_FALSE(Following()->IsRoadsFollowingActive());
        // Makes the link segment current without walking there. The tested location, X 675, is 5
        // short of the goal and so well within 30: a false answer can come only from the link
        // rule.
        Following()->SetMoveSegment(1);
        // Within 100 of a link 80 back the goal waits; 300 along a longer link segment, and near its end, it does not.
        EXPECT_EQ(Following()->HasReachedDestination(FVector(675, -50, 0)), Case.bReached) << Case.LinkX << " " << Case.bHandlesLinks;
    }
}

TEST_F(RoadFollowing, ThePlayerInTheWayOfAnOffRoadStretchBlocksThePathOnlyEveryTwoSeconds)
{
    // Keeps the walker slow, so that it stays short of the player, who stands 180 ahead: at 30 a
    // second it covers no more than about 66 by the second block.
    Settings->Movement.MovementParams.MovementParams_MaxSpeed = 30.0f;
    Spawn(FVector(-800, -50, 0));
    // Y -45 is 5 beside the line of the path at Y -50, so the player stands in the way of the
    // off-road stretch.
    auto* Player = Cast<ACharacter>(World()->SpawnActor(ACharacter::StaticClass(), FTransform(FVector(-620, -45, 90.2))));
    APlayerController* PlayerController = World()->GetFirstPlayerController();
    ASSERT_NE(PlayerController, nullptr);
    PlayerController->Possess(Player);
    // Two mesh points followed by a lane point make the first segment off-road, the part where the
    // player can block. A new record is made for each request, because following may rewrite the
    // points of a path in place, as the transition tests show.
    const auto OffRoad = [] {
        return RoadPath({{FVector(-800, -50, 0), EFlags::NavMesh}, {FVector(-300, -50, 0), EFlags::NavMesh}, {FVector(700, -50, 0), OnLane}});
    };
    ASSERT_TRUE(Request(OffRoad()).IsValid());
    EXPECT_TRUE(Following()->IsPathMixingNavMeshAndRoad());
    ASSERT_TRUE(RunUntilEnded(0.5));
    EXPECT_THAT(Ends, testing::ElementsAre(EPathFollowingResult::Blocked));
    const double FirstBlock = World()->GetTimeSeconds();

    Ends.clear();
    // The player still stands in the way, but the follower remembers its last block and holds the
    // next one back until two seconds have gone by since then. The upper bound of 2.2 shows that
    // it then comes promptly.
    ASSERT_TRUE(Request(OffRoad()).IsValid());
    ASSERT_TRUE(RunUntilEnded(3.0));
    EXPECT_THAT(Ends, testing::ElementsAre(EPathFollowingResult::Blocked));
    EXPECT_GT(World()->GetTimeSeconds() - FirstBlock, 2.0);
    EXPECT_LT(World()->GetTimeSeconds() - FirstBlock, 2.2);

    // Beside the stretch (farther than his radius from it) the player blocks nothing.
    Ends.clear();
    // Y 40 is 90 away from the line of the path.
    Player->SetActorLocation(FVector(-620, 40, 90.2));
    ASSERT_TRUE(Request(OffRoad()).IsValid());
    // The run lasts 2.5 seconds, longer than the two-second hold since the last block, so the hold
    // cannot be the reason that nothing ends the move. The goal itself is far out of reach in that
    // time.
    EXPECT_FALSE(RunUntilEnded(2.5));
}

TEST_F(RoadFollowing, AMoveTargetIsPausedBehindResumedWhenCaughtUpAndItsEndEndsThePathWhenItTeleports)
{
    Settings->MoveTargets.bUseMoveTargets = true;
    Settings->MoveTargets.bTeleportFollower = true;
    Spawn(FVector(-800, -50, 0));
    // Recognisable values show that a follower without a move target answers false and leaves the
    // caller's variables untouched.
    FVector Location(1, 2, 3);
    FVector Direction(4, 5, 6);
    EXPECT_FALSE(Following()->GetMoveTargetLocationAndDirection(Location, Direction));
    EXPECT_EQ(Location, FVector(1, 2, 3));
    EXPECT_EQ(Direction, FVector(4, 5, 6));

    ASSERT_TRUE(Request(RoadPath({{FVector(-800, -50, 0), OnLane}, {FVector(700, -50, 0), OnLane}})).IsValid());
    ASSERT_EQ(Targets()->Requests.size(), 1u);
    const FOstraRoadsMoveTargetRequest& Asked = Targets()->Requests[0];
    EXPECT_EQ(Asked.Agent, Walker);
    // -1 means the follower has no target yet and wants a new one; the double then gives out ID 1.
    EXPECT_EQ(Asked.MoveTargetId, -1);
    EXPECT_EQ(Asked.LaneSide, Following()->GetFollowerData().PreferredSideBit);
    EXPECT_EQ(Asked.StartIndex, -1);
    EXPECT_EQ(Asked.SideOffset, FOstraRoadsMoveTargetRequest::Unset);
    EXPECT_EQ(Asked.Path, Following()->GetPath());
    EXPECT_EQ(Following()->GetMoveTargetId(), 1);

    FOstraRoadsMoveTarget& Target = Targets()->Targets.at(1);
    // Places the target relative to where the feet are now, since the walker moves between calls,
    // and sets its state outright, so no case depends on what the one before did. Calls are
    // cleared before the single tick, so what comes back is that frame's calls alone.
    const auto PlaceTarget = [&](double AheadX, EOstraRoadsMoveTargetState State) {
        Target.Movement.SmoothedLocation = Feet() + FVector(AheadX, 0, 0);
        Target.Movement.Direction = FVector(1, 0, 0);
        Target.State = State;
        Targets()->Calls.clear();
        Loop.Tick();
        return Targets()->Calls;
    };
    using EState = EOstraRoadsMoveTargetState;
    // Pausing and resuming happen at different distances, which keeps a target from flickering
    // between the two: a moving one is left alone at 200 and paused at 360, a paused one is left
    // alone at 150 and resumed at 90. The sign counts too, as a target 150 behind resumes.
    EXPECT_THAT(PlaceTarget(200, EState::Moving), testing::IsEmpty());
    EXPECT_THAT(PlaceTarget(360, EState::Moving), testing::ElementsAre("Pause 1"));
    EXPECT_THAT(PlaceTarget(150, EState::Paused), testing::IsEmpty()) << "still too far, and ahead of the agent";
    EXPECT_THAT(PlaceTarget(90, EState::Paused), testing::ElementsAre("Resume 1"));
    EXPECT_THAT(PlaceTarget(-150, EState::Paused), testing::ElementsAre("Resume 1")) << "the agent is ahead of it";
    EXPECT_TRUE(Following()->GetMoveTargetLocationAndDirection(Location, Direction));
    EXPECT_EQ(Direction, FVector(1, 0, 0));
    EXPECT_GT(Target.FollowerSpeed, 0.0f) << "the follower writes its speed into its target";

    // Drops the "following changed 1" of the request, so the list below holds just what the end of
    // the target causes.
    Controller->Heard.clear();
    // This case comes last, because the target is destroyed in it and there is none left to place
    // afterwards. As the follower teleports with its targets, the end of the target ends the path
    // too, with the result Invalid.
    EXPECT_THAT(PlaceTarget(100, EState::Done), testing::ElementsAre("Destroy 1"));
    EXPECT_THAT(Ends, testing::ElementsAre(EPathFollowingResult::Invalid));
    EXPECT_THAT(Controller->Heard, testing::ElementsAre("path finished 4"));
    EXPECT_EQ(Following()->GetMoveTargetId(), -1);
    EXPECT_EQ(Following()->GetFollowerStatus(), EStatus::PathFinished);
}

ATestRoadsCharacter* RoadFollowing::SpawnNeighbour(const FVector& Feet)
{
    auto* Pawn = Cast<ATestRoadsCharacter>(World()->SpawnActor(ATestRoadsCharacter::StaticClass(), FTransform(Feet + FVector(0, 0, 90.2))));
    auto* Proxy = NewObject<URoadFollowerTestProxy>(Pawn);
    Proxy->Pawn = Pawn;
    // The pawn is set on the proxy before it joins the layer, so a location asked for from then on
    // is the pawn's and not the zero vector.
    World()->GetSubsystem<UOstraSpatialSubsystem>()->AddProxyElement(Proxy, FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_OstraRoads_Test));
    return Pawn;
}

TEST_F(RoadFollowing, NeighboursAreTheAgentsFoundAndTheStandingObstaclesEachOnceTransportsCountingWide)
{
    Spawn(FVector(-800, -50, 0));
    ATestRoadsCharacter* Transport = SpawnNeighbour(FVector(-700, 60, 0));
    auto* Abilities = Cast<UAbilitySystemComponent>(Transport->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
    Abilities->AddLooseGameplayTag(TAG_RoadsTest_Transport);
    ATestRoadsCharacter* Plain = SpawnNeighbour(FVector(-850, 100, 0));
    ATestRoadsCharacter* Standing = SpawnNeighbour(FVector(-650, -120, 0));
    // This neighbour is known in two ways, as an agent in the layer and as a standing mark of
    // radius 40. It must come out once, as the standing one.
    Roads()->SetAgentMark(Standing, FVector(-650, -120, 0), 40.0f, nullptr);
    SpawnNeighbour(FVector(-100, 100, 0)); // beyond the detection range

    ASSERT_TRUE(Request(RoadPath({{FVector(-800, -50, 0), OnLane}, {FVector(700, -50, 0), OnLane}})).IsValid());
    Loop.TickFrames(30); // past the first agent query, a share of its far interval on
    const auto& Neighbours = Following()->GetSteeringState().Neighbours;
    std::vector<std::pair<float, bool>> RadiusAndStanding;
    for (const FOstraRoadsSteeringNeighbour& Neighbour : Neighbours)
        RadiusAndStanding.emplace_back(Neighbour.Radius, Neighbour.bStanding);
    // A standing radius grows by whatever the walker's capsule exceeds its personal space. With a
    // capsule of 34 and a personal space of 25, for instance, 40 becomes 49; with a personal space
    // of 34 or more it stays 40. The transport counts as 120 whatever its capsule, and the plain
    // pawn with its capsule radius.
    const float OwnSpace = std::max(Settings->Movement.PersonalSpace, Walker->GetCapsuleComponent()->GetScaledCapsuleRadius());
    EXPECT_THAT(RadiusAndStanding, testing::UnorderedElementsAre(std::pair(40.0f + OwnSpace - Settings->Movement.PersonalSpace, true), std::pair(120.0f, false),
                                                                 std::pair(Plain->GetCapsuleComponent()->GetScaledCapsuleRadius(), false)));

    // An agent that ignores others keeps only the standing obstacles.
    Walker->bIgnoreAgents = true;
    Loop.TickFrames(1);
    // The marked neighbour remains because it comes from the marks and not from the agent query,
    // which is the part being ignored.
    ASSERT_EQ(Following()->GetSteeringState().Neighbours.Num(), 1);
    EXPECT_TRUE(Following()->GetSteeringState().Neighbours[0].bStanding);
}

TEST_F(RoadFollowing, ANeighbourThatIsARoadFollowerCountsWithItsPersonalSpaceAndVelocity)
{
    // A value of its own, so the neighbour's radius can be told from a capsule radius: a pawn
    // without a follower would count with the latter.
    Settings->Movement.PersonalSpace = 25.0f;
    Spawn(FVector(-800, -50, 0));
    ATestRoadsCharacter* Other = SpawnNeighbour(FVector(-600, -50, 0));
    auto* OtherController = World()->SpawnActor<AExposedRoadsController>();
    OtherController->Possess(Other);
    ASSERT_TRUE(Request(RoadPath({{FVector(-800, -50, 0), OnLane}, {FVector(700, -50, 0), OnLane}})).IsValid());
    FAIMoveRequest Move(FVector(600, -50, 0));
    // The other follower needs a request of its own, since its personal space is taken over when a
    // segment is set and its velocity comes from its steering.
    ASSERT_TRUE(OtherController->RequestMove(Move, RoadPath({{FVector(-600, -50, 0), OnLane}, {FVector(600, -50, 0), OnLane}})).IsValid());
    Loop.TickFrames(30);
    const auto& Neighbours = Following()->GetSteeringState().Neighbours;
    ASSERT_EQ(Neighbours.Num(), 1);
    EXPECT_EQ(Neighbours[0].Radius, 25.0f);
    const auto* OtherFollowing = Cast<UOstraRoadsFollowingComponentImpl>(OtherController->GetPathFollowingComponent());
    EXPECT_GT(OtherFollowing->GetFollowerData().Velocity.X, 0.0);
}

TEST_F(RoadFollowing, TheAgentQueryIsStaggeredByThePawnAndComesSoonerOnceAgentsAreAround)
{
    Spawn(FVector(-800, -50, 0));
    EXPECT_FLOAT_EQ(Following()->GetFollowerData().QueryStagger, 0.0f) << "taken at the request";
    ASSERT_TRUE(Request(RoadPath({{FVector(-800, -50, 0), OnLane}, {FVector(700, -50, 0), OnLane}})).IsValid());
    // The low 16 bits of the ID are scaled to 0 to 1, so that pawns with different IDs query at
    // different times. An ID of 0x12345 keeps 0x2345, which is 9029, and gives about 0.138.
    EXPECT_FLOAT_EQ(Following()->GetFollowerData().QueryStagger, float(Walker->GetUniqueID() & 0xFFFFu) / 65535.0f);
    const FOstraRoadsSteeringState& Steering = Following()->GetSteeringState();
    std::vector<double> Times;
    // Collects the distinct query times in order, by watching the steering state after each frame;
    // a time that stays the same over several frames is entered once.
    const auto Run = [&](int32 Frames) {
        Times.clear();
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            Loop.Tick();
            if (Times.empty() || Times.back() != Steering.NextQueryTime)
                Times.push_back(Steering.NextQueryTime);
        }
    };
    Run(70); // the intervals are single-precision settings
    ASSERT_GE(Times.size(), 3u);
    // 70 frames are about 1.17 seconds, enough for three times at 0.3 apart. The first gap is not
    // used, because the stagger shifts the first query.
    EXPECT_NEAR(Times[2] - Times[1], 0.3, 1e-6) << "alone and far from the player";
    SpawnNeighbour(Feet() + FVector(150, 60, 0));
    Run(50);
    ASSERT_GE(Times.size(), 4u);
    // The last two times are compared, as the earlier ones in this run may still have been set at
    // the long interval before the neighbour was found.
    EXPECT_NEAR(Times.back() - Times[Times.size() - 2], 0.1, 1e-6) << "with an agent around";
}

TEST_F(RoadFollowing, ACharacterOnNavigationWalkingFollowsTheRoadToItsGoal)
{
    Spawn(FVector(-800, -50, 0));
    // Set before the move is requested, so the whole walk happens in this mode; the check after
    // the run shows that following the road does not switch it back to ordinary walking.
    Walker->GetCharacterMovement()->SetGroundMovementMode(EMovementMode::MOVE_NavWalking);
    ASSERT_EQ(Walker->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_NavWalking);
    ASSERT_TRUE(MoveTo(FVector(200, -50, 0)));
    EXPECT_TRUE(Following()->IsRoadsFollowingActive());
    ASSERT_TRUE(RunUntilEnded(30.0));
    EXPECT_THAT(Ends, testing::ElementsAre(EPathFollowingResult::Success));
    EXPECT_EQ(Walker->GetCharacterMovement()->MovementMode, EMovementMode::MOVE_NavWalking);
    // 70 is the reach of 30 plus 34 widened by a tenth, 67.4, rounded up.
    EXPECT_LT(FVector::Dist2D(Feet(), FVector(200, -50, 0)), 70.0);
}

TEST_F(RoadFollowing, EndOfPlayLetsGoOfTheStepInFlightWithoutWaitingAndDestroysTheMoveTarget)
{
    Settings->MoveTargets.bUseMoveTargets = true;
    // Lets a steering step still be running on a worker when the controller is destroyed; with
    // waiting frames there would be none in flight.
    Loop.bFramesWaitForTasks = false;
    Spawn(FVector(-800, -50, 0));
    ASSERT_TRUE(Request(RoadPath({{FVector(-800, -50, 0), OnLane}, {FVector(700, -50, 0), OnLane}})).IsValid());
    Loop.TickFrames(5);
    ASSERT_EQ(Following()->GetMoveTargetId(), 1);
    // Taken before Destroy and read after it. The checks stay within the same frame, with no tick
    // between, because the component's memory lasts only until the frame ends.
    UExposedRoadFollowing* Ending = Following();
    const FOstraRoadsSteeringState& Steering = Ending->GetSteeringState();
    Controller->Destroy(); // its components end play now; their memory goes at the end of the frame
    EXPECT_FALSE(Steering.bStepPending);
    EXPECT_FALSE(Steering.CurrentTask.IsValid());
    EXPECT_EQ(Steering.OlderTasks.Num(), 0);
    EXPECT_EQ(Ending->GetMoveTargetId(), -1);
    EXPECT_EQ(Targets()->GetMoveTarget(1), nullptr);
    // Comes after the checks on purpose: waiting earlier would let the tasks finish by themselves
    // and would no longer show that the component let go of them.
    FTasks::WaitUntilIdle(); // a task still running finishes into its own block
}

// Many followers with their steering on real workers, frames not waiting for them, while the road graph comes and
// goes and paths are replaced.
TEST_F(RoadFollowing, ManyFollowersSteerOnWorkersWhileTheGraphComesAndGoesAndPathsAreReplaced)
{
    Loop.bFramesWaitForTasks = false;
    std::vector<AExposedRoadsController*> Controllers;
    for (int32 Index = 0; Index < 6; ++Index)
    {
        // The pawns start 60 apart in X and 20 apart in Y, alternating, close enough to be each
        // other's neighbours from the start.
        ATestRoadsCharacter* Pawn = SpawnNeighbour(FVector(-900 + 60 * Index, -50 + 20 * (Index % 2), 0));
        auto* Each = World()->SpawnActor<AExposedRoadsController>();
        Each->Possess(Pawn);
        Controllers.push_back(Each);
    }
    AOstraRoadsGraph* Extra = nullptr;
    for (int32 Frame = 0; Frame < 240; ++Frame)
    {
        // New paths arrive every 40 frames while the old ones are still being walked, so steps in
        // flight lose their path. Each path starts at the pawn's present feet and keeps its Y.
        if (Frame % 40 == 0)
        {
            for (size_t Index = 0; Index < Controllers.size(); ++Index)
            {
                const FVector From = FeetLocationOfPawn(*Controllers[Index]->GetPawn());
                FAIMoveRequest Move(FVector(800, From.Y, 0));
                Controllers[Index]->RequestMove(Move, RoadPath({{From, OnLane}, {FVector(800, From.Y, 0), OnLane}}));
            }
        }
        // The extra graph is spawned and destroyed by turns every 25 frames. The two rhythms
        // differ, so graph changes fall at different points of the walks; they coincide at frames
        // 0 and 200.
        if (Frame % 25 == 0)
        {
            if (Extra)
            {
                Extra->Destroy();
                Extra = nullptr;
            }
            else
            {
                Extra = SpawnGraph(600.0);
            }
        }
        Loop.Tick();
    }
    // No task may still be running while the results are read and the fixture is torn down.
    FTasks::WaitUntilIdle();
    for (AExposedRoadsController* Each : Controllers)
        EXPECT_GT(FeetLocationOfPawn(*Each->GetPawn()).X, -700.0) << "each follower made way";
}


// A wall across X = -800 (from X -1000 to -600 at Y -300) that mesh paths between its sides walk around.
class RoadTransitions : public RoadFollowing
{
protected:
    // Called by the base SetUp before the mesh is built, so the wall leaves a gap in the mesh.
    void AddScenery() override
    {
        auto* Wall = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        // The extents are halves: centred at (-800, -300, 100), the wall spans X -1000 to -600, Y
        // -320 to -280 and Z 0 to 200.
        Wall->SetBoxExtent(FVector(200, 20, 100));
        Wall->SetWorldTransform(FTransform(FQuat(), FVector(-800, -300, 100)));
    }
    static std::vector<uint8> FlagsOf(const FOstraRoadsNavigationPath& Path)
    {
        std::vector<uint8> Flags;
        for (const FOstraRoadsPointInfo& Info : Path.RoadPointInfos)
            Flags.push_back(Info.PointFlags);
        return Flags;
    }
    // Every point but the last ones kept stands for a mesh point: no node, segment -1, flag 0x10 only.
    static bool AreStretchPoints(const FOstraRoadsNavigationPath& Path, size_t From, size_t To)
    {
        for (size_t Index = From; Index < To; ++Index)
            if (Path.RoadPointInfos[Index].SegmentIndex != -1 || Path.RoadPointInfos[Index].PointFlags != EFlags::NavMesh ||
                Path.PathPoints[Index].NodeRef != NavNodeRef(-1) || Path.PathPoints[Index].Flags != 0)
                return false;
        return true;
    }
};

struct FStartStretchCase
{
    const char* Name;
    // The stretch: across the wall, or clear of it and of the road's edges.
    FVector Start;
    FVector End;
    int32 Segments;      // "ov.Roads.PathFollowing.EnableNavPathSegments"
    int32 Unified;       // "ov.Roads.EnableUnifiedNavigation"
    // The flags of the path's last point, which the replacement must keep and which can also
    // forbid it.
    uint8 LastFlags;
    bool bReplaced;
};

// The straight line between these two, along X -800, runs through the wall, so a mesh path between
// them must bend.
const FVector Across[] = {FVector(-800, -600, 0), FVector(-800, 400, 0)};

class RoadStartTransitions : public RoadTransitions, public testing::WithParamInterface<FStartStretchCase>
{
};

TEST_P(RoadStartTransitions, ATwoPointRoadPathBecomesTheMeshPointsFollowedByItsLastPointWhenTheStretchBends)
{
    const FStartStretchCase& Case = GetParam();
    FScopedRoadsVariable Segments("ov.Roads.PathFollowing.EnableNavPathSegments", Case.Segments);
    FScopedRoadsVariable Unified("ov.Roads.EnableUnifiedNavigation", Case.Unified);
    const FVector& Start = Case.Start;
    const FVector& End = Case.End;
    Spawn(Start);
    const auto Path = RoadPath({{Start, EFlags::VirtualNode}, {End, Case.LastFlags}});
    // The replacement happens inside the request and in the shared record itself, which is why
    // Path can be examined directly afterwards.
    ASSERT_TRUE(Request(Path).IsValid());
    EXPECT_EQ(Following()->GetFollowerData().bStartStretchReplaced, Case.bReplaced);
    if (!Case.bReplaced)
    {
        EXPECT_THAT(FlagsOf(*Path), testing::ElementsAre(EFlags::VirtualNode, Case.LastFlags));
        return;
    }
    ASSERT_GT(Path->PathPoints.size(), 2u);
    // The first point now comes from the mesh and may differ slightly from the start, so it is
    // compared with a tolerance; the last point is the original one and must match exactly.
    EXPECT_LT(FVector::Dist2D(Path->PathPoints.front().Location, Start), 1.0);
    EXPECT_EQ(Path->PathPoints.back().Location, End);
    EXPECT_EQ(FlagsOf(*Path).back(), Case.LastFlags);
    EXPECT_TRUE(AreStretchPoints(*Path, 0, Path->PathPoints.size() - 1));
    EXPECT_EQ(Following()->GetCurrentTargetLocation(), Path->PathPoints[1].Location) << "the destination is the new segment's end";
    EXPECT_EQ(Following()->PathFindingQueryOwnerWithContext->Options.ContextName, FName("HandleNavMeshTransitionToRoad"));
    EXPECT_EQ(Following()->PathFindingQueryOwnerWithContext->Options.Flags, 0x1A);
    ASSERT_TRUE(RunUntilEnded(30.0));
    EXPECT_THAT(Ends, testing::ElementsAre(EPathFollowingResult::Success)) << "the walk goes round the wall";
}

// The first case is the one that replaces the stretch. Each of the others changes a single
// condition from it: a stretch that does not bend, segments switched off, unified navigation
// switched on, or a last point within the lanes.
INSTANTIATE_TEST_SUITE_P(, RoadStartTransitions,
                         testing::Values(FStartStretchCase{"AroundTheWall", Across[0], Across[1], 1, 0, EFlags::OnRoad, true},
                                         FStartStretchCase{"StraightStretchKept", FVector(0, -900, 0), FVector(0, -400, 0), 1, 0, EFlags::OnRoad, false},
                                         FStartStretchCase{"SegmentsOff", Across[0], Across[1], 0, 0, EFlags::OnRoad, false},
                                         FStartStretchCase{"UnifiedNavigationOn", Across[0], Across[1], 1, 1, EFlags::OnRoad, false},
                                         FStartStretchCase{"LastPointWithinTheLanes", Across[0], Across[1], 1, 0, uint8(EFlags::OnRoad | EFlags::InLanes), false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(RoadTransitions, TheLastStretchIsReplacedOnceTheSegmentNearsTheEnd)
{
    FScopedRoadsVariable Segments("ov.Roads.PathFollowing.EnableNavPathSegments", 1);
    const FVector Before(-800, 800, 0);
    const FVector Last(-800, -600, 0);
    Spawn(Before);
    // Three points in a line along X -800: the first stretch, Y 800 to 400, is clear, and the
    // second, Y 400 to -600, crosses the wall. So the request has nothing to replace, and the end
    // is dealt with in the first frame.
    const auto Path = RoadPath({{Before, EFlags::OnRoad}, {FVector(-800, 400, 0), EFlags::OnRoad}, {Last, EFlags::OnRoad}});
    ASSERT_TRUE(Request(Path).IsValid());
    EXPECT_FALSE(Following()->GetFollowerData().bStartStretchReplaced) << "the first stretch is straight";
    EXPECT_EQ(Path->PathPoints.size(), 3u);
    Loop.Tick();
    EXPECT_TRUE(Following()->GetFollowerData().bEndStretchReplaced);
    ASSERT_GT(Path->PathPoints.size(), 3u);
    EXPECT_EQ(Path->PathPoints[1].Location, FVector(-800, 400, 0)) << "the stretch's first point stays";
    EXPECT_LT(FVector::Dist2D(Path->PathPoints.back().Location, Last), 1.0);
    // Here the range runs to the very end: unlike at the start of a path, the last point is
    // replaced by a mesh point too, which is why its location above is compared with a tolerance.
    EXPECT_TRUE(AreStretchPoints(*Path, 2, Path->PathPoints.size()));
    EXPECT_EQ(Following()->PathFindingQueryOwnerWithContext->Options.ContextName, FName("HandleRoadTransitionToNavMesh"));
    // Further frames still find the segment near the end; if the follower did not remember the
    // replacement, the path could be rewritten and its size change.
    const size_t Replaced = Path->PathPoints.size();
    Loop.TickFrames(3);
    EXPECT_EQ(Path->PathPoints.size(), Replaced) << "once per request";
}

} // namespace
