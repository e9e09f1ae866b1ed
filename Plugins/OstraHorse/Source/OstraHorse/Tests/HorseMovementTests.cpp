// The horse's turn on its speed's circle, and the anim instance's speed and spine bend.
#include "Animation/SkeletalMesh.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Animation/Skeleton.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "OstraHorseAnimInstance.h"
#include "OstraHorseMovement.h"
#include "OstraHorseMovementConfig.h"

#include <gmock/gmock.h>

#include <cmath>

namespace
{
class ATestHorse : public ACharacter
{
    QS_CLASS(ATestHorse, ACharacter)
};
// Runs during static initialisation, so the movement class is swapped before a test can spawn the
// horse; SetUp asserts the result.
const bool bHorseMovement = ACharacter::SetDefaultSubobjectClass<ATestHorse, UOstraHorseMovement>(ACharacter::CharacterMovementComponentName);
} // namespace

QS_IMPLEMENT_CLASS(ATestHorse, "OstraHorseTests")

class HorseTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        ASSERT_TRUE(bHorseMovement);
        Horse = World()->SpawnActor<ATestHorse>();
        Movement = Cast<UOstraHorseMovement>(Horse->GetCharacterMovement());
        Config = NewObject<UOstraHorseMovementConfig>(World());
        // One key makes a curve constant: at every speed the radius is 200 cm, the angle limit 90
        // degrees and the ramp scale 50.
        Config->MinTurnRadiusToSpeed.EditorCurveData.AddKey(0.0f, 200.0f);
        Config->MaxRequestedTurnAngleToSpeed.EditorCurveData.AddKey(0.0f, 90.0f);
        Config->MaxTurningSpeedToSpeed.EditorCurveData.AddKey(0.0f, 50.0f);
        Movement->HorseMovementConfig = Config;
    }
    // Sets the speed along the present heading and calls UpdateTurn directly, without the base
    // tick, so the horse rotates but does not travel. The input has length 1, which makes a full
    // push 1.
    FVector Turn(double Yaw, double Speed, float DeltaSeconds = 0.1f)
    {
        Movement->Velocity = Horse->GetActorForwardVector() * Speed;
        return Movement->UpdateTurn(FRotator(0.0, Yaw, 0.0).Vector(), DeltaSeconds);
    }
    static bool Finite(float Value) { return std::isfinite(Value); }

    ATestHorse* Horse = nullptr;
    UOstraHorseMovement* Movement = nullptr;
    UOstraHorseMovementConfig* Config = nullptr;
};

TEST_F(HorseTest, TurnsOnItsCircleAndStopsExactlyOnTheRequestedHeading)
{
    struct FCase
    {
        const char* Name;
        double InputYaw, Speed;
        float ExpectedForward;
        bool bTurns;
    };
    const FCase Cases[] = {
        {"straight ahead: full push, no turn", 0.0, 400.0, 1.0f, false},
        {"standing: no turn whatever the input", 60.0, 0.0, 1.0f, false},
        {"behind: no push, still turning", 170.0, 400.0, 0.0f, true},
        {"a quarter left: pushes and turns", -60.0, 400.0, 1.0f, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Horse->SetActorRotation(FRotator());
        // The radius carries over between calls; without this reset a case would begin with the
        // spin the one before it left.
        Movement->CurrentTurnRadius = 0.0f;
        const FVector Push = Turn(Case.InputYaw, Case.Speed);
        EXPECT_FLOAT_EQ(Movement->ForwardInput, Case.ExpectedForward);
        EXPECT_NEAR(Movement->RequestedTurnAngle, FRotator::NormalizeAxis(Case.InputYaw), 1e-3);
        // A single step is small: for 60 degrees the ramp gives 0.058 rad/s, which over 0.1 s
        // turns the horse by about 0.33 degrees.
        EXPECT_EQ(std::abs(Horse->GetActorRotation().Yaw) > 0.1, Case.bTurns);
        // The push is along the heading the horse had.
        EXPECT_NEAR(Push.X, Case.ExpectedForward, 1e-6);
        EXPECT_NEAR(Push.Y, 0.0, 1e-6);
    }
}

// At 8 rad/s only 0.011 s of turning is left, so the rate is damped to 2 rad/s. That would still
// turn 11.5 degrees in the step, and the clamp stops it at 5.
TEST_F(HorseTest, ATurnThatWouldOvershootEndsOnTheHeadingWithoutSpinOrRadius)
{
    Movement->CurrentTurnRadius = 50.0f; // 400 / 50 = 8 rad/s: far past 5 degrees in 0.1 s
    Turn(5.0, 400.0);
    EXPECT_NEAR(Horse->GetActorRotation().Yaw, 5.0, 1e-3);
    EXPECT_FLOAT_EQ(Movement->CurrentAngularSpeed, 0.0f);
    EXPECT_FLOAT_EQ(Movement->CurrentTurnRadius, 0.0f);
}

TEST_F(HorseTest, EmptyCurvesAndTheStartOfATurnNeverGiveANonFiniteValue)
{
    for (FRuntimeFloatCurve* Curve : {&Config->MinTurnRadiusToSpeed, &Config->MaxRequestedTurnAngleToSpeed, &Config->MaxTurningSpeedToSpeed})
        Curve->EditorCurveData.Keys.clear();
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        // The first frame has no time step, so a division by it would show up as a non-finite
        // value.
        Turn(45.0, 300.0, Frame == 0 ? 0.0f : 0.1f);
        EXPECT_TRUE(Finite(Movement->CurrentAngularSpeed));
        EXPECT_TRUE(Finite(Movement->CurrentTurnRadius));
        EXPECT_TRUE(std::isfinite(Horse->GetActorRotation().Yaw));
    }
    // No radius and no angle from the curves: no turn at all.
    EXPECT_NEAR(Horse->GetActorRotation().Yaw, 0.0, 1e-9);
}

TEST_F(HorseTest, WithoutAConfigTheInputIsTheEnginesOwn)
{
    Movement->HorseMovementConfig = nullptr;
    EXPECT_EQ(Movement->UpdateTurn(FVector(0, 1, 0), 0.1f), FVector(0, 1, 0));
}

class HorseAnimTest : public HorseTest
{
protected:
    void SetUp() override
    {
        HorseTest::SetUp();
        auto* Skeleton = NewObject<USkeleton>(World());
        // Three spine bones 50 cm apart, so that each chord is half the 100 cm radius used below.
        Skeleton->Bones = {{FName("root"), INDEX_NONE, FTransform()},
                           {FName("spine1"), 0, FTransform()},
                           {FName("spine2"), 1, FTransform(FVector(50, 0, 0))},
                           {FName("spine3"), 2, FTransform(FVector(50, 0, 0))}};
        auto* Mesh = NewObject<USkeletalMesh>(World());
        Mesh->Skeleton = Skeleton;
        Horse->GetMesh()->SetSkeletalMesh(Mesh);
        Horse->GetMesh()->SetRelativeTransform(FTransform());
        Anim = NewObject<UOstraHorseAnimInstance>(Horse->GetMesh());
        Anim->SpineBoneNames = {FName("spine1"), FName("spine2"), FName("spine3")};
        Anim->SpineRotationInterpolator = 0.0f;
        Horse->GetMesh()->SetAnimInstance(Anim);
        // Called by hand once the mesh and the bone names are set, because the chain is built from
        // both.
        Anim->NativeInitializeAnimation();
    }
    // The horse stands, turning on a circle of the radius.
    void Bend(float Radius)
    {
        // At speed 0 UpdateTurn skips the turn and leaves the given radius alone, yet still writes
        // it to the snapshot the anim instance reads.
        Movement->Velocity = FVector();
        Movement->CurrentTurnRadius = Radius;
        Movement->UpdateTurn(FVector(1, 0, 0), 0.1f);
        Anim->NativeThreadSafeUpdateAnimation(0.1f);
    }
    UOstraHorseAnimInstance* Anim = nullptr;
};

TEST_F(HorseAnimTest, EachSpineBoneTakesTheMidAngleOfItsChordOnTheTurningCircle)
{
    ASSERT_EQ(Anim->GetSpineChain().size(), 3u);
    Bend(100.0f);
    // A 50 cm chord on a 100 cm radius spans 2 x asin(25 / 100) = 28.96 degrees. The first bone
    // takes half of that, 14.48; the second adds its own half to the first span, 43.43; the last
    // has no length and takes both full spans, 57.91.
    EXPECT_NEAR(Anim->GetSpineBoneYaw(0), 14.48f, 0.01f);
    EXPECT_NEAR(Anim->GetSpineBoneYaw(1), 43.43f, 0.01f);
    EXPECT_NEAR(Anim->GetSpineBoneYaw(2), 57.91f, 0.01f);
    Bend(-100.0f);
    EXPECT_NEAR(Anim->GetSpineBoneYaw(2), -57.91f, 0.01f);
    Bend(0.0f);
    EXPECT_FLOAT_EQ(Anim->GetSpineBoneYaw(1), 0.0f);
    EXPECT_FLOAT_EQ(Anim->GetSpineBoneYaw(-1), 0.0f);
    EXPECT_FLOAT_EQ(Anim->GetSpineBoneYaw(3), 0.0f);
}

TEST_F(HorseAnimTest, ABrokenChainBendsNothingAndAFrameWithoutTimeKeepsTheSpeed)
{
    // Leaves out spine2, so the second name is not a child of the first and the whole chain is
    // dropped.
    Anim->SpineBoneNames = {FName("spine1"), FName("spine3")};
    Anim->NativeInitializeAnimation();
    EXPECT_TRUE(Anim->GetSpineChain().empty());

    // 30 cm within the 0.1 s of Bend's update gives 300 cm/s, although Bend sets the velocity to
    // 0.
    Horse->SetActorLocation(Horse->GetActorLocation() + FVector(30, 0, 0));
    Bend(0.0f);
    EXPECT_NEAR(Anim->CurrentSpeed, 300.0f, 1e-3);
    EXPECT_TRUE(Anim->bIsMoving);
    // No time has passed, so no new speed can be worked out and the last one stays.
    Anim->NativeThreadSafeUpdateAnimation(0.0f);
    EXPECT_NEAR(Anim->CurrentSpeed, 300.0f, 1e-3);
}

TEST_F(HorseAnimTest, ATurnCentredOnTheSpineRootLeavesTheSpineStraight)
{
    // The circle's centre lies 100 cm to the side, exactly where the spine root is put, so nothing
    // is left to bend around.
    Anim->SpineRootBoneLocationAS = FVector(0, 100, 0);
    Bend(100.0f);
    for (int32 Bone = 0; Bone < 3; ++Bone)
        EXPECT_FLOAT_EQ(Anim->GetSpineBoneYaw(Bone), 0.0f);
}
