// Mantling: the ledge search on a worker, the mantle along its timeline, vaults, moving ledges and the ragdoll stop.
#include "Abilities/AbilitySystemComponent.h"
#include "Content/Curves.h"
#include "Framework/TimelineComponent.h"
#include "OstraMovementTestScene.h"
#include "Tags/NativeGameplayTags.h"

#include "Object/ClassRegistration.h"

#include <functional>

namespace
{
// Handed to the component as its RagdollActiveTag; adding it to the ability system component must
// end a running mantle.
QS_DEFINE_NATIVE_TAG(TAG_Test_Ragdoll, "Test.Ragdoll");

// Set up by the test before its play begins (begin play binds the timeline and the ragdoll tag).
class UMantleTestTraversal : public UOstraTraversalComponent
{
    QS_CLASS(UMantleTestTraversal, UOstraTraversalComponent)
public:
    // AddComponentByClass takes a class and no settings, so the constructor fetches them from
    // here. The constructor tests it first because calling an empty std::function throws.
    static inline std::function<void(UOstraTraversalComponent&)> Configure;
    UMantleTestTraversal()
    {
        if (Configure)
            Configure(*this);
    }
};
} // namespace

QS_IMPLEMENT_CLASS(UMantleTestTraversal, "OstraLocomotionTests")

class MantleTest : public FLocomotionTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // The value is ini text in a single string, so every header and key needs its own \n;
        // without it the profile entry would run into the section name.
        return {{"Engine", "[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=/Game/Maps/Empty\n[/Script/Engine.CollisionProfile]\n"
                           "+Profiles=(Name=\"IgnoreOnlyPawn\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\","
                           "CustomResponses=((Channel=\"Pawn\",Response=ECR_Ignore)))\n"}};
    }
    void SetUp() override
    {
        FLocomotionTest::SetUp();
        SpawnCharacter(FVector(0, 0, 92));
        // Added and initialised before the traversal component, whose begin play binds the ragdoll
        // tag and needs the ability system in place by then.
        Abilities = Cast<UAbilitySystemComponent>(Character->AddComponentByClass(UAbilitySystemComponent::StaticClass()));
        Abilities->InitAbilityActorInfo(Character, Character);
        BlendIn = NewObject<UCurveFloat>(World());
        BlendIn->FloatCurve.AddKey(0.0f, 0.0f);
        BlendIn->FloatCurve.AddKey(0.2f, 1.0f);
        // X runs from 0 to 1 over half a second while Y and Z stay at 1. The last key, at 0.5 s,
        // sets the length of the mantle timeline, which the frame counts in the tests rely on.
        Correction = NewObject<UCurveVector>(World());
        Correction->FloatCurvesX.AddKey(0.0f, 0.0f);
        Correction->FloatCurvesX.AddKey(0.5f, 1.0f);
        Correction->FloatCurvesY.AddKey(0.0f, 1.0f);
        Correction->FloatCurvesZ.AddKey(0.0f, 1.0f);
        // Runs inside the component's constructor, so the assets are complete before begin play
        // reads them.
        UMantleTestTraversal::Configure = [this](UOstraTraversalComponent& T) {
            // Each asset is marked by the type it belongs to.
            int32 Type = 0;
            // The order of this list has to match the values of EOstraLocomotionMantleType: high
            // gets 0, low 1, the falling catch 2. A test compares the mark with the enum value.
            for (FOstraLocomotionMantleAsset* Asset :
                 {&T.HighMantleSettings, &T.LowMantleSettings, &T.FallingMantleSettings, &T.VaultingMantleSettings, &T.VaultingDownSettings})
            {
                Asset->StartingOffset.X = Type++;
                Asset->PositionCorrectionCurve = Correction;
                // Equal rates at both ends make the mantle take the same time at every ledge
                // height, so one frame count fits all cases.
                Asset->LowPlayRate = Asset->HighPlayRate = 1.0f;
            }
            T.MantleTimelineCurve = BlendIn;
            T.RagdollActiveTag = TAG_Test_Ragdoll;
            // The numbers fill the struct's fields by position. They are all floats, so reordering
            // the fields would still compile and quietly change the traces.
            T.GroundedTraceSettings = {250.0f, 50.0f, 75.0f, 30.0f, 30.0f, 40.0f, 50.0f, 200.0f};
            T.FallingTraceSettings = T.GroundedTraceSettings;
        };
        Traversal = Cast<UOstraTraversalComponent>(Character->AddComponentByClass(UMantleTestTraversal::StaticClass()));
        // The lambda holds this fixture's pointer, and the fixture dies with its test; a component
        // built later must not call it.
        UMantleTestTraversal::Configure = nullptr;
        // The timeline is bound in begin play, so this proves that it ran. A fatal failure in
        // SetUp makes gtest skip the test body.
        ASSERT_NE(Traversal->GetMantleTimeline(), nullptr);
        Step();
    }
    // A block in front of the character (+X), its face at X 60, Depth deep, Height tall.
    UBoxComponent* Ledge(double Height, double Depth = 100.0) { return AddBox(FVector(60.0 + Depth * 0.5, 0, Height * 0.5), FVector(Depth * 0.5, 200, Height * 0.5)); }
    // Launches the check and blocks until the worker is done. The result is then pending and
    // starts nothing until the component ticks, so callers follow with Frames. False means that
    // the launch was refused and there is no task to wait for.
    bool CheckOnWorker(EMovementMode Mode = EMovementMode::MOVE_Walking)
    {
        if (!Traversal->LaunchMantleCheck(Traversal->GroundedTraceSettings, Mode))
            return false;
        Traversal->GetMantleCheckTask().Wait();
        return true;
    }
    // Ticks the whole world rather than one component, so the pending result, the timeline and the
    // movement all advance together.
    void Frames(int32 Count)
    {
        for (int32 Frame = 0; Frame < Count; ++Frame)
            World()->Tick(ELevelTick::LEVELTICK_All, Tick);
    }

    UAbilitySystemComponent* Abilities = nullptr;
    UOstraTraversalComponent* Traversal = nullptr;
    UCurveFloat* BlendIn = nullptr;
    UCurveVector* Correction = nullptr;
};

TEST_F(MantleTest, TheLedgeHeightAndTheMovementModeChooseTheMantle)
{
    struct FCase
    {
        const char* Name;
        double Height;
        EMovementMode Mode;
        EOstraLocomotionMantleType Expected;
    };
    // The two walking cases lie on either side of the height that separates low from high. The
    // falling case repeats the 100 cm ledge, so the mode alone makes the difference.
    const FCase Cases[] = {
        {"100 cm: low", 100.0, EMovementMode::MOVE_Walking, EOstraLocomotionMantleType::LowMantle},
        {"130 cm: high", 130.0, EMovementMode::MOVE_Walking, EOstraLocomotionMantleType::HighMantle},
        {"falling: a catch", 100.0, EMovementMode::MOVE_Falling, EOstraLocomotionMantleType::FallingCatch},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        UBoxComponent* Box = Ledge(Case.Height);
        // Read before the mantle moves the character, because MantleHeight is measured from the
        // root: a 100 cm ledge puts the root at 190, which is a climb of 100 from a root at 90 and
        // of 98 from one at 92.
        const double RootZ = Character->GetActorLocation().Z;
        ASSERT_TRUE(Traversal->MantleCheck(Traversal->GroundedTraceSettings, Case.Mode));
        // The pending result starts on the next tick.
        EXPECT_FALSE(Traversal->IsMantling());
        // Ticks this component alone, so the pending mantle starts without the timeline or the
        // movement advancing first.
        Traversal->TickComponent(Tick, ELevelTick::LEVELTICK_All);
        EXPECT_TRUE(Traversal->IsMantling());
        EXPECT_NEAR(Traversal->MantleHeight, Case.Height + 90.0 - RootZ, 1e-3);
        // StartingOffset.X is the mark written in SetUp, so it tells which of the five assets was
        // picked.
        EXPECT_EQ(Traversal->MantleParams.StartingOffset.X, double(Case.Expected));
        Frames(60);
        EXPECT_FALSE(Traversal->IsMantling());
        // The next case must meet its own ledge and not this one, and must start again on the
        // ground in front of it.
        Box->GetOwner()->Destroy();
        Character->SetActorLocation(FVector(0, 0, 92));
        Movement->SetMovementMode(EMovementMode::MOVE_Walking);
        Frames(1);
    }
}

TEST_F(MantleTest, TheChecksRunOnAWorkerAndTheMantleEndsOnTheLedgeInTheDefaultMode)
{
    Ledge(100.0);
    ASSERT_TRUE(CheckOnWorker());
    EXPECT_FALSE(Traversal->IsMantling());
    Frames(1);
    EXPECT_TRUE(Traversal->IsMantling());
    // The timeline drives the mantle from here, so the component's own tick stays off until the
    // mantle ends.
    EXPECT_FALSE(Traversal->IsComponentTickEnabled());
    EXPECT_EQ(Movement->MovementMode, EMovementMode::MOVE_None);
    // While it mantles, jumps start no check.
    Movement->InputShaping.InputSize = 1.0f;
    // With input set, this jump could otherwise launch a check.
    Movement->OnJumped.Broadcast();
    // The handle may still be the finished one from CheckOnWorker, so a valid handle is fine; a
    // running task is what must not exist.
    EXPECT_FALSE(Traversal->GetMantleCheckTask().IsValid() && !Traversal->GetMantleCheckTask().IsCompleted());

    Frames(60);
    EXPECT_FALSE(Traversal->IsMantling());
    EXPECT_TRUE(Traversal->IsComponentTickEnabled());
    EXPECT_EQ(Movement->MovementMode, Movement->DefaultLandMovementMode);
    // The character ends 32 cm past the face at X 60, with its root 90 cm above the 100 cm top.
    EXPECT_THAT(Character->GetActorLocation(), IsNearVector(FVector(92, 0, 190), 0.5));
}

TEST_F(MantleTest, NoSecondCheckLaunchesWhileOneRuns)
{
    Ledge(100.0);
    ASSERT_TRUE(Traversal->LaunchMantleCheck(Traversal->GroundedTraceSettings, EMovementMode::MOVE_Walking));
    // Kept as a copy, because a second launch may replace the handle that the component returns.
    const FTaskHandle First = Traversal->GetMantleCheckTask();
    // The worker may finish before this call, so either answer is right, and the test checks the
    // link between the answer and the first task instead.
    const bool bSecond = Traversal->LaunchMantleCheck(Traversal->GroundedTraceSettings, EMovementMode::MOVE_Walking);
    // A second launch only happens once the first has finished.
    EXPECT_TRUE(!bSecond || First.IsCompleted());
    // No worker may still be tracing when the fixture tears the world down.
    Traversal->GetMantleCheckTask().Wait();
}

TEST_F(MantleTest, RefusesLedgesOnComponentsFasterThanTheAcceptableVelocity)
{
    UBoxComponent* Box = Ledge(100.0);
    // Written straight to the field, so the box counts as moving while staying in place. 11 is
    // refused and 10 accepted, so the limit itself is still allowed.
    Box->ComponentVelocity = FVector(11, 0, 0);
    EXPECT_FALSE(Traversal->MantleCheck(Traversal->GroundedTraceSettings, EMovementMode::MOVE_Walking));
    Box->ComponentVelocity = FVector(10, 0, 0);
    EXPECT_TRUE(Traversal->MantleCheck(Traversal->GroundedTraceSettings, EMovementMode::MOVE_Walking));
}

TEST_F(MantleTest, AVaultRunsASecondTimelineToTheGroundBehindWithoutAMontage)
{
    // With a depth of 40 the block ends at X 100 and open ground follows, which makes the same
    // height a vault instead of a low mantle.
    Ledge(100.0, 40.0);
    ASSERT_TRUE(CheckOnWorker());
    Frames(1);
    ASSERT_TRUE(Traversal->IsVaulting());
    // Long enough to finish the first half-second timeline, short enough to stay within the
    // second.
    Frames(31);
    // On the obstacle the drop behind follows.
    EXPECT_TRUE(Traversal->IsMantling());
    EXPECT_FALSE(Traversal->IsVaulting());
    EXPECT_EQ(Traversal->MantleParams.AnimMontage, nullptr);
    Frames(60);
    EXPECT_FALSE(Traversal->IsMantling());
    // 66 cm past the far face at X 100, with the root back at its standing height of 90.
    EXPECT_THAT(Character->GetActorLocation(), IsNearVector(FVector(166, 0, 90), 0.5));
    EXPECT_EQ(Movement->MovementMode, EMovementMode::MOVE_Walking);
}

TEST_F(MantleTest, AMovingLedgeCarriesTheTarget)
{
    UBoxComponent* Box = Ledge(100.0);
    ASSERT_TRUE(CheckOnWorker());
    Frames(10);
    // Moved after the check and in the middle of the mantle, so the target has to follow the
    // component: 50 cm in Y on the ledge becomes 50 cm in Y at the end.
    Box->SetWorldLocation(Box->GetComponentLocation() + FVector(0, 50, 0));
    Frames(60);
    EXPECT_THAT(Character->GetActorLocation(), IsNearVector(FVector(92, 50, 190), 0.5));
}

TEST_F(MantleTest, TheRagdollStopsTheMantleAndMantlingWorksAgainAfterwards)
{
    Ledge(100.0);
    ASSERT_TRUE(CheckOnWorker());
    Frames(5);
    ASSERT_TRUE(Traversal->IsMantling());
    // No frame runs before the expectations below, so the mantle has to end inside this call.
    Abilities->AddLooseGameplayTag(TAG_Test_Ragdoll);
    EXPECT_FALSE(Traversal->IsMantling());
    EXPECT_TRUE(Traversal->IsComponentTickEnabled());
    EXPECT_FALSE(Traversal->GetMantleTimeline()->IsPlaying());
    // The movement mode stays as the mantle left it; the ragdoll owns it now.
    EXPECT_EQ(Movement->MovementMode, EMovementMode::MOVE_None);

    // The broken-off mantle left the character part-way up and without a movement mode, so both
    // are restored by hand. The tag stays on: adding it ends a mantle, but its presence does not
    // bar the next.
    Character->SetActorLocation(FVector(0, 0, 92));
    Movement->SetMovementMode(EMovementMode::MOVE_Walking);
    ASSERT_TRUE(CheckOnWorker());
    Frames(1);
    EXPECT_TRUE(Traversal->IsMantling());
}

TEST_F(MantleTest, TheStartPositionAndPlayRateFollowTheLedgeHeight)
{
    UBoxComponent* Box = Ledge(100.0);
    FOstraLocomotionMantleAsset& Low = Traversal->LowMantleSettings;
    Low.LowHeight = 50.0f;
    Low.HighHeight = 150.0f;
    Low.LowStartPosition = 0.2f;
    Low.HighStartPosition = 0.4f;
    Low.LowPlayRate = 1.0f;
    Low.HighPlayRate = 2.0f;
    // MantleStart reads the height from this field. 100 lies halfway from 50 to 150, so the start
    // is 0.2 + 0.5 * 0.2 = 0.3 and the rate 1 + 0.5 * 1 = 1.5.
    Traversal->MantleHeight = 100.0f;
    FOstraLocomotionComponentAndTransform Target{FTransform(FVector(92, 0, 190)), Box};
    ASSERT_TRUE(Traversal->MantleStart(Target, EOstraLocomotionMantleType::LowMantle));
    EXPECT_FLOAT_EQ(Traversal->MantleParams.StartingPosition, 0.3f);
    EXPECT_FLOAT_EQ(Traversal->MantleParams.PlayRate, 1.5f);
    // The timeline covers the rest of the correction curve in curve seconds; the play rate does
    // not shorten this length.
    EXPECT_FLOAT_EQ(Traversal->GetMantleTimeline()->GetTimelineLength(), 0.5f - 0.3f);
    // Without a ledge component nothing starts.
    EXPECT_FALSE(Traversal->MantleStart({FTransform(), nullptr}, EOstraLocomotionMantleType::LowMantle));
}

TEST_F(MantleTest, ACeilingThatLeavesTheCapsuleNoRoomOnTopRefusesTheLedge)
{
    Ledge(100.0);
    // Reaching 120 cm up, the downward sweep starts below every ceiling here, so only the room test meets them. A
    // capsule standing on the 100 cm top fills 102 to 278 cm.
    FOstraLocomotionMantleTraceSettings Settings = Traversal->GroundedTraceSettings;
    Settings.MaxLedgeHeight = 120.0f;
    struct FCase
    {
        const char* Name;
        // 0 stands for no ceiling at all.
        double CeilingBottom;
        bool bMantles;
    };
    const FCase Cases[] = {
        {"no ceiling", 0.0, true},
        {"a ceiling clear of the capsule", 290.0, true},
        {"a ceiling at head height", 250.0, false},
        {"a ceiling at chest height", 200.0, false},
    };
    for (const FCase& Case : Cases)
    {
        // The slab is 40 cm thick, so its centre is 20 above the bottom. It spans X 60 to 160, the
        // whole top of the ledge.
        UBoxComponent* Ceiling = Case.CeilingBottom > 0.0 ? AddBox(FVector(110, 0, Case.CeilingBottom + 20.0), FVector(50, 200, 20)) : nullptr;
        // No tick runs in the loop, so an accepted ledge stays pending and the character is in the
        // same place for every case.
        EXPECT_EQ(Traversal->MantleCheck(Settings, EMovementMode::MOVE_Walking), Case.bMantles) << Case.Name;
        if (Ceiling)
        {
            Ceiling->GetOwner()->Destroy();
        }
    }
}

TEST_F(MantleTest, ALedgeTopSteeperThanTheWalkableSlopeIsRefused)
{
    UBoxComponent* Box = Ledge(100.0);
    // Rolled about the forward axis: the face stays upright and the top leans 5 degrees sideways.
    Box->SetWorldRotation(FRotator(0.0, 0.0, 5.0));
    // Below the 5 degree lean, so the top is too steep; 45 further down takes the same top.
    Movement->SetWalkableFloorAngle(3.0f);
    EXPECT_FALSE(Traversal->MantleCheck(Traversal->GroundedTraceSettings, EMovementMode::MOVE_Walking));
    Movement->SetWalkableFloorAngle(45.0f);
    EXPECT_TRUE(Traversal->MantleCheck(Traversal->GroundedTraceSettings, EMovementMode::MOVE_Walking));
}
