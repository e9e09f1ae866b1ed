// The anti-gravity stamina cost and the claw-ride camera mode.
#include "Abilities/AntiGravCostCalculation.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Calculations/VantrelStatsModMagnitudeCalculation.h"
#include "Camera/OstraCameraComponent.h"
#include "Camera/QuillstoneClawRideCameraMode.h"
#include "CharacterBaseAttributeSet.h"
#include "Object/ClassRegistration.h"
#include "TraversalMapTest.h"
#include "VampireAttributeSet.h"

using namespace testing;

namespace
{
// Calls the calculation on a hand-built spec and applies no effect, so what a test passes to Set
// stays in place from one Cost call to the next.
class AntiGravCostTest : public FTraversalMapTest
{
protected:
    void SetUp() override
    {
        FTraversalMapTest::SetUp();
        Player = SpawnPlayer(FVector(0, 0, 91));
        // Both attribute sets are created with the player as their outer before
        // InitAbilityActorInfo binds the ability system to that player. Set and Cost need them,
        // because the multipliers and the stamina maximum are read from there.
        NewObject<UCharacterBaseAttributeSet>(Player, UCharacterBaseAttributeSet::StaticClass(), FName("CharacterAttributeSet"));
        NewObject<UVampireAttributeSet>(Player, UVampireAttributeSet::StaticClass(), FName("VampireAttributeSet"));
        Abilities->InitAbilityActorInfo(Player, Player);
    }
    void Set(const char* Name, float Value) { Abilities->SetNumericAttributeBase(VantrelStatsCalc::Attribute(Name), Value); }
    // Builds a new effect and spec on each call, with one modifier on stamina whose magnitude
    // comes from the calculation class. Because nothing is kept between calls, a changed attribute
    // or velocity counts in the next one.
    float Cost()
    {
        auto* Effect = NewObject<UGameplayEffect>(World());
        FGameplayModifierInfo Info{UCharacterBaseAttributeSet::GetStaminaAttribute(), EGameplayModOp::AddBase};
        Info.ModifierMagnitude.MagnitudeCalculationType = EGameplayEffectMagnitudeCalculation::CustomCalculationClass;
        Info.ModifierMagnitude.CustomMagnitude.CalculationClassMagnitude = UAntiGravCostCalculation::StaticClass();
        Effect->Modifiers.push_back(Info);
        FGameplayEffectSpec Spec(Effect, Abilities->MakeEffectContext(), 1.0f);
        // The player both causes and pays the cost, so source and target are captured from the
        // same component. The calculation declares a source capture and two target captures, and
        // leaving out either call would leave some of them unfilled.
        Spec.CaptureAttributes(Abilities, EGameplayEffectAttributeCaptureSource::Source);
        Spec.CaptureAttributes(Abilities, EGameplayEffectAttributeCaptureSource::Target);
        return GetDefault<UAntiGravCostCalculation>()->CalculateBaseMagnitude(Spec);
    }
    ACharacter* Player = nullptr;
};
} // namespace

TEST_F(AntiGravCostTest, TheCostScalesWithSpeedUpToItsCapAndWithTheMultipliers)
{
    Set("MaxStamina", 200);
    Set("VampireAbilityCostMultiplier", 2);
    Set("AntiGravStaminaCostMultiplier", 0.5f);
    struct FCase
    {
        const char* Name;
        FVector Velocity;
        float Expected;
    };
    // The cost is speed / 130000, held to at most 1, times MaxStamina and both multipliers. At
    // 13000 that is 0.1 * 200 * 2 * 0.5 = 20. At the cap the multipliers 2 and 0.5 cancel out,
    // which leaves 200. The velocities lie on different axes and one is negative, so it is the
    // length that counts and not a direction.
    const FCase Cases[] = {
        {"at rest", FVector(), 0.0f},
        {"a tenth of the cap", FVector(0, 13000, 0), 0.1f * 200 * 2 * 0.5f},
        {"at the cap", FVector(0, 0, -130000), 200.0f},
        {"past the cap", FVector(200000, 0, 0), 200.0f},
    };
    for (const FCase& Case : Cases)
    {
        Player->GetCharacterMovement()->Velocity = Case.Velocity;
        EXPECT_NEAR(Cost(), Case.Expected, 1e-2f) << Case.Name;
    }
    // The velocity of the last case still applies, so the speed share is 1 and the plain product
    // would be 200 * -1 * 0.5 = -100. A negative cost would give stamina back, hence the exact
    // zero.
    Set("VampireAbilityCostMultiplier", -1);
    EXPECT_EQ(Cost(), 0.0f) << "a negative base multiplier costs nothing";
}

TEST_F(AntiGravCostTest, TheCalculationCapturesTheTargetsMultiplierAndMaxStaminaLiveAfterTheBase)
{
    const auto& Captures = GetDefault<UAntiGravCostCalculation>()->GetAttributeCaptureDefinitions();
    // An assertion that stops the test, because the lines below index the list up to 2.
    ASSERT_EQ(Captures.size(), 3u);
    EXPECT_EQ(Captures[0].AttributeSource, EGameplayEffectAttributeCaptureSource::Source);
    EXPECT_EQ(Captures[1].AttributeToCapture, VantrelStatsCalc::Attribute("AntiGravStaminaCostMultiplier"));
    EXPECT_EQ(Captures[2].AttributeToCapture, VantrelStatsCalc::Attribute("MaxStamina"));
    // Starts at 1 because entry 0 is the source capture checked above. A capture that is not a
    // snapshot follows the attribute's current value instead of the one at the spec's creation.
    for (size_t Index = 1; Index < 3; ++Index)
    {
        EXPECT_EQ(Captures[Index].AttributeSource, EGameplayEffectAttributeCaptureSource::Target);
        EXPECT_FALSE(Captures[Index].bSnapshot);
    }
}

namespace
{
// Anti-gravity walking as the camera sees it: on or off by the test.
class UCameraTestAntiGrav : public UQSCharacterAntiGravComponent
{
    QS_CLASS(UCameraTestAntiGrav, UQSCharacterAntiGravComponent)
public:
    bool bOn = false;
    bool GetAntiGravModeEnabled() const override { return bOn; }
};

// Writes the wall and the published ride state by hand and then questions the camera mode, so no
// ride update has to run.
class ClawRideCameraTest : public FTraversalMapTest
{
protected:
    void SetUp() override
    {
        FTraversalMapTest::SetUp();
        Player = SpawnPlayer(FVector(0, 0, 91));
        // The fixture's component goes first, so that the double is the one anti-gravity component
        // left on the player. The fixture's AntiGrav pointer is of no use after this.
        AntiGrav->DestroyComponent();
        TestAntiGrav = Cast<UCameraTestAntiGrav>(Player->AddComponentByClass(UCameraTestAntiGrav::StaticClass()));
        Camera = Cast<UOstraCameraComponent>(Player->AddComponentByClass(UOstraCameraComponent::StaticClass()));
        // A unit normal (0.36 + 0.64 = 1) that leans downwards. Without its vertical part it is
        // (-0.6, 0, 0), which normalizes to (-1, 0, 0).
        ClawRide->Wall.WallNormal = FVector(-0.6, 0.0, -0.8);
        // Lies away from the player's spawn point (0, 0, 91), so a pivot on the ride point can be
        // told from one on the actor.
        ClawRide->Wall.RidePoint = FVector(10, 20, 30);
    }
    // Pushing returns a handle, so the mode instance is looked up in the stack by that handle. The
    // result is null when no entry matches, which the tests assert against before using it.
    UQuillstoneClawRideCameraMode* Push()
    {
        const FOstraCameraModeHandle Handle = Camera->PushCameraMode(UQuillstoneClawRideCameraMode::StaticClass());
        for (const FStackedCameraMode& Entry : Camera->CameraModeStack)
        {
            if (Entry.Handle == Handle)
            {
                return Cast<UQuillstoneClawRideCameraMode>(Entry.CameraMode);
            }
        }
        return nullptr;
    }
    ACharacter* Player = nullptr;
    UCameraTestAntiGrav* TestAntiGrav = nullptr;
    UOstraCameraComponent* Camera = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(UCameraTestAntiGrav, "QuillstoneTests")

TEST_F(ClawRideCameraTest, ThePivotRisesAwayFromTheWallAndFollowsTheRideOutsideTheRidingState)
{
    UQuillstoneClawRideCameraMode* Mode = Push();
    ASSERT_NE(Mode, nullptr);
    EXPECT_TRUE(Mode->bPopRemovesFromStackWhenNotOnTop);
    EXPECT_THAT(Mode->GetTargetUpVector(Player), VectorNear(FVector(-1, 0, 0), 1e-6)) << "the wall normal without its vertical part";

    ClawRide->PublishedRideState = EQuillstoneClawRideState::ClawRideStartTransition;
    EXPECT_THAT(Mode->GetTargetLocation(Player), VectorNear(FVector(10, 20, 30), 1e-9));
    for (const EQuillstoneClawRideState State : {EQuillstoneClawRideState::Ready, EQuillstoneClawRideState::JumpAwayTransition})
    {
        // The wall's ride point is left at (10, 20, 30), so a mode that still used it would miss
        // the actor's location here.
        ClawRide->PublishedRideState = State;
        EXPECT_THAT(Mode->GetTargetLocation(Player), VectorNear(Player->GetActorLocation(), 1e-9)) << int(State);
    }
}

TEST_F(ClawRideCameraTest, TheEntryLooksDownTheWallAndAPushFromAntiGravityBlendsInOverItsOwnTime)
{
    UQuillstoneClawRideCameraMode* Mode = Push();
    ASSERT_NE(Mode, nullptr);
    EXPECT_EQ(Mode->GetState(), ECameraModeState::BlendingIn);
    EXPECT_FLOAT_EQ(float(Mode->GetPivotRotation(0.0f).Pitch), -80.0f);
    Mode->bUseEnterClawRidePitch = false;
    EXPECT_NE(float(Mode->GetPivotRotation(0.0f).Pitch), -80.0f);
    // Taken while anti-gravity is off and compared again at the end, to show that the special time
    // does not stick.
    const float BaseBlend = Mode->GetBlendAlpha().GetBlendTime();

    TestAntiGrav->bOn = true;
    Mode->BlendInTimeFromAntiGrav = 0.6f;
    // The blend is set up on activation, so the mode is turned off and on again after each change
    // of the fields.
    Mode->OnDeactivation();
    Mode->OnActivation();
    EXPECT_FLOAT_EQ(Mode->GetBlendAlpha().GetBlendTime(), 0.6f);
    // A negative time is raised to 0, an immediate blend. It does not fall back to the base time.
    Mode->BlendInTimeFromAntiGrav = -1.0f;
    Mode->OnDeactivation();
    Mode->OnActivation();
    EXPECT_FLOAT_EQ(Mode->GetBlendAlpha().GetBlendTime(), 0.0f) << "a negative time is none";
    TestAntiGrav->bOn = false;
    Mode->OnDeactivation();
    Mode->OnActivation();
    EXPECT_FLOAT_EQ(Mode->GetBlendAlpha().GetBlendTime(), BaseBlend);
}
