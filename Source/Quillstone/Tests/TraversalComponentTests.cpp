// The traversal component on a character in a hand-built scene: the three ledge kinds on workers, the movement test,
// the ledge walls the movement's sweeps meet, and the tasks' lifetime against the component's.
#include "Abilities/AbilitySystemComponent.h"
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "Characters/Components/QuillstoneTraversalComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "OstraCharacterMovement.h"
#include "TraversalTestScene.h"
#include "VantrelAbilityTags.h"

#include <atomic>
#include <thread>

using namespace testing;
using EKind = EOstraGeomProcessorType;

// A character whose movement is the locomotion plug-in's.
class ATraversalTestCharacter : public ACharacter
{
    QS_CLASS(ATraversalTestCharacter, ACharacter)
};
QS_IMPLEMENT_CLASS(ATraversalTestCharacter, "QuillstoneTests")

namespace
{
// This runs as a static initialiser, before any test body, so characters spawned later already get
// the plug-in's movement. The result is kept only so that SetUp can assert that the replacement
// was accepted.
const bool bOstraMovement = ACharacter::SetDefaultSubobjectClass<ATraversalTestCharacter, UOstraCharacterMovement>(ACharacter::CharacterMovementComponentName);
}

// The component with its searches held on their workers, and a record of how they overlap. A held search waits
// until the game thread has moved on a frame or end of play has begun, so that it overlaps the game thread's
// changes however loaded the machine is; the wait is bounded, so nothing stalls if the game thread itself waits.
class UTraversalProbeComponent : public UQuillstoneTraversalComponent
{
    QS_CLASS(UTraversalProbeComponent, UQuillstoneTraversalComponent)
public:
    // The tests write these fields on the game thread while searches read or count on workers,
    // hence the atomics. Set this one before the update that launches the searches, or they may
    // pass the check without being held.
    std::atomic<bool> bHoldSearches{false};
    // Only the multi-frame test advances this. Elsewhere it stays at 0, so a held search there
    // ends through bReleased or the spin limit.
    std::atomic<int32> GameFrame{0};
    std::atomic<bool> bReleased{false};
    // The arrays are indexed directly by the kind's enum value with no range check, so a kind with
    // a value of 9 or more needs larger arrays.
    std::array<std::atomic<int32>, 9> Running{};
    std::array<std::atomic<int32>, 9> MaxRunning{};
    std::array<std::atomic<int32>, 9> Finished{};
    // One counter serves all kinds, so an exact expectation on it only makes sense in a test that
    // turns on a single kind.
    std::atomic<int32> Renewed{0};
    std::atomic<int32> Evaluated{0};

    void BeginProcessorDebug(EOstraGeomProcessorType Kind, FOstraGeomProcessor& Processor) override
    {
        // The pre-increment returns this search's own view of the count in one atomic step. A
        // separate read could already include another search and blur the peak.
        const int32 Now = ++Running[size_t(Kind)];
        int32 Seen = MaxRunning[size_t(Kind)].load();
        // Raises the recorded peak without a lock. A failed exchange reloads Seen, so the loop
        // ends either when Now is stored or when another thread has stored at least as much. With
        // Now = 2 and Seen = 1, a rival storing 2 first makes Seen 2, and there is nothing left to
        // do.
        while (Now > Seen && !MaxRunning[size_t(Kind)].compare_exchange_weak(Seen, Now))
        {
        }
        if (bHoldSearches.load())
        {
            // The frame is sampled once on entry, and any later change of the counter lets the
            // search go on.
            const int32 Start = GameFrame.load();
            for (int32 Spin = 0; Spin < 1000000 && GameFrame.load() == Start && !bReleased.load(); ++Spin)
            {
                std::this_thread::yield();
            }
        }
    }
    void EndPlay(EEndPlayReason Reason) override
    {
        // This has to come before the base call, which waits for the running tasks. In the other
        // order a held search would keep that wait going until its spin limit ran out.
        bReleased = true;
        UQuillstoneTraversalComponent::EndPlay(Reason);
    }
    void EndProcessorDebug(EOstraGeomProcessorType Kind, FOstraGeomProcessor& Processor) override
    {
        // Runs once for each finished search and balances the increment in BeginProcessorDebug.
        // Without that balance the peak would grow with every launch instead of showing overlap.
        --Running[size_t(Kind)];
        ++Finished[size_t(Kind)];
    }
    void OnKindResultRenewed(EOstraGeomProcessorType Kind) override { ++Renewed; }
    void EvaluateKindResult(float DeltaTime, EOstraGeomProcessorType Kind, FQuillstoneLedgeTestResult& Result) override { ++Evaluated; }
};
QS_IMPLEMENT_CLASS(UTraversalProbeComponent, "QuillstoneTests")

class TraversalComponentTest : public FTraversalSceneTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because AddBox needs its scene.
        FTraversalSceneTest::SetUp();
        ASSERT_TRUE(bOstraMovement);
        // AddBox takes a centre and half extents, so this floor has its top at z = 0 and reaches
        // from -3000 to 3000 in x and y. The tests derive their heights and the floor's edge from
        // these numbers.
        AddBox(FVector(0, 0, -50), FVector(3000, 3000, 50));
    }

    // A character standing at the origin facing +X, with an ability system and the component, configured.
    UTraversalProbeComponent* Spawn(const std::function<void(UTraversalProbeComponent&)>& Configure = {})
    {
        Character = World()->SpawnActor<ATraversalTestCharacter>(nullptr, FTransform(FVector(0, 0, 90.5)));
        Character->GetCapsuleComponent()->SetCapsuleSize(30.0f, 90.0f);
        // With a half height of 90 and the centre at 90.5, the capsule's bottom hangs 0.5 above
        // the floor.
        Character->SetActorLocation(FVector(0, 0, 90.5));
        Abilities = Cast<UAbilitySystemComponent>(Character->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
        Abilities->InitAbilityActorInfo(Character, Character);
        auto* Traversal = Cast<UTraversalProbeComponent>(Character->AddComponentByClass(UTraversalProbeComponent::StaticClass()));
        if (Configure)
        {
            // The settings are applied after the component has joined the character but before the
            // test makes its first update, so that update already sees them.
            Configure(*Traversal);
        }
        return Traversal;
    }
    // Lets the workers run dry, so that counts and results can be read without racing a task. The
    // check looks at vaulting alone, which is the kind its callers turn on.
    static void Wait(UTraversalProbeComponent& Traversal)
    {
        FTasks::WaitUntilIdle();
        EXPECT_FALSE(Traversal.IsKindTaskInFlight(EKind::Vaulting));
    }

    ACharacter* Character = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
};

TEST_F(TraversalComponentTest, AVaultingTaskFillsTheResultFromTheSnapshotAndTheNextEvaluationReadsIt)
{
    // A thin waist-high wall ahead of the character.
    AddBox(FVector(110, 0, 50), FVector(10, 200, 50));
    UTraversalProbeComponent* Traversal = Spawn([](UTraversalProbeComponent& T) { T.bEnableVaulting = true; });
    // The update only launches the search on a worker. The launch count can be checked at once,
    // but the result has to wait for the task.
    Traversal->UpdateTraversalKinds(0.016f);
    EXPECT_EQ(Traversal->GetLaunchCount(EKind::Vaulting), 1);
    EXPECT_EQ(Traversal->GetLaunchCount(EKind::Climbing), 0) << "climbing is off";
    EXPECT_EQ(Traversal->Renewed.load(), 1) << "a kind turned on is dirty: its first evaluation renews it";
    Wait(*Traversal);
    EXPECT_FALSE(Traversal->IsKindDirty(EKind::Vaulting));
    {
        // The result is shared with the task, so it is read under its kind's lock. The block ends
        // the lock before the next evaluation, which works on the same result.
        std::lock_guard Lock(Traversal->GetKindLock(EKind::Vaulting));
        const FQuillstoneLedgeTestResult& Result = *Traversal->GetKindResult(EKind::Vaulting);
        ASSERT_TRUE(Result.IsValid());
        // The wall's face is at x = 100 and the capsule's front at x = 30, a gap of 70. The
        // accepted range is 68.4 to 69.6, so a result of the plain gap would fail.
        EXPECT_NEAR(Result.LedgeDistance, 69.0, 0.6) << "the base point stands on the floor the movement found";
        EXPECT_GT(Result.JumpOverDistance, 0.0f);
        EXPECT_NEAR(Result.ActorLedgeAngle, 0.0f, 1e-3);
        EXPECT_NEAR(Result.InputLedgeAngle, 0.0f, 1e-3) << "without input the test runs along the actor's forward";
    }

    // Off and on again: dirty, so the next evaluation renews the result first.
    Traversal->bEnableVaulting = false;
    // The switch is noticed only during an update. This one has to run while the kind is off,
    // since it is what marks the kind dirty, and it launches nothing.
    Traversal->UpdateTraversalKinds(0.016f);
    EXPECT_TRUE(Traversal->IsKindDirty(EKind::Vaulting));
    EXPECT_EQ(Traversal->GetLaunchCount(EKind::Vaulting), 1);
    Traversal->bEnableVaulting = true;
    Traversal->UpdateTraversalKinds(0.016f);
    EXPECT_EQ(Traversal->Renewed.load(), 2);
    EXPECT_EQ(Traversal->GetLaunchCount(EKind::Vaulting), 2);
    Wait(*Traversal);
}

// Both features are switched on and have work to do, so the missing evaluation, launch and
// movement test can only come from the held flag set between the two rounds.
TEST_F(TraversalComponentTest, AHeldResultIsNeitherEvaluatedNorRetestedAndStopsTheMovementTest)
{
    UTraversalProbeComponent* Traversal = Spawn([](UTraversalProbeComponent& T) {
        T.bEnableVaulting = true;
        T.bEnableMovementTest = true;
    });
    Traversal->UpdateTraversalKinds(0.016f);
    Wait(*Traversal);
    {
        std::lock_guard Lock(Traversal->GetKindLock(EKind::Vaulting));
        // The first task must have finished before the flag is set, otherwise its own writing of
        // the result could interfere.
        Traversal->GetKindResult(EKind::Vaulting)->bHeld = true;
    }
    // The first update may already have evaluated the kind, so the count is compared with this
    // baseline rather than with zero.
    const int32 Evaluated = Traversal->Evaluated.load();
    Traversal->UpdateTraversalKinds(0.016f);
    Traversal->UpdateMovementTest(0.016f);
    EXPECT_EQ(Traversal->Evaluated.load(), Evaluated);
    EXPECT_EQ(Traversal->GetLaunchCount(EKind::Vaulting), 1);
    // The movement test is still enabled in the component's settings. The held vaulting result
    // alone makes it report itself disabled.
    EXPECT_TRUE(Traversal->IsMovementTestDisabled());
    EXPECT_EQ(Traversal->GetLaunchCount(EKind::Movement), 0);
}

TEST_F(TraversalComponentTest, TheMovementTestFindsASteepFloorAheadAndTheSwitchTurnsItOff)
{
    // A 50 degree slope rising from x = 10.
    AddBox(FVector(60, 0, 0), FVector(50, 200, 40), FRotator(50, 0, 0));
    UTraversalProbeComponent* Traversal = Spawn([](UTraversalProbeComponent& T) { T.bEnableMovementTest = true; });
    {
        // The console variable is overridden only inside this block, so the update after it runs
        // with the switch back on. Moving that update into the block would make it launch nothing.
        FScopedConsoleVariable Off("ov.movement.GeomProcessorEnabled", "0");
        Traversal->UpdateMovementTest(0.016f);
        EXPECT_TRUE(Traversal->IsMovementTestDisabled());
        EXPECT_EQ(Traversal->GetLaunchCount(EKind::Movement), 0);
    }
    Traversal->UpdateMovementTest(0.016f);
    EXPECT_FALSE(Traversal->IsMovementTestDisabled());
    // An assertion rather than an expectation, because without a launch the result read below
    // would never have been filled.
    ASSERT_EQ(Traversal->GetLaunchCount(EKind::Movement), 1);
    FTasks::WaitUntilIdle();
    const FQuillstoneMovementTestResult Result = Traversal->CopyMovementTestResult();
    EXPECT_TRUE(Result.bValid);
    EXPECT_TRUE(Result.bFloorFound);
    EXPECT_TRUE(Result.IsSlideable());
    // The slope rises towards +X at 50 degrees, so the unit vector straight down it is about
    // (-0.64, 0, -0.77), which meets both bounds.
    EXPECT_LT(Result.SlideDirection.Z, -0.5) << "down the slope";
    EXPECT_LT(Result.SlideDirection.X, 0.0);

    // The movement update takes the slide normal.
    auto* Movement = Cast<UOstraCharacterMovement>(Character->GetCharacterMovement());
    // Finishing the task changes nothing in the movement. The finding reaches it only through
    // ApplyMovementTest on the game thread, which is why the flag is checked before and after that
    // call.
    EXPECT_FALSE(Movement->GetTraversalMovementTest().bNewTraversalSlideNormal);
    Traversal->ApplyMovementTest(0.016f);
    EXPECT_TRUE(Movement->GetTraversalMovementTest().bNewTraversalSlideNormal);
    EXPECT_THAT(Movement->GetTraversalMovementTest().TraversalSlideNormal, VectorNear(Result.SlideNormal, 1e-9));
    EXPECT_FALSE(Movement->GetTraversalMovementTest().bNewTraversalMovementInput) << "the feet floor test is off";
}

TEST_F(TraversalComponentTest, TheFeetFloorTestFindsALedgeUnderAFootWhoseToesAloneMissAndBreaksFeetAsTheTraceSettingsSay)
{
    // The floor ends at x = 3000; the character stands 25 before it, its heel and toes placed ahead of it.
    struct FCase
    {
        // Heel and Toes are forward offsets from the character's centre at x = 2975, so 10 lies at
        // 2985 on the floor and 40 at 3015 past its edge.
        double Heel;
        double Toes;
        bool bToesMandatory;
        bool bRequireAll;
        bool bFloor;
        bool bLedge;
    };
    // The foot traces have a radius of 4, which matters near the edge. A heel at 30 lies at x =
    // 3005 and its sphere reaches back to 3001, so it still misses the floor ending at 3000.
    const FCase Cases[] = {
        {10.0, 40.0, false, false, true, true},   // the toes alone over the edge
        {10.0, 40.0, true, false, false, false},  // mandatory toes missing break the foot
        {10.0, 40.0, false, true, false, false},  // so does any miss when all must hit
        {-40.0, -10.0, false, false, true, false}, // both on the floor
        {30.0, 40.0, false, false, false, false}, // both past the edge
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "heel " << Case.Heel << ", toes " << Case.Toes << ", mandatory " << Case.bToesMandatory << ", all " << Case.bRequireAll);
        // Each case gets its own character, destroyed at the end of the pass so that it does not
        // stand in the way of the next one.
        UTraversalProbeComponent* Traversal = Spawn([&](UTraversalProbeComponent& T) {
            T.bEnableMovementTest = true;
            T.bEnableFeetFloorTest = true;
            FQuillstoneFootTraceData Foot;
            Foot.RequireAllTraceHits = Case.bRequireAll;
            // The traces name sockets that do not exist yet. They are created on the mesh below
            // with the same names, before the update that needs them.
            Foot.HeelTrace = {FName("heel"), 4.0f, false};
            Foot.ToesTrace = {FName("toes"), 4.0f, Case.bToesMandatory};
            T.FootTraceData = {Foot};
        });
        auto* Skeleton = NewObject<USkeleton>(World());
        Skeleton->Bones.push_back({FName("root"), -1, FTransform()});
        auto* Asset = NewObject<USkeletalMesh>(World());
        Asset->Skeleton = Skeleton;
        // A socket 85 below the actor's centre at 90.5 sits 5.5 above the floor, so a sphere of
        // radius 4 starts clear of it.
        Asset->Sockets.push_back({FName("heel"), FName("root"), FVector(Case.Heel, 0.0, -85.0)});
        Asset->Sockets.push_back({FName("toes"), FName("root"), FVector(Case.Toes, 0.0, -85.0)});
        Character->GetMesh()->SetSkinnedAsset(Asset);
        Character->SetActorLocation(FVector(2975, 0, 90.5));
        auto* Movement = Cast<UOstraCharacterMovement>(Character->GetCharacterMovement());
        Movement->SetMovementMode(EMovementMode::MOVE_Walking);
        // The character was just moved by hand and no frame has ticked, so the movement's floor is
        // looked up explicitly. The capsule's centre is still over the floor, so even the cases
        // without a floor under the foot pass the assertion below.
        Movement->FindFloor(Character->GetActorLocation(), Movement->CurrentFloor, false);
        ASSERT_TRUE(Movement->CurrentFloor.bBlockingHit);

        Traversal->UpdateMovementTest(0.016f);
        FTasks::WaitUntilIdle();
        const FQuillstoneMovementTestResult Result = Traversal->CopyMovementTestResult();
        // In the two broken-foot cases the heel does hit the floor, yet no floor may be reported.
        // A broken foot counts as a whole.
        EXPECT_EQ(Result.bFloorFound, Case.bFloor);
        EXPECT_EQ(Result.bNoFloorAhead, !Case.bFloor);
        EXPECT_EQ(Result.bOnLedge, Case.bLedge);
        EXPECT_EQ(Result.IsAtLedge(), Case.bLedge);
        if (Case.bLedge)
        {
            EXPECT_THAT(Result.LedgeDirection, VectorNear(FVector(1, 0, 0), 1e-9)) << "from the heel's hit towards the toes' miss";
            // The heel's offset of 10 plus its radius of 4 gives 14. The distance is measured from
            // the character's centre and not from the real edge, which is 25 away.
            EXPECT_NEAR(Result.LedgeDistance, 14.0f, 1e-3) << "the heel sphere's front";
            EXPECT_NEAR(Result.ActorLedgeAngle, 0.0f, 1e-3);
            EXPECT_NEAR(Result.InputLedgeAngle, 0.0f, 1e-3);
            EXPECT_NEAR(Result.FloorPoint.Z, 0.0, 1e-3);
        }
        else
        {
            // Without a ledge the distance is -1, so a reader must not take it for a length.
            EXPECT_EQ(Result.LedgeDistance, -1.0f);
        }
        // The movement update hands the whole finding over.
        Traversal->ApplyMovementTest(0.016f);
        // The input is marked new in every case, also when no floor was found, because the feet
        // floor test is on. In the slope test, where it is off, the flag stays false.
        EXPECT_TRUE(Movement->GetTraversalMovementTest().bNewTraversalMovementInput);
        EXPECT_EQ(Movement->GetTraversalMovementTest().TraversalMovementInput.bOnLedge, Case.bLedge);
        EXPECT_EQ(Movement->GetTraversalMovementTest().TraversalMovementInput.LedgeDistance, Result.LedgeDistance);
        Character->Destroy();
    }
}

TEST_F(TraversalComponentTest, OverrideSettingsReplaceTheSlidingDownValuesAndFootTraces)
{
    UTraversalProbeComponent* Traversal = Spawn();
    const FGameplayTag Tag = TAG_Traversal_Slide;
    FQuillstoneTraversalSettings Override;
    Override.SlidingDownAcceleration = 5.0f;
    Override.SlidingDownDeceleration = 6.0f;
    Override.FootTraceData.resize(2);
    Traversal->OverrideSettings[Tag] = Override;
    // A tag without an entry returns null and leaves the component's own values in force, as the
    // 750 on the next line shows.
    EXPECT_EQ(Traversal->SetOverrideSettings(TAG_Traversal_Climb), nullptr);
    EXPECT_EQ(Traversal->GetSlidingDownAcceleration(), 750.0f);
    ASSERT_NE(Traversal->SetOverrideSettings(Tag), nullptr);
    EXPECT_EQ(Traversal->GetSlidingDownAcceleration(), 5.0f);
    EXPECT_EQ(Traversal->GetSlidingDownDeceleration(), 6.0f);
    EXPECT_EQ(Traversal->GetSlidingOffLedgeAcceleration(), 980.0f) << "the off-ledge values have no override";
    EXPECT_EQ(Traversal->GetFootTraceData().size(), 2u);
    // An empty tag ends the override, and both the values and the foot traces return to the
    // component's own.
    Traversal->SetOverrideSettings(FGameplayTag());
    EXPECT_EQ(Traversal->GetSlidingDownDeceleration(), 4000.0f);
    EXPECT_TRUE(Traversal->GetFootTraceData().empty());
}

TEST_F(TraversalComponentTest, LedgeWallsAlongAFloorEdgeBlockTheMoveOffItAndLetItBack)
{
    // The floor of the fixture is replaced by a platform ending at x = 150 over nothing.
    ReloadMap();
    // Centre -850 and half extent 1000 put the platform's end at x = 150, with its top again at z
    // = 0.
    AddBox(FVector(-850, 0, -50), FVector(1000, 1000, 50));
    UTraversalProbeComponent* Traversal = Spawn([](UTraversalProbeComponent& T) { T.bEnableLedgeWalls = true; });
    // This call registers the component with the movement. The search for the walls is a separate
    // call further down and runs as a task, so the walls are copied only after the wait.
    Traversal->UpdateLedgeWalls();
    auto* Movement = Cast<UOstraCharacterMovement>(Character->GetCharacterMovement());
    ASSERT_EQ(Movement->GetMovementModifiers().size(), 1u) << "the component registers as a collision detector";
    Traversal->UpdateLedgeWallSearch();
    FTasks::WaitUntilIdle();
    const std::vector<FQuillstoneLedgeWallSegment> Walls = Traversal->CopyLedgeWalls();
    ASSERT_FALSE(Walls.empty());
    // The normal points back onto the platform. A wall blocks only movement against it, which the
    // three moves below rely on.
    EXPECT_THAT(Walls[0].Normal, VectorNear(FVector(-1, 0, 0), 1e-6));
    EXPECT_THAT(Walls[0].Center.X, AllOf(Ge(120.0), Le(150.0))) << "within a test range of the edge";

    FHitResult Hit;
    const FVector Start(100, 0, 90.5);
    ASSERT_TRUE(Traversal->TestMove(Start, Start + FVector(300, 0, 0), FQuat(), FVector(300, 0, 0), Movement, Hit));
    EXPECT_TRUE(Hit.bBlockingHit);
    // The hit location is the capsule's centre, so the radius of 30 is added to reach its front. A
    // wall at x = 140 would stop the centre at 110.
    EXPECT_NEAR(Hit.Location.X + 30.0, Walls[0].Center.X, 1e-6) << "the capsule's front meets the wall";
    EXPECT_THAT(Hit.Normal, VectorNear(FVector(-1, 0, 0), 1e-6));
    EXPECT_FALSE(Traversal->TestMove(Start, Start - FVector(300, 0, 0), FQuat(), -FVector(300, 0, 0), Movement, Hit)) << "away from the edge";
    const FVector Beyond(Walls[0].Center.X + 10, 0, 90.5);
    // This move crosses the wall from the outer side, along its normal. If walls blocked both
    // ways, a character that got past one could not return.
    EXPECT_FALSE(Traversal->TestMove(Beyond, Beyond - FVector(100, 0, 0), FQuat(), -FVector(100, 0, 0), Movement, Hit)) << "back from beyond";

    Traversal->bEnableLedgeWalls = false;
    // Clearing the flag is not enough by itself. The registration is removed by the next update.
    Traversal->UpdateLedgeWalls();
    EXPECT_TRUE(Movement->GetMovementModifiers().empty());
}

TEST_F(TraversalComponentTest, EndOfPlayDuringASlowedTaskWaitsForItAndLaunchesNoMore)
{
    UTraversalProbeComponent* Traversal = Spawn([](UTraversalProbeComponent& T) {
        T.bEnableVaulting = true;
        T.bEnableClimbing = true;
        T.bEnableLedgeCatching = true;
    });
    // Set before the launch, so that the searches are still held when the character is destroyed.
    // No frame is counted here, so it is the probe's EndPlay that lets them go.
    Traversal->bHoldSearches = true;
    Traversal->UpdateTraversalKinds(0.016f);
    ASSERT_EQ(Traversal->GetLaunchCount(EKind::Vaulting), 1);
    Character->Destroy();
    // End of play returned: every task has left the component's locks, processors and results.
    for (const EKind Kind : {EKind::Vaulting, EKind::Climbing, EKind::LedgeCatching})
    {
        EXPECT_FALSE(Traversal->IsKindTaskInFlight(Kind));
        // Exactly one means that each launched search ran to its end before Destroy returned,
        // rather than being dropped or left behind.
        EXPECT_EQ(Traversal->Finished[size_t(Kind)].load(), 1);
    }
    Traversal->UpdateTraversalKinds(0.016f);
    EXPECT_EQ(Traversal->GetLaunchCount(EKind::Vaulting), 1) << "nothing is launched after end of play";
}

// Tasks on real workers over many frames against slowed searches, while the game thread moves the owner, changes
// its tags and asks the ledge walls for every move. Part of the ThreadSanitizer run.
TEST_F(TraversalComponentTest, ThreadsKindsRunOneTaskEachWhileTheGameThreadMovesTheOwner)
{
    AddBox(FVector(110, 0, 50), FVector(10, 400, 50));
    AddBox(FVector(400, 0, 100), FVector(100, 400, 100));
    UTraversalProbeComponent* Traversal = Spawn([](UTraversalProbeComponent& T) {
        T.bEnableVaulting = true;
        T.bEnableClimbing = true;
        T.bEnableLedgeCatching = true;
        T.bEnableMovementTest = true;
        T.bEnableLedgeWalls = true;
    });
    Traversal->bHoldSearches = true;
    auto* Movement = Cast<UOstraCharacterMovement>(Character->GetCharacterMovement());
    // At least this many frames, and on until every kind has been launched again: on a loaded machine the workers
    // may not run at all for a while.
    constexpr int32 MinFrames = 120;
    // The upper limit keeps the test from running forever if a kind is never launched again. The
    // launch checks after the loop then fail.
    constexpr int32 MaxFrames = 100000;
    const auto EveryKindLaunchedAgain = [Traversal] {
        for (const EKind Kind : {EKind::Vaulting, EKind::Climbing, EKind::LedgeCatching, EKind::Movement, EKind::Traversal})
        {
            // The first launch proves little, since nothing has to finish for it. A second one
            // shows that the kind's earlier task ended and freed it.
            if (Traversal->GetLaunchCount(Kind) < 2)
            {
                return false;
            }
        }
        return true;
    };
    int32 Frame = 0;
    for (; Frame < MinFrames || (Frame < MaxFrames && !EveryKindLaunchedAgain()); ++Frame)
    {
        // X runs from -50 to -11 and Y from 0 to 18, so the position changes on every frame while
        // the capsule's front stays at x = 19 or less, well short of the wall at 100.
        Character->SetActorLocation(FVector(-50.0 + (Frame % 40), (Frame % 7) * 3.0, 90.5));
        if (Frame % 2 == 0)
        {
            Abilities->AddLooseGameplayTag(TAG_Traversal_Climb);
        }
        else
        {
            Abilities->RemoveLooseGameplayTag(TAG_Traversal_Climb);
        }
        // The tick drives the component's updates here. The test does not call them itself, unlike
        // the tests above.
        Loop.Tick();
        FHitResult Hit;
        // Read after the tick, which may have moved the character.
        const FVector From = Character->GetActorLocation();
        Traversal->TestMove(From, From + FVector(50, 0, 0), FQuat(), FVector(50, 0, 0), Movement, Hit);
        // Counted last, so a search launched in this frame's tick stays held through the move test
        // above, which is the overlap wanted here.
        ++Traversal->GameFrame;
    }
    // No more frames will be counted, so searches still held have to be released before the wait,
    // or each would spin to its limit.
    Traversal->bReleased = true;
    FTasks::WaitUntilIdle();
    for (const EKind Kind : {EKind::Vaulting, EKind::Climbing, EKind::LedgeCatching})
    {
        SCOPED_TRACE(int32(Kind));
        // At most one launch per frame is allowed, so the number of frames run is the upper bound.
        EXPECT_THAT(Traversal->GetLaunchCount(Kind), AllOf(Gt(1), Le(Frame)));
        EXPECT_EQ(Traversal->Finished[size_t(Kind)].load(), Traversal->GetLaunchCount(Kind));
        // A peak of 1 shows that two searches of the same kind never ran together. Different kinds
        // may overlap, as each has its own counter.
        EXPECT_EQ(Traversal->MaxRunning[size_t(Kind)].load(), 1);
    }
    EXPECT_THAT(Traversal->GetLaunchCount(EKind::Movement), AllOf(Gt(1), Le(Frame)));
    EXPECT_THAT(Traversal->GetLaunchCount(EKind::Traversal), AllOf(Gt(1), Le(Frame)));
}
