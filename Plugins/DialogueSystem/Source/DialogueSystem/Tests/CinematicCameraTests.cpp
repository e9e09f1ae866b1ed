// The dialogue cameras: the stabilised focus point, auto-focus on the nearer eye of the speaker, and the shake that
// depends only on the world's time.
#include "Cinematic/CinematicCameraComponent.h"
#include "Cinematic/CinematicCameraShake.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/StabilizedTargetLocation.h"
#include "EngineTestFixture.h"
#include "Object/ClassRegistration.h"
#include "Settings/DialogueSystemConsoleVariables.h"
#include "Tags/NativeGameplayTags.h"

#include <gtest/gtest.h>

// Checks how dialogue cameras steady a point, choose a focus distance and shake. The stabiliser is
// tested alone with a table of moves, while the focus tests run a stub camera that takes its
// target from the test and reads the eye positions of a stub character. Stabilised points outlive
// a single query in UCinematicSubsystem, so a test that moves the eyes abruptly has to clear them
// first. The focus tests also switch console variables, which the fixture resets afterwards.
QS_DEFINE_NATIVE_TAG(TAG_TestCamera_Speaker, "TestCamera.Speaker");

namespace
{
// A speaker whose eyes stand where the test puts them.
class AEyedTestCharacter : public ACinematicCharacter
{
    QS_CLASS(AEyedTestCharacter, ACinematicCharacter)
public:
    // Every side other than Left gives the right eye.
    FVector GetEyeLocation(EEyeSocketSide Side) const override { return Side == EEyeSocketSide::Left ? LeftEye : RightEye; }
    FVector LeftEye;
    FVector RightEye;
};

// A camera that focuses on whom the test names.
class UFocusTestCamera : public UCinematicCameraComponent
{
    QS_CLASS(UFocusTestCamera, UCinematicCameraComponent)
public:
    // May return null, which the tests use for a tag that leads to nobody.
    AActor* GetFocusActor() const override { return Focus; }
    AActor* Focus = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(AEyedTestCharacter, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UFocusTestCamera, "DialogueSystemTests")

namespace
{
TEST(StabilizedTargetLocation, SnapsTrailsEasesOrHoldsByHowFarThePointMoved)
{
    // As the cases below show, the values are the dead zone (10), the distance at which the point
    // trails (50), the easing speed (1) and the snap distance (100).
    const FStabilizationParams Params{10.0f, 50.0f, 1.0f, 100.0f};
    struct FCase
    {
        const char* Name;
        FVector Point;
        double Time;
        FVector Expected;
    };
    // Each case starts from an entry at the origin updated at time 1.
    const double Eased = 1.0 - std::exp(-0.25);
    // The first case lies beyond the snap distance yet stays put, so the time check comes before
    // any distance check. Trailing at 50 puts a point 80 away at 80 - 50 = 30. The easing case has
    // two seconds to pass but counts only 0.25 of them: 1 - exp(-0.25) is about 0.221, which moves
    // it about 8.85 of the 40 units.
    const FCase Cases[] = {
        {"a time not later changes nothing", {200.0, 0.0, 0.0}, 1.0, {0.0, 0.0, 0.0}},
        {"beyond the snap distance it jumps", {150.0, 0.0, 0.0}, 1.1, {150.0, 0.0, 0.0}},
        {"beyond the interpolation distance it trails at that distance", {80.0, 0.0, 0.0}, 1.1, {30.0, 0.0, 0.0}},
        {"beyond the dead zone it eases, at most a quarter second", {40.0, 0.0, 0.0}, 3.0, {40.0 * Eased, 0.0, 0.0}},
        {"inside the dead zone it holds", {0.0, 8.0, 0.0}, 2.0, {0.0, 0.0, 0.0}},
    };
    for (const FCase& Case : Cases)
    {
        // An entry remembers its last point and time, so each case needs a new one.
        FStabilizedTargetLocation Entry;
        EXPECT_EQ(Entry.Update(FVector(), 1.0, Params), FVector()) << "the first update takes the point";
        const FVector Got = Entry.Update(Case.Point, Case.Time, Params);
        EXPECT_NEAR((Got - Case.Expected).Size(), 0.0, 1e-6) << Case.Name << ": " << Got.X << ", " << Got.Y;
    }
}

class CinematicCameraTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        AActor* Rig = World()->SpawnActor<AActor>();
        Camera = Cast<UFocusTestCamera>(Rig->AddComponentByClass(UFocusTestCamera::StaticClass()));
        // The camera is made the root of a rig spawned without a transform, which puts it at the
        // origin.
        Rig->SetRootComponent(Camera);
        Camera->FocusActorTag = TAG_TestCamera_Speaker;
        // Differs from every eye distance used here, so a result of 1234 can only be the manual
        // setting.
        Camera->FocusSettings.ManualFocusDistance = 1234.0f;
        Speaker = World()->SpawnActor<AEyedTestCharacter>();
        Camera->Focus = Speaker;
    }
    void TearDown() override
    {
        // Console variables are shared by the whole process, so a value left behind would change
        // later tests.
        CVarDialogueDisableAutoFocus.AsVariable()->ResetToDefault();
        CVarDialoguePrintDebugFocusInfo.AsVariable()->ResetToDefault();
        FEngineTest::TearDown();
    }

    UFocusTestCamera* Camera = nullptr;
    AEyedTestCharacter* Speaker = nullptr;
};

TEST_F(CinematicCameraTest, AutoFocusTakesTheNearerEyeAndNothingBehindTheCamera)
{
    CVarDialoguePrintDebugFocusInfo.AsVariable()->Set("1");
    // The camera looks along X from the origin; the right eye stands behind the left one.
    Speaker->LeftEye = FVector(250.0, 30.0, 0.0);
    Speaker->RightEye = FVector(262.0, -30.0, 0.0);
    // The distance is the depth along the view axis: 250 for the left eye against 262 for the
    // right. A straight line to the left eye, 30 to the side, would measure about 251.8.
    EXPECT_FLOAT_EQ(Camera->GetDesiredFocusDistance(FVector()), 250.0f);
    EXPECT_EQ(Camera->GetFocusDebugText(), "Auto Focus: ON\nFocus Distance: 2.50m");

    // No time has passed since the last query, and the stabiliser ignores an update that is not
    // later. Without clearing it, the old point in front of the camera would be kept.
    World()->GetSubsystem<UCinematicSubsystem>()->StabilizedFocusTargets.clear();
    Speaker->LeftEye = Speaker->RightEye = FVector(-300.0, 0.0, 0.0);
    EXPECT_FLOAT_EQ(Camera->GetDesiredFocusDistance(FVector()), 0.0f) << "depth 0 behind the camera";
}

TEST_F(CinematicCameraTest, WithoutAutoFocusTheLensKeepsItsOwnSettings)
{
    CVarDialoguePrintDebugFocusInfo.AsVariable()->Set("1");
    // Both eyes stay at 250 throughout, so each 1234 below shows that they were not used.
    Speaker->LeftEye = Speaker->RightEye = FVector(250.0, 0.0, 0.0);
    CVarDialogueDisableAutoFocus.AsVariable()->Set("1");
    EXPECT_FLOAT_EQ(Camera->GetDesiredFocusDistance(FVector()), 1234.0f);
    EXPECT_EQ(Camera->GetFocusDebugText(), "Auto Focus: OFF");
    // Auto-focus is switched back on so that the empty tag alone causes the fallback; the tag is
    // restored below before the actor is taken away, for the same reason.
    CVarDialogueDisableAutoFocus.AsVariable()->Set("0");
    Camera->FocusActorTag = FGameplayTag();
    EXPECT_FLOAT_EQ(Camera->GetDesiredFocusDistance(FVector()), 1234.0f) << "no tag";
    Camera->FocusActorTag = TAG_TestCamera_Speaker;
    Camera->Focus = nullptr;
    EXPECT_FLOAT_EQ(Camera->GetDesiredFocusDistance(FVector()), 1234.0f) << "nobody to focus on";
}

TEST_F(CinematicCameraTest, TheShakeGivesEqualOffsetsAtEqualWorldTimesAcrossCamerasAndRestarts)
{
    auto* First = NewObject<UCinematicCameraShake>(World());
    auto* Second = NewObject<UCinematicCameraShake>(World());
    auto* A = Cast<UPersistentPerlinNoiseCameraShakePattern>(First->RootShakePattern);
    auto* B = Cast<UPersistentPerlinNoiseCameraShakePattern>(Second->RootShakePattern);
    ASSERT_NE(A, nullptr);
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(A->Duration, 0.0f);
    // Without a blend-in the two patterns have equal weight, although one is four seconds old and
    // the other has just started.
    A->BlendInTime = B->BlendInTime = 0.0f;
    Loop.TickSeconds(1.3);
    FCameraShakeUpdateResult FromA;
    FCameraShakeUpdateResult FromB;
    A->StartShakePattern();
    // The step and elapsed time passed here differ from those given to the second pattern; the
    // world's time is what the two calls share.
    A->UpdateShakePattern(0.1f, 4.0f, FromA);
    // The second camera started just now (a cut): the same offsets.
    B->StartShakePattern();
    B->UpdateShakePattern(0.0f, 0.0f, FromB);
    EXPECT_EQ(FromA.Location, FromB.Location);
    EXPECT_EQ(FromA.Rotation, FromB.Rotation);
    EXPECT_EQ(FromA.FOV, FromB.FOV);
    EXPECT_NE(FromA.Location, FVector()) << "it does shake";
    Loop.TickSeconds(0.37);
    FCameraShakeUpdateResult Later;
    A->UpdateShakePattern(0.37f, 4.37f, Later);
    EXPECT_NE(Later.Location, FromA.Location);
}
} // namespace
