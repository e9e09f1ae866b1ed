// Crowd following on a corridor that Recast builds: two characters walking at each other pass without touching,
// or walk their lines plainly when the crowd leaves them alone; the crowd's size and its allocation-free step; a
// mesh built anew under a walking crowd; and the controller's path following swapped between the plain follower,
// the crowd follower and a road follower of its own steering.
#include "AI/AIController.h"
#include "AI/CrowdFollowingComponent.h"
#include "AI/CrowdManager.h"
#include "AI/PathFollowingComponent.h"
#include "AllocationCounter.h"
#include "EngineTestFixture.h"
#include "Framework/BoxComponent.h"
#include "Framework/Character.h"
#include "Navigation/NavigationSystem.h"
#include "Object/ClassRegistration.h"

#include <gmock/gmock.h>

// Behaves as AAIController except for its path following: the bCrowdPathFollowing initialiser
// registers UCrowdFollowingComponent for that subobject. This happens during static
// initialisation, so it is in place before a test spawns a controller.
class ACrowdAIController : public AAIController
{
    QS_CLASS(ACrowdAIController, AAIController)
};
QS_IMPLEMENT_CLASS(ACrowdAIController, "PlatformAITests")
const bool bCrowdPathFollowing =
    AActor::SetDefaultSubobjectClass(ACrowdAIController::StaticClass(), AAIController::PathFollowingComponentName, UCrowdFollowingComponent::StaticClass());

// A follower with steering of its own, as a road network's: straight at the segment's end at a fixed speed.
class URoadStyleFollowing : public UPathFollowingComponent
{
    QS_CLASS(URoadStyleFollowing, UPathFollowingComponent)
public:
    // Counts the steering calls, so a test can tell that this follower moved the pawn and not
    // another one.
    int32 Steps = 0;

protected:
    void FollowPathSegment(float DeltaTime) override
    {
        ++Steps;
        if (UPawnMovementComponent* Movement = GetMovementComponent())
        {
            // Measured from the feet, as the path's points lie on the floor. The height is
            // dropped, so a target 400 cm ahead and 300 cm aside asks for the velocity (240, 180,
            // 0).
            Movement->RequestDirectMove((GetCurrentTargetLocation() - Movement->GetActorFeetLocation()).GetSafeNormal2D() * 300.0, false);
        }
    }
};
QS_IMPLEMENT_CLASS(URoadStyleFollowing, "PlatformAITests")

namespace
{
// A capsule's radius: two pawns closer than twice it overlap.
constexpr double CapsuleRadius = 34.0;

// A pawn, its controller and the results of its moves. The world owns the two actors; the fixture
// owns this record.
struct FWalker
{
    ACharacter* Pawn = nullptr;
    AAIController* Controller = nullptr;
    // One entry for each finished move, in order. The tests read an empty list as "still moving",
    // so it has to be cleared before a second move is awaited.
    std::vector<EPathFollowingResult> Ends;
    FVector Feet() const { return Pawn->GetCharacterMovement()->GetActorFeetLocation(); }
    // Null when the controller's current follower is of another class, so tests call it only on
    // walkers with the crowd controller.
    UCrowdFollowingComponent* Crowd() const { return Cast<UCrowdFollowingComponent>(Controller->GetPathFollowingComponent()); }
};

// A floor X -1000..1000, Y -300..300 with its top at Z 0, and walls along it whose inner faces stand at Y -150 and
// 150: a corridor 300 cm wide (232 cm of it walkable by the mesh's agent of radius 34).
class CrowdFollowingTest : public FEngineTest
{
protected:
    // The boxes must stand before Build, because the mesh is made from the geometry present at
    // that moment. The floor's centre at Z -50 with a half height of 50 puts its top at 0; a
    // wall's centre at Y 160 with a half width of 10 puts its inner face at 150.
    void SetUp() override
    {
        FEngineTest::SetUp();
        System = UNavigationSystemV1::GetCurrent(World());
        ASSERT_NE(System, nullptr);
        AddBox(FVector(0, 0, -50), FVector(1000, 300, 50));
        AddBox(FVector(0, -160, 100), FVector(1000, 10, 100));
        AddBox(FVector(0, 160, 100), FVector(1000, 10, 100));
        System->Build();
        ASSERT_NE(System->GetReadyNavData(), nullptr);
        Crowd = UCrowdManager::GetCurrent(World());
        ASSERT_NE(Crowd, nullptr);
    }
    // Extent is half the box's size along each axis, measured from Centre.
    void AddBox(const FVector& Centre, const FVector& Extent)
    {
        auto* Box = Cast<UBoxComponent>(World()->SpawnActor<AActor>()->AddComponentByClass(UBoxComponent::StaticClass()));
        Box->SetBoxExtent(Extent);
        Box->SetWorldTransform(FTransform(FQuat(), Centre));
    }
    // Feet is a point on the floor, and the actor itself is placed 90.2 cm above it. The returned
    // reference stays good when more walkers are spawned: the vector may move its unique_ptrs, but
    // not the records they point to.
    FWalker& SpawnWalker(const FVector& Feet, UClass* ControllerClass = ACrowdAIController::StaticClass())
    {
        auto Walker = std::make_unique<FWalker>();
        Walker->Pawn = Cast<ACharacter>(World()->SpawnActor(ACharacter::StaticClass(), FTransform(Feet + FVector(0, 0, 90.2))));
        Walker->Controller = Cast<AAIController>(World()->SpawnActor(ControllerClass, FTransform()));
        Walker->Controller->Possess(Walker->Pawn);
        FWalker* Raw = Walker.get();
        // Captures the record's address, which is why each walker lives in its own allocation and
        // not directly in the vector.
        Walker->Controller->ReceiveMoveCompleted.AddLambda([Raw](FAIRequestID, EPathFollowingResult Result) { Raw->Ends.push_back(Result); });
        Walkers.push_back(std::move(Walker));
        return *Raw;
    }
    // Frames while the condition holds (at most Seconds); answers whether it stopped holding.
    bool RunWhile(double Seconds, const std::function<bool()>& Holds, const std::function<void()>& EachFrame = {})
    {
        // Counts 60 frames to a second, so 10.0 allows 600 ticks. The condition is tested before
        // each tick; if it is false at the start, no frame runs.
        for (int32 Frame = 0; Frame < int32(Seconds * 60.0) && Holds(); ++Frame)
        {
            Loop.Tick();
            if (EachFrame)
            {
                EachFrame();
            }
        }
        // Asked once more after the loop, so a condition that ends on the very last allowed frame
        // still counts as ended. Holds must therefore bear being called again without side
        // effects.
        return !Holds();
    }

    UNavigationSystemV1* System = nullptr;
    UCrowdManager* Crowd = nullptr;
    std::vector<std::unique_ptr<FWalker>> Walkers;
};

struct FCorridorCase
{
    // Becomes the suffix of the generated test's name, so it must be unique in the suite and made
    // of letters and digits.
    const char* Name;
    ECrowdSimulationState StateA;
    ECrowdSimulationState StateB;
    // Passed on to MoveToLocation; with false the move goes ahead without a path search on the
    // mesh.
    bool bUsePathfinding;
    // Whether each turns aside before they meet (the crowd steers it), else keeps to its line.
    bool bAsideA;
    bool bAsideB;
};

class CrowdCorridorTest : public CrowdFollowingTest, public testing::WithParamInterface<FCorridorCase>
{
};

// Both walk along Y 0 towards each other's start, so any distance from Y 0 before they meet comes
// from steering.
TEST_P(CrowdCorridorTest, TwoCharactersWalkingAtEachOtherDownTheCorridorPassWithoutTouchingOrKeepToTheirLinesOutsideTheCrowd)
{
    const FCorridorCase& Case = GetParam();
    FWalker& A = SpawnWalker(FVector(-700, 0, 0));
    FWalker& B = SpawnWalker(FVector(700, 0, 0));
    // The states are set before the moves because the agents are counted right after them, with no
    // frame in between.
    A.Crowd()->SetCrowdSimulationState(Case.StateA);
    B.Crowd()->SetCrowdSimulationState(Case.StateB);
    ASSERT_EQ(A.Controller->MoveToLocation(FVector(700, 0, 0), 10.0f, true, Case.bUsePathfinding).Code, EPathFollowingRequestResult::RequestSuccessful);
    ASSERT_EQ(B.Controller->MoveToLocation(FVector(-700, 0, 0), 10.0f, true, Case.bUsePathfinding).Code, EPathFollowingRequestResult::RequestSuccessful);
    // Adds two truth values: an ObstacleOnly follower counts as well, so the cases give 2, 2, 2
    // and 0.
    const int32 Agents = (Case.StateA != ECrowdSimulationState::Disabled) + (Case.StateB != ECrowdSimulationState::Disabled);
    EXPECT_EQ(Crowd->GetNumAgents(), Agents) << "each moving follower outside Disabled is an agent";

    double Closest = 1e9;
    double AsideA = 0.0;
    double AsideB = 0.0;
    // Until they first come within 150 cm of each other (they may touch then, outside the crowd).
    bool bMet = false;
    const bool bPassesEachOther = Case.bAsideA || Case.bAsideB;
    // With neither steered they would walk into each other and might not arrive, so that case
    // stops at the meeting. The others run until both moves have ended. The answer is not needed
    // here: a move that runs out of time leaves Ends empty and fails the checks below.
    RunWhile(
        10.0, [&] { return bPassesEachOther ? A.Ends.empty() || B.Ends.empty() : !bMet; },
        [&] {
            Closest = std::min(Closest, FVector::Dist2D(A.Feet(), B.Feet()));
            // Once true it stays true, even after they part. It is updated before the sideways
            // distances are taken, so those cover just the approach, from 1400 cm apart down to
            // 150.
            bMet = bMet || FVector::Dist2D(A.Feet(), B.Feet()) <= 150.0;
            if (!bMet)
            {
                AsideA = std::max(AsideA, std::abs(A.Feet().Y));
                AsideB = std::max(AsideB, std::abs(B.Feet().Y));
            }
            // Checked on every frame: the expected count drops by one on the frame a crowd
            // member's result arrives, from 2 through 1 to 0. A Disabled walker was not counted
            // and is not subtracted.
            EXPECT_EQ(Crowd->GetNumAgents(), Agents - int32(!A.Ends.empty() && Case.StateA != ECrowdSimulationState::Disabled) -
                                                 int32(!B.Ends.empty() && Case.StateB != ECrowdSimulationState::Disabled))
                << "an agent while it moves";
        });
    EXPECT_EQ(AsideA > 10.0, Case.bAsideA) << "A went " << AsideA << " cm aside";
    EXPECT_EQ(AsideB > 10.0, Case.bAsideB) << "B went " << AsideB << " cm aside";
    if (!Case.bAsideA)
    {
        // Tighter than the 10 cm above: a walker that strays by 3 cm does not count as turned
        // aside, yet it is not on its line either.
        EXPECT_LT(AsideA, 0.5) << "plainly along its line";
    }
    if (!Case.bAsideB)
    {
        EXPECT_LT(AsideB, 0.5) << "plainly along its line";
    }
    if (bPassesEachOther)
    {
        EXPECT_THAT(A.Ends, testing::ElementsAre(EPathFollowingResult::Success));
        EXPECT_THAT(B.Ends, testing::ElementsAre(EPathFollowingResult::Success));
        // Twice 34 is 68 cm between the centres, the distance at which the two capsules just
        // touch.
        EXPECT_GE(Closest, 2.0 * CapsuleRadius) << "their capsules never overlapped";
        // The acceptance radius of 10 plus 1.1 capsule radii: the walker may stop up to 47.4 cm
        // from the goal.
        EXPECT_LT(FVector::Dist2D(A.Feet(), FVector(700, 0, 0)), 10.0 + CapsuleRadius * 1.1);
        EXPECT_LT(FVector::Dist2D(B.Feet(), FVector(-700, 0, 0)), 10.0 + CapsuleRadius * 1.1);
        EXPECT_EQ(Crowd->GetNumAgents(), 0) << "arrived, they left the crowd";
    }
}

// In OneAnObstacle, A is an agent that B avoids but is not steered itself, so B alone has to make
// the room.
INSTANTIATE_TEST_SUITE_P(
    States, CrowdCorridorTest,
    testing::Values(FCorridorCase{"BothInTheCrowd", ECrowdSimulationState::Enabled, ECrowdSimulationState::Enabled, true, true, true},
                    FCorridorCase{"BothInTheCrowdWithoutPathFinding", ECrowdSimulationState::Enabled, ECrowdSimulationState::Enabled, false, true, true},
                    FCorridorCase{"OneAnObstacle", ECrowdSimulationState::ObstacleOnly, ECrowdSimulationState::Enabled, true, false, true},
                    FCorridorCase{"BothDisabled", ECrowdSimulationState::Disabled, ECrowdSimulationState::Disabled, true, false, false}),
    [](const testing::TestParamInfo<FCorridorCase>& Info) { return Info.param.Name; });

TEST_F(CrowdFollowingTest, TheFollowerKeepsTheEngineDefaultsAndAWarmCrowdStepAllocatesNothing)
{
    const auto* Defaults = GetDefault<UCrowdFollowingComponent>();
    EXPECT_FLOAT_EQ(Defaults->CollisionQueryRange, 400.0f);
    EXPECT_FLOAT_EQ(Defaults->SeparationWeight, 2.0f);
    EXPECT_TRUE(Defaults->bEnableObstacleAvoidance);
    EXPECT_EQ(Defaults->GetCrowdSimulationState(), ECrowdSimulationState::Enabled);
    EXPECT_EQ(Crowd->MaxAgents, 50);

    FWalker& A = SpawnWalker(FVector(-700, 0, 0));
    FWalker& B = SpawnWalker(FVector(700, 40, 0));
    A.Controller->MoveToLocation(FVector(700, 0, 0));
    B.Controller->MoveToLocation(FVector(-700, 0, 0));
    // Lets the walkers gain speed and the crowd's storage reach its working size before
    // allocations are counted.
    Loop.TickFrames(30);
    ASSERT_EQ(Crowd->GetNumAgents(), 2);
    std::vector<UCrowdManager::FCrowdAgentInfo> Listed;
    Crowd->GetAgents(Listed);
    ASSERT_EQ(Listed.size(), 2u);
    // Relies on the agents being listed in the order they joined; A was sent off first.
    EXPECT_EQ(Listed[0].FollowerName, A.Crowd()->GetPathName());
    EXPECT_GT(Listed[0].Velocity.X, 100.0) << "walking towards B";
    EXPECT_LT(FVector::Dist2D(Listed[1].Location, B.Feet()), 15.0) << "the agent is its pawn a step on";
    {
        // Counts this thread's allocations until the block ends. The crowd is ticked directly, so
        // what the rest of a world frame allocates stays out of the count.
        const QSAllocationCounter::FScope Scope;
        for (int32 Step = 0; Step < 10; ++Step)
        {
            Crowd->Tick(1.0f / 60.0f);
        }
        EXPECT_EQ(Scope.ThisThread(), 0u);
    }
}

TEST_F(CrowdFollowingTest, AMeshBuiltAnewUnderAWalkingCrowdTakesItsAgentsAndTheyStillArrive)
{
    FWalker& A = SpawnWalker(FVector(-700, 0, 0));
    FWalker& B = SpawnWalker(FVector(700, 0, 0));
    A.Controller->MoveToLocation(FVector(700, 0, 0));
    B.Controller->MoveToLocation(FVector(-700, 0, 0));
    Loop.TickFrames(20);
    // Holding the old path keeps its memory in use, so the new path cannot get the same address
    // and the comparison below is sound.
    const std::shared_ptr<FNavigationPath> Before = A.Crowd()->GetPath();
    System->Build();
    // One frame is all the followers get to replace their paths and join the new mesh's crowd.
    Loop.Tick();
    EXPECT_NE(A.Crowd()->GetPath(), Before) << "found again on the new mesh";
    EXPECT_EQ(Crowd->GetNumAgents(), 2);
    double Closest = 1e9;
    RunWhile(
        10.0, [&] { return A.Ends.empty() || B.Ends.empty(); }, [&] { Closest = std::min(Closest, FVector::Dist2D(A.Feet(), B.Feet())); });
    EXPECT_THAT(A.Ends, testing::ElementsAre(EPathFollowingResult::Success));
    EXPECT_THAT(B.Ends, testing::ElementsAre(EPathFollowingResult::Success));
    EXPECT_GE(Closest, 2.0 * CapsuleRadius);
}

TEST_F(CrowdFollowingTest, SwappingThePathFollowingMidMoveEndsTheMoveAbortedFirstAndTheNextFollowerCarriesThePawn)
{
    FWalker& Walker = SpawnWalker(FVector(-700, 0, 0), AAIController::StaticClass());
    AAIController& Controller = *Walker.Controller;
    UPathFollowingComponent* Plain = Controller.GetPathFollowingComponent();
    // Both components are merely added here; neither drives the pawn until
    // SetPathFollowingComponent names it.
    auto* CrowdFollower = Cast<UCrowdFollowingComponent>(Controller.AddComponentByClass(UCrowdFollowingComponent::StaticClass()));
    auto* Road = Cast<URoadStyleFollowing>(Controller.AddComponentByClass(URoadStyleFollowing::StaticClass()));
    ASSERT_TRUE(CrowdFollower && Road);
    // Needs a move under way, as it expects exactly one Aborted result. No frame runs between the
    // swap and the checks, so the abort has to come from inside the call. Ends is cleared
    // afterwards for the next move.
    const auto SwapMidMove = [&](UPathFollowingComponent& Next) {
        Walker.Ends.clear();
        Controller.SetPathFollowingComponent(Next);
        EXPECT_THAT(Walker.Ends, testing::ElementsAre(EPathFollowingResult::Aborted)) << "at once, before anything else";
        EXPECT_EQ(Controller.GetPathFollowingComponent(), &Next);
        EXPECT_EQ(Crowd->GetNumAgents(), 0) << "a follower swapped out leaves the crowd";
        Walker.Ends.clear();
    };

    Controller.MoveToLocation(FVector(700, 0, 0));
    Loop.TickFrames(10);
    SwapMidMove(*CrowdFollower);
    EXPECT_EQ(Plain->GetStatus(), EPathFollowingStatus::Idle);
    Controller.MoveToLocation(FVector(700, 0, 0));
    // Membership starts with the request itself, before a frame has run; whether the simulation is
    // active is asked after ten frames.
    EXPECT_TRUE(CrowdFollower->IsInCrowd());
    Loop.TickFrames(10);
    EXPECT_TRUE(CrowdFollower->IsCrowdSimulationActive());

    SwapMidMove(*Road);
    EXPECT_FALSE(CrowdFollower->IsInCrowd());
    Controller.MoveToLocation(FVector(-300, 0, 0));
    ASSERT_TRUE(RunWhile(10.0, [&] { return Walker.Ends.empty(); }));
    EXPECT_THAT(Walker.Ends, testing::ElementsAre(EPathFollowingResult::Success));
    EXPECT_GT(Road->Steps, 0) << "its own steering";

    // The road move has already succeeded, so there is nothing to abort and SwapMidMove would not
    // fit. Clearing Ends removes that earlier Success, which would end the wait below at once.
    Controller.SetPathFollowingComponent(*CrowdFollower);
    Walker.Ends.clear();
    // Y 100 lies off the corridor's middle but within the 116 cm that is walkable to each side.
    Controller.MoveToLocation(FVector(-600, 100, 0), 10.0f);
    EXPECT_EQ(Crowd->GetNumAgents(), 1);
    ASSERT_TRUE(RunWhile(10.0, [&] { return Walker.Ends.empty(); }));
    EXPECT_THAT(Walker.Ends, testing::ElementsAre(EPathFollowingResult::Success)) << "the crowd follower carried it to the goal";
    EXPECT_LT(FVector::Dist2D(Walker.Feet(), FVector(-600, 100, 0)), 10.0 + CapsuleRadius * 1.1);
    EXPECT_EQ(Crowd->GetNumAgents(), 0);
}

// A crowd of one agent.
class CrowdOfOneTest : public CrowdFollowingTest
{
protected:
    // Limits the crowd through the engine configuration and leaves the manager object untouched;
    // the test first checks that the value arrived.
    std::map<FString, FString> GetConfig() const override { return {{"Engine", "[/Script/AIModule.CrowdManager]\nMaxAgents=1\n"}}; }
};

TEST_F(CrowdOfOneTest, AFollowerBeyondTheCrowdsSizeWalksPlainlyAndJoinsOnceASlotIsFree)
{
    EXPECT_EQ(Crowd->MaxAgents, 1);
    FWalker& A = SpawnWalker(FVector(-700, 0, 0));
    // Their lines lie 100 cm apart, more than the 68 at which capsules touch, so B can pass A
    // without being steered.
    FWalker& B = SpawnWalker(FVector(700, 100, 0));
    A.Controller->MoveToLocation(FVector(-300, 0, 0));
    B.Controller->MoveToLocation(FVector(-700, 100, 0));
    // The order of the two moves decides who gets the single slot: A asked first.
    EXPECT_TRUE(A.Crowd()->IsInCrowd());
    EXPECT_FALSE(B.Crowd()->IsInCrowd()) << "the crowd is full";
    Loop.TickFrames(10);
    EXPECT_LT(B.Feet().X, 690.0) << "it walks all the same";
    // A has 400 cm to go and B 1400, so B is still walking when A leaves the crowd. The extra
    // frame after this lets B take the slot.
    ASSERT_TRUE(RunWhile(5.0, [&] { return A.Ends.empty(); }));
    Loop.Tick();
    EXPECT_TRUE(B.Crowd()->IsInCrowd()) << "the freed slot is its";
    ASSERT_TRUE(RunWhile(10.0, [&] { return B.Ends.empty(); }));
    EXPECT_THAT(B.Ends, testing::ElementsAre(EPathFollowingResult::Success));
}
} // namespace
