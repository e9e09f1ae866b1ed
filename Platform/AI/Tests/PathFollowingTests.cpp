// Path following on meshes that Recast builds from small scenes: characters walked by their AI controller around a
// wall, the order in which moves finish, the focus priorities, a derived controller's path following, goals that
// move and paths that go out of date, navigation walking, and the move tasks and behaviour-tree move node on top.
#include "AI/AIController.h"
#include "AI/BTTask_MoveTo.h"
#include "AI/BehaviorTree.h"
#include "AI/BehaviorTreeComponent.h"
#include "AI/BTTask_Wait.h"
#include "AI/BlackboardComponent.h"
#include "AI/BrainComponent.h"
#include "AI/Tasks/AITask_MoveTo.h"
#include "AI/PathFollowingComponent.h"
#include "AI/Tests/AIWallSceneTest.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Navigation/NavigationPath.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// Walks characters frame by frame over a built mesh and compares what the controller reports with
// what the pawn did. PathFollowingTest holds the state the tests share: SpawnWalker fills Walker
// and Controller and listens to the controller, so finished moves gather in Ends, and
// RunUntilEnded ticks the loop until Ends has an entry. Tests call Build, then SpawnWalker, then
// ask for moves, and clear Ends before they wait for a later one. The classes registered at the
// top replace default subobjects; two of them count calls before passing them on. BTMoveToTest
// adds a blackboard and a behaviour tree to the same controller.
class UCountingPathFollowing : public UPathFollowingComponent
{
    QS_CLASS(UCountingPathFollowing, UPathFollowingComponent)
public:
    // Raised once per FollowPathSegment call, so a test can tell that this component drove the
    // pawn and not a stock one.
    int32 FollowSteps = 0;

protected:
    // Counts the call and leaves the steering to the base class, so the pawn walks as it would
    // without the count.
    void FollowPathSegment(float DeltaTime) override
    {
        ++FollowSteps;
        UPathFollowingComponent::FollowPathSegment(DeltaTime);
    }
};
QS_IMPLEMENT_CLASS(UCountingPathFollowing, "PlatformAITests")

class ACountingAIController : public AAIController
{
    // Adds nothing of its own: it exists so that the replacement registered below applies to it
    // and leaves plain AAIController alone.
    QS_CLASS(ACountingAIController, AAIController)
};
// The constant that follows exists for its initialiser, which registers the replacement during
// static initialisation; the answer is kept for a test to check.
QS_IMPLEMENT_CLASS(ACountingAIController, "PlatformAITests")
const bool bCountingPathFollowing =
    AActor::SetDefaultSubobjectClass(ACountingAIController::StaticClass(), AAIController::PathFollowingComponentName, UCountingPathFollowing::StaticClass());

// A replacement that is no path following: the controller keeps its own.
class AMisreplacedAIController : public AAIController
{
    // Empty as well, so that the unsuitable replacement registered for it touches no other
    // controller in these tests.
    QS_CLASS(AMisreplacedAIController, AAIController)
};
QS_IMPLEMENT_CLASS(AMisreplacedAIController, "PlatformAITests")
const bool bMisreplacedPathFollowing =
    AActor::SetDefaultSubobjectClass(AMisreplacedAIController::StaticClass(), AAIController::PathFollowingComponentName, UActorComponent::StaticClass());

// Counts the floor searches by collision.
class UFloorCountingMovement : public UCharacterMovementComponent
{
    QS_CLASS(UFloorCountingMovement, UCharacterMovementComponent)
public:
    // Counts before calling on, so a search is counted whatever it finds.
    void FindFloor(const FVector& CapsuleLocation, FFindFloorResult& OutFloorResult, bool bCanUseCachedLocation, const FHitResult* DownwardSweepResult) override
    {
        ++FloorSearches;
        UCharacterMovementComponent::FindFloor(CapsuleLocation, OutFloorResult, bCanUseCachedLocation, DownwardSweepResult);
    }
    int32 FloorSearches = 0;
};
QS_IMPLEMENT_CLASS(UFloorCountingMovement, "PlatformAITests")

class AFloorCountingCharacter : public ACharacter
{
    // Gives the movement replacement below a character class of its own, so that walkers spawned
    // as ACharacter keep the stock movement.
    QS_CLASS(AFloorCountingCharacter, ACharacter)
};
QS_IMPLEMENT_CLASS(AFloorCountingCharacter, "PlatformAITests")
const bool bFloorCountingMovement =
    ACharacter::SetDefaultSubobjectClass<AFloorCountingCharacter, UFloorCountingMovement>(ACharacter::CharacterMovementComponentName);

namespace
{
// One finished move as the controller reported it. Id and result are compared together, so a list
// of these shows which moves ended, how, and in what order.
struct FMoveEnd
{
    FAIRequestID Id;
    EPathFollowingResult Result;
    bool operator==(const FMoveEnd& Other) const { return Id == Other.Id && Result == Other.Result; }
};
// GoogleTest finds this overload through the argument's namespace and prints the id and the
// result's number when a match fails, in place of raw bytes.
void PrintTo(const FMoveEnd& End, std::ostream* Out) { *Out << "{move " << End.Id.GetID() << ", result " << int(End.Result) << "}"; }

// Walker and Controller stay null until SpawnWalker has run, and Following and Feet read them
// unchecked, so a test spawns its walker before it uses either.
class PathFollowingTest : public FAIWallSceneTest
{
protected:
    // A character standing at the feet location, possessed by a controller of the class.
    ACharacter* SpawnWalker(const FVector& Feet, UClass* ControllerClass = nullptr, UClass* CharacterClass = nullptr)
    {
        // The actor's location lies above its feet, so the feet location is lifted: feet at Z 0
        // place the actor at Z 90.2.
        Walker = Cast<ACharacter>(World()->SpawnActor(CharacterClass ? CharacterClass : ACharacter::StaticClass(), FTransform(Feet + FVector(0, 0, 90.2))));
        Controller = Cast<AAIController>(World()->SpawnActor(ControllerClass ? ControllerClass : AAIController::StaticClass(), FTransform()));
        Controller->Possess(Walker);
        // Listens to the controller and not to its path following component, so ends keep arriving
        // after a test swaps that component.
        Controller->ReceiveMoveCompleted.AddLambda([this](FAIRequestID Id, EPathFollowingResult Result) { Ends.push_back({Id, Result}); });
        return Walker;
    }
    // Asks the controller each time in place of keeping a pointer, so the answer is still right
    // after a swap.
    UPathFollowingComponent* Following() const { return Controller->GetPathFollowingComponent(); }
    // Goals are given at floor height, so distances to them are taken from the feet and not from
    // the actor's location.
    FVector Feet() const { return Walker->GetCharacterMovement()->GetActorFeetLocation(); }
    // Frames until the move ends (at most Seconds); answers whether it did.
    bool RunUntilEnded(double Seconds, const std::function<void()>& EachFrame = {})
    {
        // Seconds become frames at 60 a second, so 10.0 allows 600 ticks. An entry already in Ends
        // keeps the loop from running at all, and the answer is then true without a tick.
        for (int32 Frame = 0; Frame < int32(Seconds * 60.0) && Ends.empty(); ++Frame)
        {
            Loop.Tick();
            // The callback is left out of the frame the move ends in, because the steering test's
            // callback expects a move that is still running and reads its current segment.
            if (EachFrame && Ends.empty())
            {
                EachFrame();
            }
        }
        return !Ends.empty();
    }

    ACharacter* Walker = nullptr;
    AAIController* Controller = nullptr;
    // In the order the controller announced them; the checks with ElementsAre depend on that order
    // as well as on the count.
    std::vector<FMoveEnd> Ends;
};

struct FSteeringCase
{
    // Becomes the end of the test's name, so GoogleTest wants it unique among the cases and made
    // of letters, digits and underscores.
    const char* Name;
    // Copied to the movement's bUseAccelerationForPaths. True steers by movement input that starts
    // at size 1, false by a velocity that starts above 600.
    bool bUseAcceleration;
};

// TEST_P needs a fixture that also derives from WithParamInterface; keeping it apart leaves
// PathFollowingTest usable with TEST_F.
class PathFollowingSteeringTest : public PathFollowingTest, public testing::WithParamInterface<FSteeringCase>
{
};

// The same walk runs once for each way of steering. Both must follow the path segment by segment
// and end alike; they differ in the size of the move vectors handed out on the way.
TEST_P(PathFollowingSteeringTest, ACharacterWalksRoundTheWallAlongItsSegmentsAndFinishesWithinTheAcceptanceRadius)
{
    Build();
    SpawnWalker(FVector(-500, 0, 0));
    // Set before the move is asked for, so the whole walk is steered in one way.
    Walker->GetCharacterMovement()->bUseAccelerationForPaths = GetParam().bUseAcceleration;
    std::vector<double> InputSizes;
    // The move vector comes by reference. The lambda leaves it unchanged and keeps its length,
    // which later tells an input from a velocity.
    Following()->PostProcessMove.BindLambda([&](UPathFollowingComponent*, FVector& Move) { InputSizes.push_back(Move.Size()); });
    const FVector Goal(500, 0, 0);
    const FPathFollowingRequestResult Request = Controller->MoveToLocation(Goal, 10.0f);
    ASSERT_EQ(Request.Code, EPathFollowingRequestResult::RequestSuccessful);
    EXPECT_TRUE(Request.MoveId.IsValid());
    EXPECT_EQ(Following()->GetCurrentRequestId(), Request.MoveId);
    EXPECT_EQ(Following()->GetStatus(), EPathFollowingStatus::Moving);
    // A shared pointer of the test's own, because the points are still counted after the move has
    // ended, when the component may have let go of the path.
    const std::shared_ptr<FNavigationPath> Path = Following()->GetPath();
    ASSERT_NE(Path, nullptr);
    EXPECT_GT(Path->PathPoints.size(), 2u) << "round the wall's end";
    // Starts below any Y in the scene, so the first frame replaces it. The straight line from
    // start to goal stays at Y 0, so a high value can only come from a detour.
    double HighestY = -1e9;
    int32 Segments = 0;
    // No path index is -1, so the first frame always counts as a new segment.
    int32 LastSegment = -1;
    const bool bEnded = RunUntilEnded(20.0, [&] {
        // An ASSERT in a lambda returns from the lambda alone: the failure is recorded and the
        // rest of this frame's checks are skipped, but the run goes on.
        ASSERT_EQ(Following()->GetStatus(), EPathFollowingStatus::Moving);
        const int32 Start = Following()->GetCurrentPathIndex();
        const FVector Along = (Path->PathPoints[size_t(Following()->GetNextPathIndex())].Location - Path->PathPoints[size_t(Start)].Location).GetSafeNormal();
        EXPECT_TRUE(Following()->GetCurrentDirection().Equals(Along, 1e-9)) << "segment " << Start;
        // Adds one when the index differs from the last frame's. Start indices 0, 0, 1, 1, 2 give
        // 3 segments, which fits a path of 4 points; a skipped segment would give fewer, a return
        // to an earlier one more.
        Segments += Start != LastSegment;
        LastSegment = Start;
        HighestY = std::max(HighestY, Feet().Y);
    });
    ASSERT_TRUE(bEnded);
    EXPECT_THAT(Ends, testing::ElementsAre(FMoveEnd{Request.MoveId, EPathFollowingResult::Success}));
    EXPECT_EQ(Following()->GetStatus(), EPathFollowingStatus::Idle);
    // The move asks for 10 and the reach test adds the agent's radius, which the other 34 * 1.1 =
    // 37.4 covers: 47.4 in all.
    EXPECT_LE((Feet() - Goal).Size2D(), 10.0 + 34.0 * 1.1);
    EXPECT_GT(HighestY, 400.0) << "it went round the wall";
    EXPECT_EQ(Segments, int32(Path->PathPoints.size()) - 1) << "every segment in turn";
    ASSERT_FALSE(InputSizes.empty());
    // The recorded lengths mean different things. Input is a share of full acceleration, so it
    // starts at 1 and shrinks near the goal; a velocity is a speed, so its first value is far
    // larger.
    if (GetParam().bUseAcceleration)
    {
        EXPECT_DOUBLE_EQ(InputSizes.front(), 1.0);
        EXPECT_LT(InputSizes.back(), 0.9) << "it slows within the braking distance";
    }
    else
    {
        EXPECT_GT(InputSizes.front(), 600.0) << "a velocity to the point, the movement caps it";
    }
}

// The lambda names the runs after the cases, so they end in DirectMoves and Input where GoogleTest
// would otherwise put 0 and 1.
INSTANTIATE_TEST_SUITE_P(Steering, PathFollowingSteeringTest,
                         testing::Values(FSteeringCase{"DirectMoves", false}, FSteeringCase{"Input", true}),
                         [](const testing::TestParamInfo<FSteeringCase>& Info) { return Info.param.Name; });

// Tells two kinds of end apart. A running move that is replaced or stopped reports Aborted inside
// the call that cuts it, while a request that never starts walking answers first and reports its
// own end on the next tick.
TEST_F(PathFollowingTest, MovesFinishInTheOrderTheyAreAskedForAndNeverInsideTheCall)
{
    Build();
    SpawnWalker(FVector(-500, 0, 0));
    const FPathFollowingRequestResult First = Controller->MoveToLocation(FVector(500, 0, 0));
    Loop.TickFrames(5);
    EXPECT_TRUE(Ends.empty());
    const FPathFollowingRequestResult Second = Controller->MoveToLocation(FVector(-500, -500, 0));
    ASSERT_EQ(Second.Code, EPathFollowingRequestResult::RequestSuccessful);
    EXPECT_NE(Second.MoveId, First.MoveId);
    EXPECT_THAT(Ends, testing::ElementsAre(FMoveEnd{First.MoveId, EPathFollowingResult::Aborted})) << "the first ends before the second's id is answered";
    EXPECT_EQ(Following()->GetCurrentRequestId(), Second.MoveId);
    EXPECT_EQ(Following()->GetStatus(), EPathFollowingStatus::Moving);
    Loop.TickFrames(5);
    // Stopping reports at once too, so the list is checked without a tick in between.
    Controller->StopMovement();
    EXPECT_THAT(Ends, testing::ElementsAre(FMoveEnd{First.MoveId, EPathFollowingResult::Aborted}, FMoveEnd{Second.MoveId, EPathFollowingResult::Aborted}));
    EXPECT_EQ(Following()->GetStatus(), EPathFollowingStatus::Idle);
    // The pawn still has speed when its move is cut, so it gets 60 frames to brake before the
    // speed is read.
    Loop.TickFrames(60);
    EXPECT_LT(Walker->GetCharacterMovement()->Velocity.Size(), 1.0) << "nothing drives it on";

    // Already there: answered at once, finished on the next tick.
    Ends.clear();
    const FPathFollowingRequestResult There = Controller->MoveToLocation(Feet(), 20.0f);
    EXPECT_EQ(There.Code, EPathFollowingRequestResult::AlreadyAtGoal);
    // An id is handed out although nothing has to be walked, because the finish that comes a tick
    // later has to name its move.
    EXPECT_TRUE(There.MoveId.IsValid());
    EXPECT_TRUE(Ends.empty());
    Loop.Tick();
    EXPECT_THAT(Ends, testing::ElementsAre(FMoveEnd{There.MoveId, EPathFollowingResult::Success}));

    // A goal off the navigation with projection asked for: refused, its Invalid end on the next tick.
    Ends.clear();
    const FPathFollowingRequestResult Off = Controller->MoveToLocation(FVector(5000, 0, 0), -1.0f, true, true, true);
    EXPECT_EQ(Off.Code, EPathFollowingRequestResult::Failed);
    EXPECT_TRUE(Ends.empty());
    Loop.Tick();
    EXPECT_THAT(Ends, testing::ElementsAre(FMoveEnd{Off.MoveId, EPathFollowingResult::Invalid}));
    EXPECT_EQ(Following()->GetStatus(), EPathFollowingStatus::Idle);
}

// Walks nowhere: it asks for one move per case and probes HasReachedDestination one unit inside
// and one unit outside the reach that the case should have.
TEST_F(PathFollowingTest, TheGoalIsReachedWithinTheRadiiTheMoveAsksForAndOnAPartialPathWithinWhatIsLeftOfIt)
{
    Build();
    SpawnWalker(FVector(-500, 0, 0));
    // Stands where the location goals lie, so the actor cases differ from the location cases by
    // the target's radius alone.
    ACharacter* Target = Cast<ACharacter>(World()->SpawnActor(ACharacter::StaticClass(), FTransform(FVector(-500, 600, 90.2))));
    const FNavAgentProperties& Agent = Walker->GetCharacterMovement()->GetNavAgentPropertiesRef();
    // The fraction is read from the component, so the expected reach follows its setting.
    const double AgentReach = Agent.AgentRadius * Following()->MinAgentRadiusPct;
    const double HeightLimit = Agent.AgentHeight * 0.5 * Following()->MinAgentHalfHeightPct;
    ASSERT_GT(AgentReach, 0.0);
    const double TargetRadius = Target->GetCapsuleComponent()->GetScaledCapsuleRadius();
    // X 1400 lies past the edge of the floor, so no complete path leads there and the move has to
    // allow a partial one.
    const FVector Beyond(1400, 600, 0);
    // Reach is 0 in the partial cases because it depends on where the path ends, which is known
    // only once the move has been asked for.
    struct FCase
    {
        const char* Name;
        FAIMoveRequest Request;
        // The horizontal reach around the goal (the path's end on a partial path).
        double Reach;
        bool bPartial;
    };
    // Neighbouring cases differ in a single setting, so a failure points at one radius. The first
    // reaches 50 plus the agent's share, the second 50 alone.
    const FCase Cases[] = {
        {"the acceptance radius and the agent's radius", FAIMoveRequest(FVector(-500, 600, 0)).SetAcceptanceRadius(50.0f), 50.0 + AgentReach, false},
        {"without the agent's radius", FAIMoveRequest(FVector(-500, 600, 0)).SetAcceptanceRadius(50.0f).SetReachTestIncludesAgentRadius(false), 50.0, false},
        {"a goal actor's radius", FAIMoveRequest(Target).SetAcceptanceRadius(50.0f), 50.0 + TargetRadius + AgentReach, false},
        {"... left out", FAIMoveRequest(Target).SetAcceptanceRadius(50.0f).SetReachTestIncludesGoalRadius(false), 50.0 + AgentReach, false},
        // The partial path ends some 430 short of the goal beyond the floor; its reach is worked out below.
        {"a partial path: what is left of the radius", FAIMoveRequest(Beyond).SetAcceptanceRadius(500.0f).SetAllowPartialPath(true).SetRequireNavigableEndLocation(false).SetProjectGoalLocation(false), 0.0, true},
        {"... at least the default radius", FAIMoveRequest(Beyond).SetAcceptanceRadius(100.0f).SetAllowPartialPath(true).SetRequireNavigableEndLocation(false).SetProjectGoalLocation(false), 0.0, true},
    };
    for (const FCase& Case : Cases)
    {
        // Each request replaces the one before it. No frame runs in between, so the walker stays
        // at its start and every path is found from the same place.
        ASSERT_EQ(Controller->MoveTo(Case.Request).Code, EPathFollowingRequestResult::RequestSuccessful) << Case.Name;
        const std::shared_ptr<FNavigationPath>& Path = Following()->GetPath();
        ASSERT_TRUE(Path) << Case.Name;
        ASSERT_EQ(Path->IsPartial(), Case.bPartial) << Case.Name;
        // On a partial path the reach is measured around the path's end and not around the goal
        // that was asked for.
        FVector Goal = Case.bPartial ? Path->GetEndLocation() : Case.Request.GetDestination();
        // Level with the feet, so that only the horizontal distance decides here; height is probed
        // by itself at the end.
        Goal.Z = Feet().Z;
        // What remains of the acceptance radius after the gap between the path's end and the goal;
        // only the partial cases use it.
        const double Left = Following()->GetAcceptanceRadius() - FVector::Dist(Beyond, Path->GetEndLocation());
        // With a gap of about 430, a radius of 500 leaves about 70, while a radius of 100 leaves
        // about -330 and the default radius takes over. The agent's share is added in both cases.
        const double Reach = Case.bPartial ? std::max<double>(Following()->MyDefaultAcceptanceRadius, Left) + AgentReach : Case.Reach;
        // The probes lie along -Y on either side of the border: a reach of 50 has to be met at 49
        // and missed at 51.
        EXPECT_TRUE(Following()->HasReachedDestination(Goal + FVector(0, -(Reach - 1.0), 0))) << Case.Name;
        EXPECT_FALSE(Following()->HasReachedDestination(Goal + FVector(0, -(Reach + 1.0), 0))) << Case.Name;
    }
    // Height: the agent's half height (times its fraction) above or below the goal.
    ASSERT_EQ(Controller->MoveTo(FAIMoveRequest(FVector(-500, 600, 0)).SetAcceptanceRadius(50.0f)).Code, EPathFollowingRequestResult::RequestSuccessful);
    // Probing straight above and below the path's own destination keeps the horizontal distance at
    // zero, so a miss can only come from the height.
    const FVector Goal = Following()->GetPathDestination();
    EXPECT_TRUE(Following()->HasReachedDestination(Goal + FVector(0, 0, HeightLimit - 1.0)));
    EXPECT_FALSE(Following()->HasReachedDestination(Goal + FVector(0, 0, HeightLimit + 1.0)));
    EXPECT_FALSE(Following()->HasReachedDestination(Goal - FVector(0, 0, HeightLimit + 1.0)));
}

TEST_F(PathFollowingTest, APathFollowingSwappedMidMoveEndsTheMoveAbortedAndTakesTheNextMoves)
{
    Build();
    SpawnWalker(FVector(-500, 0, 0));
    UPathFollowingComponent* Old = Following();
    const FPathFollowingRequestResult First = Controller->MoveToLocation(FVector(500, 0, 0));
    Loop.TickFrames(5);
    // Added to the controller itself, because the controller refuses a component that belongs to
    // another actor, as the end of this test shows.
    auto* New = Cast<UCountingPathFollowing>(Controller->AddComponentByClass(UCountingPathFollowing::StaticClass()));
    ASSERT_NE(New, nullptr);
    Controller->SetPathFollowingComponent(*New);
    EXPECT_THAT(Ends, testing::ElementsAre(FMoveEnd{First.MoveId, EPathFollowingResult::Aborted}));
    EXPECT_EQ(Old->GetStatus(), EPathFollowingStatus::Idle);
    EXPECT_EQ(Following(), New);

    // A move built and requested by hand goes through the new one, and only its end is reported.
    Ends.clear();
    FAIMoveRequest Request(FVector(-500, -500, 0));
    Request.SetAcceptanceRadius(30.0f);
    FPathFindingQuery Query;
    // The query, the path and the request come in this order because each needs the result of the
    // one before.
    ASSERT_TRUE(Controller->BuildPathfindingQuery(Request, Query));
    std::shared_ptr<FNavigationPath> Path = Controller->FindPathForMoveRequest(Request, Query);
    ASSERT_NE(Path, nullptr);
    const FAIRequestID Id = Controller->RequestMove(Request, Path);
    ASSERT_TRUE(Id.IsValid());
    EXPECT_EQ(New->GetCurrentRequestId(), Id);
    ASSERT_TRUE(RunUntilEnded(10.0));
    EXPECT_THAT(Ends, testing::ElementsAre(FMoveEnd{Id, EPathFollowingResult::Success}));
    // Shows that the new component took the steps; the result alone would not tell which of the
    // two had walked the pawn.
    EXPECT_GT(New->FollowSteps, 0);
    EXPECT_LT(FVector::Dist2D(Feet(), FVector(-500, -500, 0)), 100.0) << "it walked there, from more than 400 away";
    EXPECT_EQ(Old->GetStatus(), EPathFollowingStatus::Idle);

    // Refused: another actor's component, or no path.
    auto* Foreign = Cast<UPathFollowingComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UPathFollowingComponent::StaticClass()));
    // Neither refusal changes anything: the foreign component leaves New in place, and the request
    // without a path answers an invalid id.
    Controller->SetPathFollowingComponent(*Foreign);
    EXPECT_EQ(Following(), New);
    EXPECT_FALSE(Controller->RequestMove(Request, nullptr).IsValid());
}

// Goes down the priorities from Gameplay over Move to Default, clearing one at a time, and ends
// with no focus at all.
TEST_F(PathFollowingTest, TheHighestFocusPriorityWinsAndTheControlRotationTurnsToIt)
{
    Build();
    SpawnWalker(FVector(-500, 0, 0));
    AActor* Watched = World()->SpawnActor<AActor>(AActor::StaticClass(), FTransform(FVector(-500, -300, 90)));
    const auto YawTo = [&](const FVector& Point) {
        // Measured from the pawn's view location. With the walker at X -500, Y 0, the point at Y
        // 500 gives a yaw of 90 and the one at X 0 a yaw of 0. ClampAxis puts both sides of a
        // comparison in the same range, so that -90 and 270 count as equal.
        const FVector To = Point - Walker->GetPawnViewLocation();
        return FRotator::ClampAxis(FMath::RadiansToDegrees(std::atan2(To.Y, To.X)));
    };
    // Both points stay stored. The Gameplay point set next hides this one, and clearing that
    // priority uncovers it again without its being set anew.
    Controller->SetFocalPoint(FVector(0, 0, 90), EAIFocusPriority::Move);
    Controller->SetFocalPoint(FVector(-500, 500, 90), EAIFocusPriority::Gameplay);
    EXPECT_EQ(Controller->GetFocalPoint(), FVector(-500, 500, 90));
    Loop.Tick();
    EXPECT_NEAR(FRotator::ClampAxis(Controller->GetControlRotation().Yaw), YawTo(FVector(-500, 500, 90)), 1e-6);
    EXPECT_NEAR(FRotator::ClampAxis(Walker->GetActorRotation().Yaw), YawTo(FVector(-500, 500, 90)), 1e-6) << "the pawn turns with its controller";
    Controller->ClearFocus(EAIFocusPriority::Gameplay);
    EXPECT_EQ(Controller->GetFocalPoint(), FVector(0, 0, 90));
    Loop.Tick();
    EXPECT_NEAR(FRotator::ClampAxis(Controller->GetControlRotation().Yaw), YawTo(FVector(0, 0, 90)), 1e-6);
    Controller->SetFocus(Watched, EAIFocusPriority::Default);
    EXPECT_EQ(Controller->GetFocusActor(), nullptr) << "the Move point is above it";
    Controller->ClearFocus(EAIFocusPriority::Move);
    EXPECT_EQ(Controller->GetFocusActor(), Watched);
    EXPECT_EQ(Controller->GetFocalPoint(), Watched->GetActorLocation());
    Controller->ClearFocus(EAIFocusPriority::Default);
    // With every priority cleared the controller answers a location marked as invalid, which
    // differs from a real focus at the origin.
    EXPECT_FALSE(IsValidAILocation(Controller->GetFocalPoint()));
    const double Kept = Controller->GetControlRotation().Yaw;
    // No tick has run since the Move point was the focus, so Kept is still the yaw towards it,
    // about 0. Turning the pawn to 33 makes the two differ, and a controller that copied its pawn
    // would show it.
    Walker->SetActorRotation(FRotator(0, 33, 0));
    Loop.Tick();
    EXPECT_NEAR(Controller->GetControlRotation().Yaw, Kept, 1e-6) << "without a focus it stays as it was set";
    EXPECT_NEAR(Walker->GetActorRotation().Yaw, 33.0, 1e-6);
    Controller->bSetControlRotationFromPawnOrientation = true;
    Loop.Tick();
    EXPECT_NEAR(Controller->GetControlRotation().Yaw, 33.0, 1e-6) << "or follows the pawn when asked to";
}

// Checks the registrations at the top of the file: the replacement reaches the derived class,
// leaves the base class alone and is passed over where its type does not fit.
TEST_F(PathFollowingTest, ADerivedControllersPathFollowingClassIsTheOneCreated)
{
    Build();
    EXPECT_TRUE(bCountingPathFollowing);
    SpawnWalker(FVector(-500, 0, 0), ACountingAIController::StaticClass());
    auto* Counting = Cast<UCountingPathFollowing>(Following());
    ASSERT_NE(Counting, nullptr);
    // The replacement takes the default component's name and place; the count that follows rules
    // out a second one beside it.
    EXPECT_EQ(Counting->GetFName(), FName("PathFollowingComponent"));
    EXPECT_EQ(Controller->GetComponents<UPathFollowingComponent>().size(), 1u);
    EXPECT_EQ(Controller->MoveToLocation(FVector(-500, -500, 0)).Code, EPathFollowingRequestResult::RequestSuccessful);
    // Three ticks have to give three steps: one per frame, beginning with the first tick after the
    // request.
    Loop.TickFrames(3);
    EXPECT_EQ(Counting->FollowSteps, 3) << "its own step drives the pawn";

    // A replacement set on the subclass must not leak into the class it derives from.
    auto* Plain = World()->SpawnActor<AAIController>();
    EXPECT_EQ(Plain->GetPathFollowingComponent()->GetClass(), UPathFollowingComponent::StaticClass());
    auto* Misreplaced = World()->SpawnActor<AMisreplacedAIController>();
    EXPECT_EQ(Misreplaced->GetPathFollowingComponent()->GetClass(), UPathFollowingComponent::StaticClass());
}

// One move lives through two new paths, the first because its goal moved and the second because
// its path was invalidated.
TEST_F(PathFollowingTest, AGoalThatMovesBeyondTheTetherAndAPathOutOfDateAreFoundAgain)
{
    Build();
    SpawnWalker(FVector(-500, 0, 0));
    AActor* Goal = World()->SpawnActor<AActor>();
    // A bare actor has no root component to carry a location, so it gets a scene component before
    // it is placed.
    Goal->AddComponentByClass(USceneComponent::StaticClass());
    Goal->SetActorLocation(FVector(-500, -600, 0));
    const FPathFollowingRequestResult Request = Controller->MoveToActor(Goal, 30.0f);
    ASSERT_EQ(Request.Code, EPathFollowingRequestResult::RequestSuccessful);
    // Holding the old path keeps its memory in use, so a new path can't appear at the same address
    // and pass for the old one in the comparisons.
    const std::shared_ptr<FNavigationPath> First = Following()->GetPath();
    Goal->SetActorLocation(FVector(-500, -600 + 50, 0));
    Loop.Tick();
    EXPECT_EQ(Following()->GetPath(), First) << "within the tether";
    // 300 away from the place the path was found for, against 50 before.
    Goal->SetActorLocation(FVector(-800, -600, 0));
    Loop.Tick();
    const std::shared_ptr<FNavigationPath> Second = Following()->GetPath();
    ASSERT_NE(Second, First);
    EXPECT_LT((Second->GetEndLocation() - FVector(-800, -600, 0)).Size2D(), 20.0);
    // Makes the path out of date by hand, so the mesh itself does not have to change.
    Second->Invalidate();
    Loop.Tick();
    ASSERT_NE(Following()->GetPath(), Second);
    EXPECT_TRUE(Following()->GetPath()->IsUpToDate());
    EXPECT_EQ(Following()->GetCurrentRequestId(), Request.MoveId) << "the same move goes on";
    ASSERT_TRUE(RunUntilEnded(10.0));
    // A single entry: neither of the new paths ended the move on the way.
    EXPECT_THAT(Ends, testing::ElementsAre(FMoveEnd{Request.MoveId, EPathFollowingResult::Success}));
    EXPECT_LE((Feet() - FVector(-800, -600, 0)).Size2D(), 30.0 + 34.0 * 1.1);
}

// Drives the pawn by plain movement input from the floor onto a strip without a mesh, and checks
// in each frame the rule that belongs to the current movement mode.
TEST_F(PathFollowingTest, NavigationWalkingStaysOnTheMeshWithoutAFloorSearchAndWalksByCollisionWhereTheMeshEnds)
{
    // A strip beyond the floor's +X edge that characters walk on and the navigation ignores.
    AddBox(FVector(1300, 0, -50), FVector(300, 300, 50))->SetCanEverAffectNavigation(false);
    // Built after the strip is added and excluded. The strip spans X 1000 to 1600, so the mesh
    // ends near X 1000 while the ground to walk on continues.
    Build();
    SpawnWalker(FVector(500, 0, 0), nullptr, AFloorCountingCharacter::StaticClass());
    auto* Movement = Cast<UFloorCountingMovement>(Walker->GetCharacterMovement());
    ASSERT_NE(Movement, nullptr);
    Loop.Tick();
    Movement->SetMovementMode(EMovementMode::MOVE_NavWalking);
    // Zeroed after the switch, because the spawn and the first tick may have searched already;
    // from here the count has to stay at zero while the pawn walks on the mesh.
    Movement->FloorSearches = 0;
    std::vector<std::pair<EMovementMode, EMovementMode>> Changes;
    // Bound after the switch to navigation walking, so the list holds only the changes that happen
    // on the way.
    Walker->MovementModeChangedDelegate.AddLambda([&](ACharacter*, EMovementMode Previous, uint8) { Changes.push_back({Previous, Movement->MovementMode}); });
    const ARecastNavMesh* Mesh = System->GetReadyNavData();
    bool bLeftTheMesh = false;
    // Stops at X 1400, well before the strip ends at 1600, or after 240 frames if the pawn gets
    // stuck.
    for (int32 Frame = 0; Frame < 240 && Feet().X < 1400.0; ++Frame)
    {
        // No move has been asked for, so the input has to be given anew in each frame.
        Walker->AddMovementInput(FVector(1, 0, 0));
        Loop.Tick();
        FNavLocation Under;
        // A narrow box of 1 to each side but 50 up and down: the mesh has to lie under the feet
        // themselves, while its height is left to the check below.
        const bool bOnMesh = Mesh->ProjectPoint(Feet(), Under, FVector(1, 1, 50));
        if (Movement->MovementMode == EMovementMode::MOVE_NavWalking)
        {
            // Leaving the mesh is final in this walk: a return to navigation walking fails the
            // test.
            ASSERT_FALSE(bLeftTheMesh);
            // Asserted before the height is compared, because Under is a useful point only when
            // the projection has found one.
            ASSERT_TRUE(bOnMesh) << "at X " << Feet().X;
            EXPECT_NEAR(Feet().Z, Under.Location.Z, 0.01) << "on the mesh's surface at X " << Feet().X;
            EXPECT_EQ(Movement->FloorSearches, 0) << "at X " << Feet().X;
        }
        else
        {
            bLeftTheMesh = true;
        }
    }
    EXPECT_TRUE(bLeftTheMesh);
    EXPECT_GT(Feet().X, 1300.0) << "it walked on across the strip";
    EXPECT_EQ(Movement->MovementMode, EMovementMode::MOVE_Walking);
    EXPECT_GT(Movement->FloorSearches, 0);
    // The strip's top is at Z 0, its centre at -50 plus a half height of 50. Walking by collision
    // keeps the capsule a little above the ground, where navigation walking puts the feet on the
    // mesh's surface.
    EXPECT_NEAR(Feet().Z, UCharacterMovementComponent::AVG_FLOOR_DIST, 0.3) << "standing on the strip by collision";
    using P = std::pair<EMovementMode, EMovementMode>;
    // Exactly one change, so the mode did not flicker at the edge of the mesh.
    EXPECT_THAT(Changes, testing::ElementsAre(P{EMovementMode::MOVE_NavWalking, EMovementMode::MOVE_Walking}));
}
} // namespace

// --- move tasks ---------------------------------------------------------------------------------------------------

namespace
{
// Starts out as Invalid with no calls, which looks like a refused move, so Calls has to be checked
// before Result means anything.
struct FTaskEnd
{
    int32 Calls = 0;
    EPathFollowingResult Result = EPathFollowingResult::Invalid;
    bool bAlreadyAtGoal = false;
};
// Records the task's finishes (the task itself is freed at the end of the frame it finished in).
std::shared_ptr<FTaskEnd> Watch(UAITask_MoveTo& Task)
{
    // Shared by the test and the callback, so the record can still be read after the task and its
    // delegate are gone.
    auto End = std::make_shared<FTaskEnd>();
    // The reference to the task is used only while the task is calling back, when it still exists;
    // whatever a test needs later is copied into the record.
    Task.OnMoveFinished.AddLambda([End, &Task](EPathFollowingResult Result, AAIController*) {
        ++End->Calls;
        End->Result = Result;
        End->bAlreadyAtGoal = Task.GetMoveFinish().HasFlag(FPathFollowingResultFlags::AlreadyAtGoal);
    });
    return End;
}
} // namespace

// Puts a move task through the moved goal and the outdated path that the test with MoveToActor
// covers, and checks that the task keeps the id of its move and finishes together with it.
TEST_F(PathFollowingTest, AMoveTaskFollowsAGoalActorThatWalksOffAndAPathInvalidatedUnderItAndFinishesWithItsMove)
{
    Build();
    SpawnWalker(FVector(-500, 0, 0));
    AActor* Goal = World()->SpawnActor<AActor>();
    Goal->AddComponentByClass(USceneComponent::StaticClass());
    Goal->SetActorLocation(FVector(-500, -600, 0));
    // With a goal actor given, the default vector is a mere filler. The move has already begun
    // when the call returns, as the checks below show without a tick.
    UAITask_MoveTo* Task = UAITask_MoveTo::AIMoveTo(Controller, FVector(), Goal, 30.0f);
    ASSERT_NE(Task, nullptr);
    const std::shared_ptr<FTaskEnd> End = Watch(*Task);
    EXPECT_TRUE(Task->IsActive());
    EXPECT_EQ(Task->GetMoveRequestID(), Following()->GetCurrentRequestId());
    EXPECT_EQ(Task->GetAIController(), Controller);
    const std::shared_ptr<FNavigationPath> First = Following()->GetPath();
    Goal->SetActorLocation(FVector(-500 - 150, -600, 0));
    Loop.Tick();
    const std::shared_ptr<FNavigationPath> Second = Following()->GetPath();
    ASSERT_NE(Second, First) << "150 cm is past the tether";
    Second->Invalidate();
    Loop.Tick();
    EXPECT_NE(Following()->GetPath(), Second);
    const FAIRequestID MoveId = Task->GetMoveRequestID();
    EXPECT_EQ(Following()->GetCurrentRequestId(), MoveId) << "one move throughout";
    ASSERT_TRUE(RunUntilEnded(10.0));
    EXPECT_EQ(End->Calls, 1);
    EXPECT_EQ(End->Result, EPathFollowingResult::Success);
    EXPECT_THAT(Ends, testing::ElementsAre(FMoveEnd{MoveId, EPathFollowingResult::Success}));
    EXPECT_LE((Feet() - FVector(-650, -600, 0)).Size2D(), 30.0 + 34.0 * 1.1);
}

// Four tasks on one walker, one after the other; each is over before the next is made, so they
// never compete for the path following.
TEST_F(PathFollowingTest, AMoveTaskEndsAtTheGoalItStandsOnAtItsDestructionAndOnARefusalAndWaitsOutALock)
{
    Build();
    SpawnWalker(FVector(-500, 0, 0));

    // Already there: Success with AlreadyAtGoal, on the next tick.
    UAITask_MoveTo* There = UAITask_MoveTo::AIMoveTo(Controller, Feet(), nullptr, 20.0f);
    const std::shared_ptr<FTaskEnd> ThereEnd = Watch(*There);
    EXPECT_EQ(ThereEnd->Calls, 0);
    Loop.Tick();
    EXPECT_EQ(ThereEnd->Calls, 1);
    EXPECT_EQ(ThereEnd->Result, EPathFollowingResult::Success);
    EXPECT_TRUE(ThereEnd->bAlreadyAtGoal);

    // Destroyed mid-move: the move ends Aborted under its id, the task tells no finish.
    Ends.clear();
    UAITask_MoveTo* Cut = UAITask_MoveTo::AIMoveTo(Controller, FVector(500, 0, 0));
    const std::shared_ptr<FTaskEnd> CutEnd = Watch(*Cut);
    Loop.TickFrames(3);
    // Kept before the task is ended, to match the Aborted end against it.
    const FAIRequestID CutId = Cut->GetMoveRequestID();
    Cut->EndTask();
    EXPECT_THAT(Ends, testing::ElementsAre(FMoveEnd{CutId, EPathFollowingResult::Aborted}));
    // The task can still be read because it is freed only at the end of the frame, and no tick has
    // run since EndTask.
    EXPECT_EQ(Cut->GetMoveResult(), EPathFollowingResult::Aborted);
    EXPECT_EQ(CutEnd->Calls, 0);
    EXPECT_EQ(Following()->GetStatus(), EPathFollowingStatus::Idle);

    // Refused (a goal off the navigation): told at once, finished Invalid.
    int32 Refusals = 0;
    // Made step by step and not through AIMoveTo, because a refusal is told inside
    // ReadyForActivation, so the delegate has to be bound before that call.
    auto* Off = UAITask::NewAITask<UAITask_MoveTo>(*Controller);
    Off->SetUp(*Controller, FAIMoveRequest(FVector(5000, 0, 0)));
    Off->OnRequestFailed.AddLambda([&Refusals] { ++Refusals; });
    Off->ReadyForActivation();
    EXPECT_EQ(Refusals, 1);
    EXPECT_TRUE(Off->IsFinished());
    EXPECT_EQ(Off->GetMoveResult(), EPathFollowingResult::Invalid);

    // A locked path following: the move waits for the first tick after the lock is gone.
    Following()->LockResource();
    UAITask_MoveTo* Waiting = UAITask_MoveTo::AIMoveTo(Controller, FVector(500, 0, 0));
    // Several frames, to show that the task keeps waiting: it stays active without a move id and
    // does not give up.
    Loop.TickFrames(3);
    EXPECT_FALSE(Waiting->GetMoveRequestID().IsValid());
    EXPECT_TRUE(Waiting->IsActive());
    Following()->ClearResourceLock();
    Loop.Tick();
    EXPECT_TRUE(Waiting->GetMoveRequestID().IsValid());
    EXPECT_EQ(Following()->GetCurrentRequestId(), Waiting->GetMoveRequestID());
    Waiting->EndTask();
}

// Compares a task that locks the logic by default with one told not to.
TEST_F(PathFollowingTest, ALogicLockingMoveTaskPausesTheBrainUntilItEnds)
{
    Build();
    SpawnWalker(FVector(-500, 0, 0));
    auto* Brain = Cast<UBrainComponent>(Controller->AddComponentByClass(UBrainComponent::StaticClass()));
    Brain->StartLogic();
    UAITask_MoveTo* Locking = UAITask_MoveTo::AIMoveTo(Controller, FVector(500, 0, 0));
    EXPECT_TRUE(Brain->IsPaused());
    // The pause goes with the task, even though the move was cut short and never arrived.
    Locking->EndTask();
    EXPECT_FALSE(Brain->IsPaused());
    // The false at the end turns off the logic lock that the first task took by default.
    UAITask_MoveTo* Free = UAITask_MoveTo::AIMoveTo(Controller, FVector(500, 0, 0), nullptr, -1.0f, true, true, true, true, false);
    EXPECT_FALSE(Brain->IsPaused());
    Free->EndTask();
}

namespace
{
// A move node whose key takes bool keys only, in place of the actor and vector filters.
class UBTTestBoolMoveTo : public UBTTask_MoveTo
{
    QS_CLASS(UBTTestBoolMoveTo, UBTTask_MoveTo)
public:
    UBTTestBoolMoveTo()
    {
        // The base constructor has already put in its own filters. Without clearing them a vector
        // key would still be accepted beside the bool one.
        BlackboardKey.AllowedTypes.clear();
        BlackboardKey.AddBoolFilter();
    }
};
} // namespace
QS_IMPLEMENT_CLASS(UBTTestBoolMoveTo, "PlatformAITests")

class BTMoveToTest : public PathFollowingTest
{
protected:
    // The walker comes before the rest because the blackboard and the tree are added to its
    // controller.
    void SetUp() override
    {
        PathFollowingTest::SetUp();
        Build();
        SpawnWalker(FVector(-500, 0, 0));
        Blackboard = Cast<UBlackboardComponent>(Controller->AddComponentByClass(UBlackboardComponent::StaticClass()));
        Tree = Cast<UBehaviorTreeComponent>(Controller->AddComponentByClass(UBehaviorTreeComponent::StaticClass()));
        Asset = NewObject<UBehaviorTree>();
        Asset->BlackboardAsset = NewObject<UBlackboardData>();
        Asset->BlackboardAsset->Keys = {{"Destination", EBlackboardKeyType::Vector, nullptr}, {"Flag", EBlackboardKeyType::Bool, nullptr},
                                          {"Radius", EBlackboardKeyType::Float, nullptr}};
        // The asset has no root node yet. That is enough for the tests that run single nodes
        // through ExecuteTask; the last test adds a root and starts the tree again.
        Tree->StartTree(*Asset);
    }
    UBTTask_MoveTo* MakeNode(UClass* Class, FName Key)
    {
        // Created from a class chosen at run time, so that a test can pass a derived node.
        auto* Node = Cast<UBTTask_MoveTo>(NewObject<UObject>(nullptr, Class));
        Node->BlackboardKey.SelectedKeyName = Key;
        // Comes after the key is named, because it looks the name up in the asset's blackboard
        // under the node's filters; a key they refuse is left unset.
        Node->InitializeNode(*Asset, nullptr);
        return Node;
    }
    UBlackboardComponent* Blackboard = nullptr;
    UBehaviorTreeComponent* Tree = nullptr;
    UBehaviorTree* Asset = nullptr;
};

TEST_F(BTMoveToTest, AnObservedGoalKeyMovedPastTheToleranceMovesThePawnOnAndTheNodeSucceedsWhenItArrives)
{
    UBTTask_MoveTo* Node = MakeNode(UBTTask_MoveTo::StaticClass(), "Destination");
    Node->bObserveBlackboardValue = true;
    Node->AcceptableRadius = 20.0f;
    Node->ObservedBlackboardValueTolerance = 50.0f;
    Blackboard->SetValueAsVector("Destination", FVector(-500, -600, 0));
    ASSERT_EQ(Tree->ExecuteTask(*Node), EBTNodeResult::InProgress);
    const FAIRequestID First = Following()->GetCurrentRequestId();
    ASSERT_TRUE(First.IsValid());
    // Y -560 is 40 away from the goal the move is heading for, under the tolerance of 50, so the
    // move is left alone.
    Blackboard->SetValueAsVector("Destination", FVector(-500, -600 + 40, 0));
    EXPECT_EQ(Following()->GetCurrentRequestId(), First) << "within the tolerance";
    // 300 away and well past the tolerance. The node reacts inside this call, so the new move's id
    // can be read without a tick.
    Blackboard->SetValueAsVector("Destination", FVector(-800, -600, 0));
    const FAIRequestID Second = Following()->GetCurrentRequestId();
    EXPECT_NE(Second, First);
    EXPECT_LT((Following()->GetPathDestination() - FVector(-800, -600, 0)).Size2D(), 20.0);
    EXPECT_THAT(Ends, testing::ElementsAre(FMoveEnd{First, EPathFollowingResult::Aborted}));
    EXPECT_TRUE(Tree->IsTaskRunning(*Node)) << "the node goes on with its task";
    Ends.clear();
    ASSERT_TRUE(RunUntilEnded(10.0));
    EXPECT_THAT(Ends, testing::ElementsAre(FMoveEnd{Second, EPathFollowingResult::Success}));
    EXPECT_EQ(Tree->GetTaskResult(*Node), EBTNodeResult::Succeeded);
}

TEST_F(BTMoveToTest, StoppingTheTreeEndsTheMoveAbortedAndNodesFailWithoutAGoalOrWithAKeyTheirFiltersRefuse)
{
    UBTTask_MoveTo* Node = MakeNode(UBTTask_MoveTo::StaticClass(), "Destination");
    EXPECT_EQ(Tree->ExecuteTask(*Node), EBTNodeResult::Failed) << "the key is unset";
    Blackboard->SetValueAsVector("Destination", FVector(500, 0, 0));
    ASSERT_EQ(Tree->ExecuteTask(*Node), EBTNodeResult::InProgress);
    const FAIRequestID Move = Following()->GetCurrentRequestId();
    Tree->StopLogic("OstraAI");
    EXPECT_THAT(Ends, testing::ElementsAre(FMoveEnd{Move, EPathFollowingResult::Aborted}));
    EXPECT_EQ(Tree->GetTaskResult(*Node), EBTNodeResult::Aborted);
    // The move task that the node started has to go with it; one left ticking would outlive the
    // tree that asked for it.
    EXPECT_TRUE(Controller->GetGameplayTasksComponent()->GetTickingTasks().empty());

    // Destination is a vector key and this node takes bool keys only, so the key stays unset and
    // the node fails when it is run, although the blackboard holds a goal.
    UBTTask_MoveTo* Derived = MakeNode(UBTTestBoolMoveTo::StaticClass(), "Destination");
    EXPECT_FALSE(Derived->BlackboardKey.IsSet()) << "its own filters replace the actor and vector ones";
    // The counterpart: a key of the right type is accepted, so the filter does not simply refuse
    // everything.
    EXPECT_EQ(MakeNode(UBTTestBoolMoveTo::StaticClass(), "Flag")->BlackboardKey.SelectedKeyType, EBlackboardKeyType::Bool);
    EXPECT_EQ(Tree->ExecuteTask(*Derived), EBTNodeResult::Failed);
}

TEST_F(BTMoveToTest, ARadiusKeyHoldingZeroOrMoreGivesTheMovesAcceptanceRadiusInPlaceOfTheNodes)
{
    struct FCase
    {
        const char* Key;
        float Value;
        float Expected;
    };
    // Zero counts as a radius and is used as it is. A negative value falls back to the node's own
    // 20, and so does a key that holds no float.
    const FCase Cases[] = {{"Radius", 60.0f, 60.0f}, {"Radius", 0.0f, 0.0f}, {"Radius", -1.0f, 20.0f}, {"Flag", 60.0f, 20.0f}, {"", 60.0f, 20.0f}};
    // 1000 away from the walker, so no radius in the table lets a node succeed at once and each
    // one stays in progress.
    Blackboard->SetValueAsVector("Destination", FVector(500, 0, 0));
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "key '" << Case.Key << "' at " << Case.Value);
        auto* Node = NewObject<UBTTask_MoveTo>();
        // Not made by MakeNode, because the radius key also has to be named before InitializeNode
        // looks the keys up.
        Node->BlackboardKey.SelectedKeyName = "Destination";
        Node->AcceptableRadius = 20.0f;
        Node->AcceptableRadiusKey.SelectedKeyName = Case.Key;
        Node->InitializeNode(*Asset, nullptr);
        // Written in every case, also where the node names another key, to show that the 60 in
        // Radius has no effect unless the node points at it.
        Blackboard->SetValueAsFloat("Radius", Case.Value);
        ASSERT_EQ(Tree->ExecuteTask(*Node), EBTNodeResult::InProgress);
        EXPECT_EQ(Following()->GetAcceptanceRadius(), Case.Expected);
        // Ends this node's move before the next case starts its own.
        Tree->AbortTask(*Node);
    }
}

// The one test here that lets the tree choose its tasks; the others hand single nodes to
// ExecuteTask.
TEST_F(BTMoveToTest, ARunningTreeWalksThePawnToItsKeyAndGoesOnOnceItArrives)
{
    auto* Root = NewObject<UBTComposite_Sequence>(Asset);
    UBTTask_MoveTo* Move = MakeNode(UBTTask_MoveTo::StaticClass(), "Destination");
    Move->AcceptableRadius = 20.0f;
    auto* Rest = NewObject<UBTTask_Wait>(Asset);
    // Far longer than the 10 seconds the walk may take, so the wait is still the active task when
    // it is checked.
    Rest->WaitTime = 100.0f;
    Root->Children = {Move, Rest};
    Asset->RootNode = Root;
    // Called once the root and its children are in place, and before the tree is started on them.
    Asset->InitializeTree();
    Blackboard->SetValueAsVector("Destination", FVector(-500, -600, 0));
    Tree->StartTree(*Asset);
    Loop.Tick();
    EXPECT_EQ(Tree->GetActiveTask(), Move);
    ASSERT_TRUE(RunUntilEnded(10.0));
    // The run stops in the frame the move ends in; one more tick gives the tree time to go on to
    // its next task.
    Loop.Tick();
    EXPECT_EQ(Tree->GetActiveTask(), Rest);
    // Within the acceptance radius, which takes in the agent's.
    EXPECT_LT((Feet() - FVector(-500, -600, 0)).Size2D(), Move->AcceptableRadius + Walker->GetCapsuleComponent()->GetScaledCapsuleRadius() + 1.0);
    // Start and goal are 600 apart, so this shows that the pawn walked the distance and the goal
    // was not merely near.
    EXPECT_GT((Feet() - FVector(-500, 0, 0)).Size2D(), 500.0);
}
