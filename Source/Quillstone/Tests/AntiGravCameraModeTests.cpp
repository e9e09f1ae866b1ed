// The anti-gravity camera mode on a character with the power: the wall and ceiling limits of the view and the
// yaw and pitch carried over a transition.
#include "Camera/OstraCameraComponent.h"
#include "Camera/QuillstoneAntiGravCameraMode.h"
#include "Characters/Components/QSCharacterAntiGravComponent.h"
#include "EngineTestFixture.h"
#include "Framework/Character.h"

#include <gmock/gmock.h>

using namespace testing;

// Drives the camera mode by hand, with a character, its anti-gravity component and a camera
// component but no controller. The tests write the surface or transition state straight into the
// anti-gravity component, turn the actor to the wanted view and read the answer of
// GetPivotRotation. OnSurface has to come first because it activates the mode; StartTransition
// only changes the component, and the mode notices the change at the next View call. The blend
// advances by the delta time given to each View.
class AntiGravCameraModeTest : public FEngineTest
{
protected:
    void SetUp() override
    {
        FEngineTest::SetUp();
        Character = World()->SpawnActor<ACharacter>();
        AntiGrav = Cast<UQSCharacterAntiGravComponent>(Character->AddComponentByClass(UQSCharacterAntiGravComponent::StaticClass()));
        auto* Camera = Cast<UOstraCameraComponent>(Character->AddComponentByClass(UOstraCameraComponent::StaticClass()));
        Mode = NewObject<UQuillstoneAntiGravCameraMode>(Camera);
    }
    // The view the character would give the mode (no controller: its own rotation), then the mode's answer.
    FRotator View(double Pitch, double Yaw, float DeltaTime = 0.25f)
    {
        Character->SetActorRotation(FRotator(Pitch, Yaw, 0));
        return Mode->GetPivotRotation(DeltaTime);
    }
    // Writes the state of a finished entry without going through one, then activates the mode, so
    // that it starts from this surface. Calling it again in the same test moves the same mode to
    // another surface.
    void OnSurface(const FVector& Normal, EQuillstoneAntiGravSurfaceType Type)
    {
        AntiGrav->AntiGravNormal = Normal;
        AntiGrav->SurfaceType = Type;
        AntiGrav->Status = EQSAntiGravModeStatus::Ready;
        Mode->OnActivation();
    }
    // Leaves the mode itself untouched: no notify and no activation, only the data a running
    // transition would hold. The next View therefore has to detect the start by itself.
    void StartTransition(EQuillstoneAntiGravTransitionType Type, EQuillstoneAntiGravSurfaceType From, EQuillstoneAntiGravSurfaceType To,
                         const FVector& StartNormal, const FVector& TargetNormal)
    {
        AntiGrav->Status = EQSAntiGravModeStatus::Transition;
        AntiGrav->Transition.Type = Type;
        AntiGrav->Transition.FromSurface = From;
        AntiGrav->Transition.ToSurface = To;
        AntiGrav->Transition.StartNormal = StartNormal;
        AntiGrav->Transition.TargetNormal = TargetNormal;
    }

    ACharacter* Character = nullptr;
    UQSCharacterAntiGravComponent* AntiGrav = nullptr;
    UQuillstoneAntiGravCameraMode* Mode = nullptr;
};

TEST(AntiGravCameraModeClampTest, AnglesGoToTheNearerEndOfTheirRange)
{
    struct FCase
    {
        double Angle, Min, Max, Expected;
    };
    // The ranges are compared round the circle. For 135..225 the angle -170 equals 190, which lies
    // inside, and comes back as it was given; 100 lies 35 from 135 and 125 from 225, so it becomes
    // 135. In -45..0 the angle 30 goes to 0.
    const FCase Cases[] = {{80, -45, 45, 45}, {-100, -45, 45, -45}, {30, -45, 0, 0}, {-80, -45, 0, -45}, {-20, -45, 0, -20},
                           {170, 135, 225, 170}, {-170, 135, 225, -170}, {100, 135, 225, 135}};
    for (const FCase& Case : Cases)
    {
        EXPECT_DOUBLE_EQ(UQuillstoneAntiGravCameraMode::ClampAngle(Case.Angle, Case.Min, Case.Max), Case.Expected) << Case.Angle << " in " << Case.Min << ".." << Case.Max;
    }
}

TEST_F(AntiGravCameraModeTest, OnAWallTheViewStaysWithin45DegreesOfTheWallAndOnACeilingItsPitchWithin45AndLevel)
{
    OnSurface(FVector(-1, 0, 0), EQuillstoneAntiGravSurfaceType::Wall);
    FRotator R = View(70, 80);
    EXPECT_DOUBLE_EQ(R.Yaw, 45.0) << "facing the wall is yaw 0";
    // The wall limits the pitch as well as the yaw: 70 comes back as 60.
    EXPECT_DOUBLE_EQ(R.Pitch, 60.0);
    EXPECT_DOUBLE_EQ(View(10, -20).Yaw, -20.0) << "within the range nothing changes";

    OnSurface(FVector(0, 0, -1), EQuillstoneAntiGravSurfaceType::Ceiling);
    // On a ceiling the pitch range is -45..0, so looking up by 30 is levelled to 0, and -80 below
    // is raised to -45.
    EXPECT_DOUBLE_EQ(View(30, 170).Pitch, 0.0);
    R = View(-80, 170);
    EXPECT_DOUBLE_EQ(R.Pitch, -45.0);
    EXPECT_DOUBLE_EQ(R.Yaw, 170.0) << "no yaw limit on a ceiling";
}

TEST_F(AntiGravCameraModeTest, WithoutANotifyAnOutsideRoofTransitionBlendsOverOneSecondToTheExitPitch)
{
    OnSurface(FVector(-1, 0, 0), EQuillstoneAntiGravSurfaceType::Wall);
    StartTransition(EQuillstoneAntiGravTransitionType::OutsideRoof, EQuillstoneAntiGravSurfaceType::Wall, EQuillstoneAntiGravSurfaceType::Ground,
                    FVector(-1, 0, 0), FVector(0, 0, 1));
    // This call only starts the blend and fixes its start pitch at 25. Its own 0.25 s don't count:
    // the next 0.5 s give exactly half of the way, 25 + 0.5 * (-15 - 25) = 5.
    View(25, 10);
    EXPECT_TRUE(Mode->bInTransition);
    EXPECT_FLOAT_EQ(Mode->TransitionDuration, 1.0f);
    // The pitch is normalised first because the mode may answer with an equal angle one turn away,
    // such as 345 for -15.
    EXPECT_NEAR(FRotator::NormalizeAxis(View(25, 10, 0.5f).Pitch), 5.0, 1e-9) << "halfway from 25 to -15";
    EXPECT_NEAR(FRotator::NormalizeAxis(View(25, 10, 0.5f).Pitch), -15.0, 1e-9);
    EXPECT_NEAR(FRotator::NormalizeAxis(View(25, 10, 0.5f).Pitch), -15.0, 1e-9) << "the blend stops at its end";
}

TEST_F(AntiGravCameraModeTest, AWallToWallTransitionKeepsThePitchAndCarriesTheYawRoundTheCorner)
{
    OnSurface(FVector(-1, 0, 0), EQuillstoneAntiGravSurfaceType::Wall);
    StartTransition(EQuillstoneAntiGravTransitionType::OutsideCorner, EQuillstoneAntiGravSurfaceType::Wall, EQuillstoneAntiGravSurfaceType::Wall,
                    FVector(-1, 0, 0), FVector(0, 1, 0));
    // Starts the blend with the view 10 off the direction into the old wall, which is yaw 0. That
    // offset is kept: the direction into the new wall, (0, -1, 0), is yaw -90, so half the time
    // gives -45 + 10 = -35 and the full time -90 + 10 = -80.
    View(20, 10);
    FRotator R = View(20, 10, 0.5f);
    EXPECT_DOUBLE_EQ(R.Pitch, 20.0);
    EXPECT_NEAR(FRotator::NormalizeAxis(R.Yaw), -35.0, 1e-6) << "the wall's direction halfway round, plus the offset of 10";
    R = View(20, 10, 0.5f);
    EXPECT_NEAR(FRotator::NormalizeAxis(R.Yaw), -80.0, 1e-6) << "facing the new wall (-90) plus the offset";
    EXPECT_DOUBLE_EQ(R.Pitch, 20.0);
}
