// The asynchronous move-to task on a floor that Recast builds: the move starts when the worker's answer arrives, an
// answer for a query that is over changes nothing, and goals, requests and pawns that cannot move fail at once; the
// spline walk goes stretch by stretch to the spline's end.
#include "AITask_FollowSpline.h"
#include "BTTask_FollowSplinePath.h"
#include "VantrelAITask_AsyncMoveTo.h"
#include "VantrelBTTask_MoveTo.h"
#include "VantrelFollowSplineTypes.h"
#include "AI/AIController.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BlackboardComponent.h"
#include "AI/BlackboardData.h"
#include "AI/PathFollowingComponent.h"
#include "Core/Tasks.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/Character.h"
#include "Framework/PawnMovementComponent.h"
#include "Framework/SplineComponent.h"
#include "Navigation/NavigationPath.h"
#include "Character/OstraCharacterMovementProfile.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"
#include "OstraCharacterMovement.h"
#include "OstraPathfindingProvider.h"
#include "Navigation/RecastNavMesh.h"
#include "VantrelVisAnimTickTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>

// The move node with its task preparation in reach of the tests.
class UTestAsyncMoveNode : public UVantrelBTTask_MoveTo
{
    QS_CLASS(UTestAsyncMoveNode, UVantrelBTTask_MoveTo)
public:
    using UVantrelBTTask_MoveTo::PrepareMoveTask;
};
QS_IMPLEMENT_CLASS(UTestAsyncMoveNode, "VantrelAITests")

// A navigation mesh that takes its queries over: it answers the ids it is told (0 refuses), records the requests and
// aborts, and delivers only when the test does.
class AAnsweringProviderNavMesh : public ARecastNavMesh, public IOstraPathfindingProvider
{
    QS_CLASS(AAnsweringProviderNavMesh, ARecastNavMesh)
public:
    // Keeps the delegate even when NextId is 0 and the query is refused, so positions in Delegates
    // count requests, not accepted queries. A missing context name is stored as the empty name,
    // which keeps Names in step with Delegates.
    uint32 FindPathAsync(UNavigationSystemV1*, const FNavAgentProperties&, FPathFindingQuery, const FNavPathQueryDelegate& ResultDelegate, const FName* ContextName,
                         int32) override
    {
        Names.push_back(ContextName ? *ContextName : FName());
        Delegates.push_back(ResultDelegate);
        return NextId;
    }
    // Just notes the id. The delegate stays in the list, so a test can still deliver an answer
    // after the abort, as a late worker would.
    void AbortAsyncFindPathRequest(UNavigationSystemV1*, uint32 QueryId) override { Aborts.push_back(QueryId); }

    // The id of the next answer. It does not advance by itself: a test that needs distinct queries
    // changes it before it starts the move.
    uint32 NextId = 41;
    std::vector<FName> Names;
    std::vector<FNavPathQueryDelegate> Delegates;
    std::vector<uint32> Aborts;
};
// The interface is named to the class object as well as inherited in C++, so that the object
// system knows of it.
QS_IMPLEMENT_CLASS(AAnsweringProviderNavMesh, "VantrelAITests", [](auto& C) { C.template Interface<IOstraPathfindingProvider>(); })

// A character on the locomotion movement, whose movement profiles set its travel speed.
class AProfiledWalker : public ACharacter
{
    QS_CLASS(AProfiledWalker, ACharacter)
};
QS_IMPLEMENT_CLASS(AProfiledWalker, "VantrelAITests")
namespace
{
// The constant exists to run this call while the program's statics are initialised, before any
// test spawns the walker. Spawned earlier, the character would have the default movement component
// and no profiles.
const bool bProfiledWalkerMovement = ACharacter::SetDefaultSubobjectClass<AProfiledWalker, UOstraCharacterMovement>(ACharacter::CharacterMovementComponentName);
} // namespace

// A character whose animation tick requests are kept for the test to read.
class AAnimTickWalker : public ACharacter, public IVantrelVisAnimTickTarget
{
    QS_CLASS(AAnimTickWalker, ACharacter)
public:
    // One entry per requester: a second request under the same name replaces the first, and a
    // single reset removes it.
    void RequestVisAnimTick(FName Requester, EVisibilityBasedAnimTickOption Option) override { Requests[Requester] = Option; }
    void ResetVisAnimTick(FName Requester) override { Requests.erase(Requester); }
    std::map<FName, EVisibilityBasedAnimTickOption> Requests;
};
QS_IMPLEMENT_CLASS(AAnimTickWalker, "VantrelAITests", [](auto& C) { C.template Interface<IVantrelVisAnimTickTarget>(); })

namespace
{
// Builds two separate floors with a navigation mesh over them, and a controller that possesses a
// character on the larger one. Tests start moves with StartMove, let the answers arrive with
// Settle and read the outcome from the task, from Watch or from the path following component.
class VantrelAsyncMoveToTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        // The extents are half sizes, so the top of this floor lies at Z 0 and it reaches 1000 cm
        // from the origin in X and Y.
        AddFloor(FVector(0, 0, -50), FVector(1000, 1000, 50));
        // The island spans X 2800 to 3200. The gap of 1800 cm to the main floor has no navigation,
        // so a path towards it can only be partial.
        AddFloor(FVector(3000, 0, -50), FVector(200, 200, 50));
        System = UNavigationSystemV1::GetCurrent(World());
        // Built after the floors exist and before any query; the assertion below stops the fixture
        // if no mesh came of it.
        System->Build();
        ASSERT_NE(System->GetReadyNavData(), nullptr);
        NPC = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(-600, 0, 92)));
        Controller = World()->SpawnActor<AAIController>();
        // A move is made for the controller's pawn, so possession comes before any task is set up.
        Controller->Possess(NPC);
        Following = Controller->GetPathFollowingComponent();
        ASSERT_NE(Following, nullptr);
    }
    void AddFloor(const FVector& Centre, const FVector& Extent)
    {
        auto* Floor = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        Floor->SetBoxExtent(Extent);
        Floor->SetWorldTransform(FTransform(FQuat(), Centre));
    }
    // The order is fixed: SetUp gives the task its request, and ReadyForActivation makes the first
    // attempt before it returns. The caller can therefore read a query id, or a failure, at once
    // and without a tick.
    UVantrelAITask_AsyncMoveTo* StartMove(const FAIMoveRequest& Request)
    {
        auto* Task = UAITask::NewAITask<UVantrelAITask_AsyncMoveTo>(*Controller);
        Task->SetUp(*Controller, Request);
        Task->ReadyForActivation();
        return Task;
    }
    // The result the task finishes with, heard after the task itself is gone (a finished task goes with the frame).
    static std::shared_ptr<std::optional<EPathFollowingResult>> Watch(UVantrelAITask_AsyncMoveTo& Task)
    {
        // The lambda shares ownership of this value, so it can be read after the task is gone. It
        // hears just what is broadcast after Watch was called: a move that already failed inside
        // StartMove leaves it empty.
        auto Heard = std::make_shared<std::optional<EPathFollowingResult>>();
        Task.OnMoveFinished.AddLambda([Heard](EPathFollowingResult Result, AAIController*) { *Heard = Result; });
        return Heard;
    }
    static FAIMoveRequest To(const FVector& Goal) { return FAIMoveRequest(Goal).SetAcceptanceRadius(20.0f); }
    // Counts the queries that wait in the navigation system's own asynchronous queue.
    size_t Pending() const
    {
        std::vector<FAsyncPathFindingQuery> Queries;
        System->GetPendingAsyncQueries(Queries);
        return Queries.size();
    }
    // Takes one asynchronous query through its whole course: the first tick sends it to a worker,
    // the wait lets the worker finish, and the second tick brings the answer back to the task.
    void Settle()
    {
        Loop.Tick();
        FTasks::WaitUntilIdle();
        Loop.Tick();
    }

    UNavigationSystemV1* System = nullptr;
    ACharacter* NPC = nullptr;
    AAIController* Controller = nullptr;
    UPathFollowingComponent* Following = nullptr;
};

TEST_F(VantrelAsyncMoveToTest, TheMoveStartsOnTheAnswerWithThePathASynchronousSearchFinds)
{
    const FVector Goal(600, 300, 0);
    UVantrelAITask_AsyncMoveTo* Task = StartMove(To(Goal));
    EXPECT_NE(Task->GetAsyncQueryId(), 0u);
    EXPECT_EQ(Pending(), 1u);
    EXPECT_EQ(Following->GetStatus(), EPathFollowingStatus::Idle) << "nothing moves before the answer";

    FPathFindingQuery Query;
    // Built before Settle, while the character still stands at its start. Once the move runs, a
    // new query would begin somewhere else and the two paths could not be compared.
    ASSERT_TRUE(Controller->BuildPathfindingQuery(Task->GetMoveRequest(), Query));
    Settle();
    EXPECT_EQ(Task->GetAsyncQueryId(), 0u);
    ASSERT_EQ(Following->GetStatus(), EPathFollowingStatus::Moving);
    EXPECT_EQ(Task->GetMoveRequestID(), Following->GetCurrentRequestId());
    EXPECT_TRUE(Task->IsActive());

    const FPathFindingResult Sync = System->FindPathSync(UNavigationSystemV1::GetAgentPropertiesOf(Controller), Query);
    ASSERT_TRUE(Sync.Path);
    // An assertion and not an expectation, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(Following->GetPath()->PathPoints.size(), Sync.Path->PathPoints.size());
    for (size_t Index = 0; Index < Sync.Path->PathPoints.size(); ++Index)
        EXPECT_EQ(Following->GetPath()->PathPoints[Index].Location, Sync.Path->PathPoints[Index].Location) << Index;
}

TEST_F(VantrelAsyncMoveToTest, UnusableGoalsFailAtOnceWithoutAQuery)
{
    const double Infinity = std::numeric_limits<double>::infinity();
    // Each goal has one bad component. The last two hold the largest float, which is finite as a
    // double, so a test for infinity and NaN alone would let them through.
    const FVector Goals[] = {FVector(Infinity, 0, 0), FVector(0, -Infinity, 0), FVector(0, 0, std::nan("")), FVector(3.4028235e38, 0, 0),
                             FVector(0, -3.4028235e38, 0)};
    for (const FVector& Goal : Goals)
    {
        // No tick runs between the start and the checks, so the failure must come from the
        // activation itself and the finished task can still be read.
        UVantrelAITask_AsyncMoveTo* Task = StartMove(To(Goal));
        EXPECT_TRUE(Task->IsFinished()) << Goal.X << "," << Goal.Y << "," << Goal.Z;
        EXPECT_EQ(Task->GetMoveResult(), EPathFollowingResult::Invalid) << Goal.X << "," << Goal.Y << "," << Goal.Z;
        EXPECT_EQ(Pending(), 0u);
    }
    // This goal is a finite number but lies 4000 cm beyond the floor's edge, so it fails on the
    // projection to the mesh and not on its value.
    UVantrelAITask_AsyncMoveTo* OffMesh = StartMove(To(FVector(0, 5000, 0)));
    EXPECT_EQ(OffMesh->GetMoveResult(), EPathFollowingResult::Invalid) << "a goal that projects nowhere";
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(VantrelAsyncMoveToTest, AMoveWithoutPathFindingIsTheSynchronousOneAndAPawnAtItsGoalSucceedsAtOnce)
{
    // The move is already running when StartMove returns; no Settle is needed because no answer is
    // awaited.
    UVantrelAITask_AsyncMoveTo* Direct = StartMove(To(FVector(600, 0, 0)).SetUsePathfinding(false));
    EXPECT_EQ(Direct->GetAsyncQueryId(), 0u);
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(Following->GetStatus(), EPathFollowingStatus::Moving);
    EXPECT_EQ(Direct->GetMoveRequestID(), Following->GetCurrentRequestId());

    // A request to start from the previous path goes the synchronous way too, although it does use
    // path finding.
    UVantrelAITask_AsyncMoveTo* Previous = StartMove(To(FVector(500, 0, 0)).SetStartFromPreviousPath(true));
    EXPECT_EQ(Previous->GetAsyncQueryId(), 0u);
    EXPECT_EQ(Pending(), 0u);

    // The goal is the character's own feet, at distance 0 and so inside the acceptance radius of
    // 20. The flag tells this success from one reached by walking.
    UVantrelAITask_AsyncMoveTo* There = StartMove(To(NPC->GetMovementComponent()->GetActorFeetLocation()));
    EXPECT_TRUE(There->IsFinished());
    EXPECT_EQ(There->GetMoveResult(), EPathFollowingResult::Success);
    EXPECT_TRUE(There->GetMoveFinish().HasFlag(FPathFollowingResultFlags::AlreadyAtGoal));
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(VantrelAsyncMoveToTest, AnAnswerForAQueryThatIsOverChangesNothingOrEndsTheTask)
{
    {
        // A second attempt before the answer: the first query is aborted and its answer would carry an old sequence.
        UVantrelAITask_AsyncMoveTo* Task = StartMove(To(FVector(600, 300, 0)));
        const uint32 First = Task->GetAsyncQueryId();
        const int32 Sequence = Task->GetQuerySequence();
        // A second attempt on a task whose query is still open, as happens when a move is
        // restarted.
        Task->ConditionalPerformMove();
        EXPECT_NE(Task->GetAsyncQueryId(), First);
        // A rise of one is not enough: from 1 the sequence must reach at least 3.
        EXPECT_GT(Task->GetQuerySequence(), Sequence + 1);
        // Still one and not two, so the first query has left the queue.
        EXPECT_EQ(Pending(), 1u);
        Settle();
        EXPECT_EQ(Following->GetStatus(), EPathFollowingStatus::Moving);
        EXPECT_EQ(Task->GetMoveRequestID(), Following->GetCurrentRequestId());
        Task->EndTask();
    }
    {
        // Another move took the path following meanwhile.
        const auto Finished = Watch(*StartMove(To(FVector(600, -300, 0))));
        // The last argument turns path finding off, so this move takes the path following at once,
        // before the task's answer can arrive.
        Controller->MoveToLocation(FVector(0, 500, 0), 20.0f, true, false);
        const FAIRequestID Other = Following->GetCurrentRequestId();
        Settle();
        // An empty result would fail this comparison as well, so it also proves that the task did
        // finish.
        EXPECT_EQ(*Finished, EPathFollowingResult::Aborted);
        EXPECT_EQ(Following->GetCurrentRequestId(), Other) << "the other move goes on";
    }
    {
        // The task is destroyed while its query runs.
        Following->AbortMove(*Controller, FPathFollowingResultFlags::None);
        Settle();
        UVantrelAITask_AsyncMoveTo* Task = StartMove(To(FVector(600, 300, 0)));
        Task->EndTask();
        EXPECT_EQ(Task->GetAsyncQueryId(), 0u);
        EXPECT_EQ(Pending(), 0u);
        // Gives a late answer the chance to arrive; the path following must stay idle all the
        // same.
        Settle();
        EXPECT_EQ(Following->GetStatus(), EPathFollowingStatus::Idle);
    }
    {
        // The pawn changed hands.
        const auto Finished = Watch(*StartMove(To(FVector(600, 300, 0))));
        auto* Other = World()->SpawnActor<ACharacter>(nullptr, FTransform(FVector(-600, 300, 92)));
        // The query was asked for the first character. Its path would start in the wrong place for
        // the new one, 300 cm to the side, so the task ends as aborted.
        Controller->Possess(Other);
        Settle();
        EXPECT_EQ(*Finished, EPathFollowingResult::Aborted);
    }
}

TEST_F(VantrelAsyncMoveToTest, APartialPathFailsUnlessTheRequestAllowsIt)
{
    // The middle of the far floor: the goal itself projects to the mesh, so both moves get as far
    // as a search.
    const FVector Island(3000, 0, 0);
    const auto Strict = Watch(*StartMove(To(Island).SetAllowPartialPath(false)));
    Settle();
    EXPECT_EQ(*Strict, EPathFollowingResult::Invalid);

    UVantrelAITask_AsyncMoveTo* Loose = StartMove(To(Island).SetAllowPartialPath(true));
    Settle();
    EXPECT_TRUE(Loose->IsActive());
    EXPECT_EQ(Following->GetStatus(), EPathFollowingStatus::Moving);
    // The move runs, but towards the end of the part that could be found; the path says so itself.
    EXPECT_TRUE(Following->GetPath()->IsPartial());
}
TEST_F(VantrelAsyncMoveToTest, ASplineGoalLooksOneStepAheadAndIsTheEndOnceTheEndIsWithinReach)
{
    auto* Owner = World()->SpawnActor<AActor>();
    auto* Spline = Cast<USplineComponent>(Owner->AddComponentByClass(USplineComponent::StaticClass()));
    ASSERT_NE(Spline, nullptr);
    // The owner is spawned at the origin, so the points can be read as world positions.
    Spline->Points = {FVector(-600, 0, 0), FVector(600, 0, 0)};
    auto* OffMesh = Cast<USplineComponent>(Owner->AddComponentByClass(USplineComponent::StaticClass()));
    // The whole spline lies at Y 1500 and beyond, outside the floor that ends at 1000, so no step
    // on it finds navigation.
    OffMesh->Points = {FVector(-600, 1500, 0), FVector(-600, 4000, 0)};
    struct FCase
    {
        const char* What;
        const USplineComponent* Path;
        FVector Stand;
        bool bBackwards;
        float Extra;
        EFollowSplineGoalResult Expected;
        double GoalX;
    };
    // The default step is 100 cm. From -600 it leads to -500, and with 100 extra to -400. At 520
    // just 80 cm remain, less than a step, so the goal is the end at 600. Backwards from -560 the
    // remaining 40 cm lead to the start at -600.
    const FCase Cases[] = {
        {"one default step ahead", Spline, FVector(-600, 0, 92), false, 0.0f, EFollowSplineGoalResult::Intermediate, -500.0},
        {"the extra distance adds to the step", Spline, FVector(-600, 0, 92), false, 100.0f, EFollowSplineGoalResult::Intermediate, -400.0},
        {"the last 100 cm forwards", Spline, FVector(520, 0, 92), false, 0.0f, EFollowSplineGoalResult::EndReached, 600.0},
        {"backwards from the middle", Spline, FVector(0, 0, 92), true, 0.0f, EFollowSplineGoalResult::Intermediate, -100.0},
        {"backwards ends at the start", Spline, FVector(-560, 0, 92), true, 0.0f, EFollowSplineGoalResult::EndReached, -600.0},
        {"a step off the navigation", OffMesh, FVector(-600, 0, 92), false, 0.0f, EFollowSplineGoalResult::NoGoal, 12345.0},
    };
    for (const FCase& Case : Cases)
    {
        NPC->SetActorLocation(Case.Stand);
        // A value no case can produce. It is still there after NoGoal, which shows that the
        // function leaves the caller's goal alone when it has none.
        FVector Goal(12345, 0, 0);
        EXPECT_EQ(VantrelAI::ComputeFollowSplineGoal(Controller, Case.Path, Case.bBackwards, Goal, Case.Extra), Case.Expected) << Case.What;
        EXPECT_NEAR(Goal.X, Case.GoalX, 1.0) << Case.What;
    }
    FVector Goal;
    EXPECT_EQ(VantrelAI::ComputeFollowSplineGoal(nullptr, Spline, false, Goal, 0.0f), EFollowSplineGoalResult::NoGoal);
    EXPECT_EQ(VantrelAI::ComputeFollowSplineGoal(Controller, nullptr, false, Goal, 0.0f), EFollowSplineGoalResult::NoGoal);
}
TEST_F(VantrelAsyncMoveToTest, TheTreeNodePreparesAnAsynchronousMoveNamedAfterItsTreeAndItself)
{
    // A name's number is stored one higher than it is printed, so the 3 given here appears as the
    // suffix _2.
    auto* Tree = NewObject<UBehaviorTree>(World(), nullptr, FName(std::string_view("BT_Guard"), 3));
    EXPECT_EQ(UVantrelBTTask_MoveTo::MakeRequesterName(Tree, "Go"), FName("BehaviorTree\\BT_Guard_2\\Go")) << "the third instance's number";
    EXPECT_EQ(UVantrelBTTask_MoveTo::MakeRequesterName(nullptr, "Go"), FName("BehaviorTree\\UnknownTree\\Go"));

    auto* Node = NewObject<UTestAsyncMoveNode>(World());
    EXPECT_EQ(Node->NodeName, "Move To (with async pathfinding)");
    auto* Brain = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
    ASSERT_NE(Brain, nullptr);
    // With no existing task the node makes a new one. The null memory pointer is enough here,
    // since the preparation is called without running the node.
    auto* Task = Cast<UVantrelAITask_AsyncMoveTo>(Node->PrepareMoveTask(*Brain, nullptr, To(FVector(600, 0, 0))));
    ASSERT_NE(Task, nullptr);
    EXPECT_EQ(Task->GetInstanceName(), FName("Behavior"));
    EXPECT_EQ(Task->RequesterName, FName("BehaviorTree\\UnknownTree\\Move To (with async pathfinding)")) << "a component running no tree";
    // The same pointer comes back with its request replaced, so a node that moves again does not
    // pile up tasks.
    EXPECT_EQ(Node->PrepareMoveTask(*Brain, Task, To(FVector(500, 0, 0))), Task) << "its own task is reused";
    EXPECT_EQ(Task->GetMoveRequest().GetGoalLocation(), FVector(500, 0, 0));

    Node->bUseAsyncPathfinding = false;
    UAITask_MoveTo* Engine = Node->PrepareMoveTask(*Brain, nullptr, To(FVector(600, 0, 0)));
    ASSERT_NE(Engine, nullptr);
    // The cast must fail: with the option off the node falls back to the engine's plain move task.
    EXPECT_EQ(Cast<UVantrelAITask_AsyncMoveTo>(Engine), nullptr);
}
TEST_F(VantrelAsyncMoveToTest, ASplineGoalLooksAheadOneSecondOfTheMovementProfilesTopSpeed)
{
    auto* Spline = Cast<USplineComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(USplineComponent::StaticClass()));
    Spline->Points = {FVector(-600, 0, 0), FVector(600, 0, 0)};
    auto* Walker = World()->SpawnActor<AProfiledWalker>(nullptr, FTransform(FVector(-600, 0, 92)));
    auto* Movement = Walker ? Cast<UOstraCharacterMovement>(Walker->GetCharacterMovement()) : nullptr;
    ASSERT_NE(Movement, nullptr);
    auto* Profile = NewObject<UOstraCharacterMovementProfile>(World());
    // At 300 cm per second the look-ahead is 300 cm, not the default 100: from -600 the goal is
    // -300, and with 100 extra it is -200.
    Profile->MovementConfig.MaxSpeed = 300.0f;
    Movement->PushMovementProfile(Profile);
    // Pushing the profile does not make it current at once. Without these ticks the step would
    // still come from the old speed.
    Settle();
    ASSERT_EQ(Movement->GetCurrentMovementProfile(), Profile) << "the stack's top is current from the next movement tick";
    // The goal is computed for the controller's pawn, so the walker has to replace the fixture's
    // character first.
    Controller->Possess(Walker);
    FVector Goal;
    EXPECT_EQ(VantrelAI::ComputeFollowSplineGoal(Controller, Spline, false, Goal, 0.0f), EFollowSplineGoalResult::Intermediate);
    EXPECT_NEAR(Goal.X, -300.0, 1.0);
    EXPECT_EQ(VantrelAI::ComputeFollowSplineGoal(Controller, Spline, false, Goal, 100.0f), EFollowSplineGoalResult::Intermediate);
    EXPECT_NEAR(Goal.X, -200.0, 1.0);
}
class VantrelAsyncMoveToProviderTest : public VantrelAsyncMoveToTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // Has the navigation system create the double as its mesh when the fixture builds, so the
        // queries of these tests end up in its lists.
        return {{"Engine", "[/Script/NavigationSystem.NavigationSystemV1]\nNavigationDataClass=/Script/VantrelAITests.AnsweringProviderNavMesh\n"}};
    }
    // Null if the configured class was not used; the tests assert this before they touch the
    // lists.
    AAnsweringProviderNavMesh* Provider() const { return Cast<AAnsweringProviderNavMesh>(System->GetDefaultNavDataInstance()); }
    // A path made from points alone, with no search behind it, so a test can hand over a usable or
    // a useless one at will.
    static std::shared_ptr<FNavigationPath> ReadyPath(const std::vector<FVector>& Points) { return std::make_shared<FNavigationPath>(Points); }
};

TEST_F(VantrelAsyncMoveToProviderTest, TheProviderHearsTheRequesterAndOnlyTheCurrentQuerysUsableAnswerMoves)
{
    AAnsweringProviderNavMesh* Mesh = Provider();
    ASSERT_NE(Mesh, nullptr);
    auto* Task = UAITask::NewAITask<UVantrelAITask_AsyncMoveTo>(*Controller);
    Task->SetUp(*Controller, To(FVector(600, 0, 0)));
    // Set between SetUp and activation, which is why StartMove is not used: the query leaves
    // during activation and carries the name it finds then.
    Task->RequesterName = FName("Tester");
    Task->ReadyForActivation();
    ASSERT_EQ(Mesh->Names, std::vector<FName>{FName("Tester")});
    EXPECT_EQ(Task->GetAsyncQueryId(), 41u);

    // The answer comes through the right delegate with a good path, but its id is 40 while the
    // task waits for 41. The id alone has to give it away.
    Mesh->Delegates[0].ExecuteIfBound(40, ENavigationQueryResult::Success, ReadyPath({FVector(-600, 0, 0), FVector(600, 0, 0)}));
    EXPECT_TRUE(Task->IsActive()) << "another query's answer";
    EXPECT_EQ(Task->GetAsyncQueryId(), 41u);
    EXPECT_EQ(Following->GetStatus(), EPathFollowingStatus::Idle);

    const auto Finished = Watch(*Task);
    // The right id and a successful result, yet a single point is no way to walk. The task must
    // finish as invalid.
    Mesh->Delegates[0].ExecuteIfBound(41, ENavigationQueryResult::Success, ReadyPath({FVector(600, 0, 0)}));
    EXPECT_EQ(*Finished, EPathFollowingResult::Invalid) << "a path of one point";
    EXPECT_TRUE(Mesh->Aborts.empty()) << "an answered query is not aborted";

    struct FCase
    {
        const char* What;
        ENavigationQueryResult Result;
        std::shared_ptr<FNavigationPath> Path;
        // No value means that the task has not finished: its answer was accepted and the move is
        // under way.
        std::optional<EPathFollowingResult> Expected;
    };
    const FCase Cases[] = {
        {"a failed search", ENavigationQueryResult::Fail, ReadyPath({FVector(-600, 0, 0), FVector(600, 0, 0)}), EPathFollowingResult::Invalid},
        {"no path", ENavigationQueryResult::Success, nullptr, EPathFollowingResult::Invalid},
        {"a usable path", ENavigationQueryResult::Success, ReadyPath({FVector(-600, 0, 0), FVector(600, 0, 0)}), std::nullopt},
    };
    for (const FCase& Case : Cases)
    {
        // A fresh id for each case, starting at 42, so an answer cannot match the query of the
        // case before.
        Mesh->NextId += 1;
        auto* Next = StartMove(To(FVector(600, 0, 0)));
        const auto Outcome = Watch(*Next);
        // The newest delegate belongs to the task just started. It is called directly, so the
        // outcome is there without a tick.
        Mesh->Delegates.back().ExecuteIfBound(Mesh->NextId, Case.Result, Case.Path);
        EXPECT_EQ(*Outcome, Case.Expected) << Case.What;
    }
    // Holds because the usable path is the last case; its move is still running when the loop
    // ends.
    EXPECT_EQ(Following->GetStatus(), EPathFollowingStatus::Moving);
}

TEST_F(VantrelAsyncMoveToProviderTest, ARefusedQueryFailsAtOnceAndANewAttemptAbortsTheRunningQuery)
{
    AAnsweringProviderNavMesh* Mesh = Provider();
    ASSERT_NE(Mesh, nullptr);
    // An id of 0 is a refusal: there is no query to wait for and none to abort.
    Mesh->NextId = 0;
    auto* First = UAITask::NewAITask<UVantrelAITask_AsyncMoveTo>(*Controller);
    First->SetUp(*Controller, To(FVector(600, 0, 0)));
    // Attached before activation, because the refusal ends the task inside ReadyForActivation and
    // a later listener would miss it.
    const auto Refused = Watch(*First);
    First->ReadyForActivation();
    EXPECT_EQ(*Refused, EPathFollowingResult::Invalid);
    EXPECT_EQ(First->GetAsyncQueryId(), 0u);
    EXPECT_TRUE(Mesh->Aborts.empty());

    Mesh->NextId = 50;
    auto* Task = StartMove(To(FVector(600, 0, 0)));
    Mesh->NextId = 51;
    // Asks for a second path while query 50 is open. That query is aborted and 51 takes its place.
    Task->ConditionalPerformMove();
    EXPECT_EQ(Mesh->Aborts, std::vector<uint32>{50});
    // Three requests have been recorded by now: the refused one, 50 and 51. The last but one is
    // therefore the delegate of query 50, whose good path must not start a move.
    Mesh->Delegates[Mesh->Delegates.size() - 2].ExecuteIfBound(50, ENavigationQueryResult::Success, ReadyPath({FVector(-600, 0, 0), FVector(600, 0, 0)}));
    EXPECT_EQ(Task->GetAsyncQueryId(), 51u) << "the first query's late answer is dropped";
    Task->EndTask();
    EXPECT_EQ(Mesh->Aborts, (std::vector<uint32>{50, 51})) << "ending the task aborts its query";
}
} // namespace

// Adds a walkable spline, one off the navigation and a walker that records its animation tick
// requests to the floors and the controller of the base fixture.
class VantrelFollowSplineTest : public VantrelAsyncMoveToTest
{
protected:
    void SetUp() override
    {
        VantrelAsyncMoveToTest::SetUp();
        auto* Owner = World()->SpawnActor<AActor>();
        Spline = Cast<USplineComponent>(Owner->AddComponentByClass(USplineComponent::StaticClass()));
        Spline->Points = {FVector(-600, 0, 0), FVector(600, 0, 0)};
        OffMesh = Cast<USplineComponent>(Owner->AddComponentByClass(USplineComponent::StaticClass()));
        OffMesh->Points = {FVector(-600, 1500, 0), FVector(-600, 4000, 0)};
        // The fixture's other character stands aside, on the far floor.
        NPC->SetActorLocation(FVector(3000, 0, 92));
        Walker = World()->SpawnActor<AAnimTickWalker>(nullptr, FTransform(FVector(-600, 0, 92)));
        // The controller changes over to the walker, so the spline tasks started on it move this
        // character from the spline's start.
        Controller->Possess(Walker);
    }
    UAITask_FollowSpline* StartWalk(USplineComponent* Path, bool bBackwards)
    {
        auto* Task = UAITask::NewAITask<UAITask_FollowSpline>(*Controller);
        // The request has no goal, because the task works that out from the spline. Spline and
        // direction must be set before activation, which computes the first stretch.
        Task->SetUp(*Controller, FAIMoveRequest().SetAcceptanceRadius(20.0f));
        Task->FollowedSpline = Path;
        Task->bMoveBackwards = bBackwards;
        Task->ReadyForActivation();
        return Task;
    }
    // Frames until the result is heard (at most Frames).
    void RunUntil(const std::optional<EPathFollowingResult>& Heard, int32 Frames)
    {
        // Heard is a reference, so a result that arrives during a tick ends the loop. The frame
        // limit keeps a walk that never finishes from hanging the test.
        for (int32 Frame = 0; Frame < Frames && !Heard; ++Frame)
            Loop.Tick();
    }
    FVector Feet() const { return Walker->GetMovementComponent()->GetActorFeetLocation(); }
    // How near a stretch's goal the walker stops (cm): the acceptance radius and its own radius.
    static constexpr double Reach = 60.0;

    USplineComponent* Spline = nullptr;
    USplineComponent* OffMesh = nullptr;
    AAnimTickWalker* Walker = nullptr;
};

TEST_F(VantrelFollowSplineTest, TheWalkGoesStretchByStretchToTheSplinesEndWhileTheAnimationKeepsTicking)
{
    struct FCase
    {
        const char* What;
        FVector Start;
        bool bBackwards;
        double EndX;
    } const Cases[] = {{"forwards", FVector(-600, 0, 92), false, 600.0}, {"backwards from the middle", FVector(0, 0, 92), true, -600.0}};
    for (const FCase& Case : Cases)
    {
        // Puts the walker back for each case; the second would otherwise begin where the first one
        // ended.
        Walker->SetActorLocation(Case.Start);
        UAITask_FollowSpline* Task = StartWalk(Spline, Case.bBackwards);
        // A weak pointer, since the task is destroyed after it finishes and the test wants to see
        // that happen.
        const TWeakObjectPtr<UAITask_FollowSpline> Weak(Task);
        auto Heard = std::make_shared<std::optional<EPathFollowingResult>>();
        Task->OnMoveFinished.AddLambda([Heard](EPathFollowingResult Result, AAIController*) { *Heard = Result; });
        EXPECT_EQ(Walker->Requests[UAITask_FollowSpline::AnimTickRequester], EVisibilityBasedAnimTickOption::OnlyTickMontagesWhenNotRendered) << Case.What;
        EXPECT_EQ(Task->LastGoalResult, EFollowSplineGoalResult::Intermediate) << Case.What << ": the first stretch is one step";
        // The difference is taken without its sign, so one check serves both directions: from -600
        // to -500 and from 0 to -100 are 100 cm each.
        EXPECT_NEAR(std::abs(Task->GetMoveRequest().GetGoalLocation().X - Case.Start.X), 100.0, 1.0) << Case.What;

        RunUntil(*Heard, 600);
        // Stops here when the frames ran out, as the next line reads the value.
        ASSERT_TRUE(Heard->has_value()) << Case.What;
        EXPECT_EQ(**Heard, EPathFollowingResult::Success) << Case.What;
        EXPECT_NEAR(Feet().X, Case.EndX, Reach) << Case.What << ": the walk ends at the end, not a step short of it";
        // The finished task goes with the frame, so one more tick is needed before the weak
        // pointer can be empty.
        Loop.Tick();
        EXPECT_FALSE(Weak.IsValid()) << Case.What;
        EXPECT_TRUE(Walker->Requests.empty()) << Case.What << ": the tick request goes with the task";
    }
}

TEST_F(VantrelFollowSplineTest, AWalkWithoutAGoalWaitsAndOneThatLosesItsGoalKeepsTheLastOne)
{
    // The spline lies off the navigation, so activation finds no first goal. The task itself stays
    // active; failing in that case is left to the tree node, tested below.
    UAITask_FollowSpline* Task = StartWalk(OffMesh, false);
    for (int32 Frame = 0; Frame < 10; ++Frame)
        Loop.Tick();
    EXPECT_TRUE(Task->IsActive()) << "no goal yet: it waits";
    EXPECT_EQ(Following->GetStatus(), EPathFollowingStatus::Idle) << "and does not walk to the world's origin";
    EXPECT_NEAR(Feet().X, -600.0, 1.0);

    // Swapped on the running task without a restart: the task reads its spline again when it
    // ticks.
    Task->FollowedSpline = Spline;
    for (int32 Frame = 0; Frame < 3 && Following->GetStatus() == EPathFollowingStatus::Idle; ++Frame)
        Loop.Tick();
    EXPECT_EQ(Following->GetStatus(), EPathFollowingStatus::Moving) << "a goal, asked again each tick, starts the walk";
    const FVector Goal = Task->GetMoveRequest().GetGoalLocation();

    // The goal is lost in the middle of a stretch. The sixty frames are enough to finish that
    // stretch, so the walker must then stand near the old goal and the task must still be waiting.
    Task->FollowedSpline = OffMesh;
    for (int32 Frame = 0; Frame < 60; ++Frame)
        Loop.Tick();
    EXPECT_TRUE(Task->IsActive());
    EXPECT_EQ(Task->LastGoalResult, EFollowSplineGoalResult::NoGoal);
    EXPECT_EQ(Task->GetMoveRequest().GetGoalLocation(), Goal) << "the stretch keeps its goal";
    EXPECT_NEAR(FVector::Dist2D(Feet(), Goal), 0.0, Reach);
}

TEST_F(VantrelFollowSplineTest, TheTreeNodeWalksTheSplineOnItsKeyAndFailsWithoutAFirstGoal)
{
    auto* Blackboard = Cast<UBlackboardComponent>(Controller->AddComponentByClass(UBlackboardComponent::StaticClass()));
    auto* Brain = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
    auto* Asset = NewObject<UBehaviorTree>(World());
    Asset->BlackboardAsset = NewObject<UBlackboardData>(World());
    Asset->BlackboardAsset->Keys = {{"Path", EBlackboardKeyType::Object, USplineComponent::StaticClass()}, {"Back", EBlackboardKeyType::Bool, nullptr}};
    auto* Node = NewObject<UBTTask_FollowSplinePath>(World());
    EXPECT_EQ(Node->NodeName, "Follow Spline");
    EXPECT_TRUE(Node->bObserveBlackboardValue);
    Node->BlackboardKey.SelectedKeyName = "Path";
    Node->MoveBackwardsBlackboardKey.SelectedKeyName = "Back";
    // The selected names are looked up in the tree's blackboard asset here, so the keys have to
    // exist first. The two assertions confirm that the lookup found their types.
    Node->InitializeNode(*Asset, nullptr);
    ASSERT_EQ(Node->BlackboardKey.SelectedKeyType, EBlackboardKeyType::Object);
    ASSERT_EQ(Node->MoveBackwardsBlackboardKey.SelectedKeyType, EBlackboardKeyType::Bool);

    Blackboard->SetValueAsObject("Path", OffMesh);
    // The node decides within the call: with no first goal it fails and leaves nothing running,
    // unlike the bare task, which waits.
    EXPECT_EQ(Brain->ExecuteTask(*Node), EBTNodeResult::Failed) << "no first goal";
    EXPECT_EQ(Following->GetStatus(), EPathFollowingStatus::Idle);

    Blackboard->SetValueAsObject("Path", Spline);
    // The walker has not moved from -600, the spline's start, and that is the end when going
    // backwards. The task finishes during the call, so the node never reports that it is in
    // progress.
    Blackboard->SetValueAsBool("Back", true);
    EXPECT_EQ(Brain->ExecuteTask(*Node), EBTNodeResult::Succeeded) << "backwards from the start: at the end already";

    Blackboard->SetValueAsBool("Back", false);
    // Asserted, because the node memory read next holds a running task just while the node is in
    // progress.
    ASSERT_EQ(Brain->ExecuteTask(*Node), EBTNodeResult::InProgress);
    // The running task is kept in the component's memory for the node and not in the node itself,
    // so it is fetched from there.
    auto* Task = Cast<UAITask_FollowSpline>(UBTTask_MoveTo::GetMoveMemory(Brain->GetNodeMemory(*Node)).Task.Get());
    ASSERT_NE(Task, nullptr);
    EXPECT_EQ(Task->FollowedSpline.Get(), Spline);
    EXPECT_FALSE(Task->bMoveBackwards);
    EXPECT_EQ(Task->GetInstanceName(), FName("Behavior"));
    // Ends when the node is done or after 600 frames; in the second case the result check below
    // fails, as the task is still running.
    for (int32 Frame = 0; Frame < 600 && Brain->IsTaskRunning(*Node); ++Frame)
        Loop.Tick();
    EXPECT_EQ(Brain->GetTaskResult(*Node), EBTNodeResult::Succeeded);
    EXPECT_NEAR(Feet().X, 600.0, Reach);
}
