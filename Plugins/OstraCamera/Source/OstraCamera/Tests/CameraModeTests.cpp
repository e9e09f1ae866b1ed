// The camera mode base, the third-person mode and the spring mode, driven frame by frame.
#include "Camera/OstraCameraSettings.h"
#include "Camera/OstraSpringCameraMode.h"
#include "CameraTestScene.h"
#include "Framework/SceneView.h"

namespace
{
// GoogleTest runs only the most derived SetUp, so the base one has to be called by hand. Each test
// then begins with a character at (0, 0, 100) and a zero control rotation, which is why the
// expected locations and pitches below are plain absolute numbers.
class FCameraModeTest : public FCameraTest
{
protected:
    void SetUp() override
    {
        FCameraTest::SetUp();
        SpawnCameraCharacter(FVector(0, 0, 100));
        PC()->SetControlRotation(FRotator());
    }
};
} // namespace

TEST_F(FCameraModeTest, APopDuringTheBlendInBlendsOutFromTheWeightReached)
{
    auto* Mode = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode0::StaticClass()));
    Mode->BlendInArgs.BlendTime = 0.2f;
    Mode->BlendOutArgs.BlendTime = 0.2f;
    // The blend times are set after the push, so the blend in has to be started here to run with
    // them.
    Mode->OnActivation();
    Evaluate(0.1f);
    EXPECT_FLOAT_EQ(Mode->GetBlendWeight(), 0.5f);
    Camera->PopCameraMode(Camera->CameraModeStack[0].Handle);
    const std::vector<std::pair<ECameraModeState, float>> Frames = {
        {ECameraModeState::BlendingOut, 0.375f}, {ECameraModeState::BlendingOut, 0.25f}};
    for (const auto& [State, Weight] : Frames)
    {
        Evaluate(0.05f);
        EXPECT_EQ(Mode->GetState(), State);
        EXPECT_FLOAT_EQ(Mode->GetBlendWeight(), Weight);
    }
    // This completes the 0.2 s since the pop. The same frame that brings the weight to 0 also
    // drops the entry.
    Evaluate(0.1f);
    EXPECT_TRUE(Camera->CameraModeStack.empty());
}

// Both modes carry the same flag, so the difference comes from their place in the stack. The upper
// mode is only partly blended in, so the lower one still shows through and has to fade; the upper
// one is on top and ends within the pop itself.
TEST_F(FCameraModeTest, APopRemovesAtOnceOnTopAndBlendsOutUnderABlendingMode)
{
    auto* Lower = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode0::StaticClass()));
    auto* Upper = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode5::StaticClass()));
    Lower->bPopRemovesFromStackWhenNotOnTop = true;
    Upper->bPopRemovesFromStackWhenNotOnTop = true;
    Upper->BlendInArgs.BlendTime = 1.0f;
    Upper->OnActivation();
    Evaluate(0.1f);
    Camera->PopCameraMode(Camera->CameraModeStack[0].Handle);
    EXPECT_EQ(Lower->GetState(), ECameraModeState::BlendingOut);
    // The lower mode is still an entry while it blends out, so the upper one is still at index 1.
    Camera->PopCameraMode(Camera->CameraModeStack[1].Handle);
    EXPECT_EQ(Upper->GetState(), ECameraModeState::Popped);
    EXPECT_EQ(Upper->GetBlendWeight(), 0.0f);
}

TEST_F(FCameraModeTest, TheLagFollowsExactlyWithoutSpeedAndSubstepsLongFrames)
{
    auto* Mode = ModeOf<UCamBaseMode>(Camera->PushCameraMode(UCamBaseMode::StaticClass()));
    Mode->bEnableCameraHorizontalLag = true;
    Character->SetActorLocation(FVector(100, 0, 100));
    Evaluate(0.1f);
    EXPECT_THAT(Mode->GetLaggedTargetLocation(), IsNearVector(FVector(100, 0, 100), 1e-9));

    // From X 100 to 200 in 0.1 s at speed 10 with substeps of at most 0.03 s: 0.03, 0.03, 0.03, 0.01.
    Mode->CameraHorizontalLagSpeed = 10.0f;
    // Without substeps the factor for the whole frame would be min(0.1 × 10, 1) = 1 and the
    // location would land on 200, with no lag left to measure.
    Mode->bUseCameraLagSubstepping = true;
    Mode->CameraLagMaxTimeStep = 0.03f;
    Character->SetActorLocation(FVector(200, 0, 100));
    Evaluate(0.1f);
    double Lagged = 100.0;
    double Intermediate = 100.0;
    // The target is taken to move evenly, 100 units in 0.1 s or 1000 a second, and each substep
    // closes Step × 10 of the gap that is left: 109, 124.3, 144.01 and at last about 149.61. The
    // min keeps a long step from overshooting.
    for (const float Step : {0.03f, 0.03f, 0.03f, 0.01f})
    {
        Intermediate += 1000.0 * Step;
        Lagged += (Intermediate - Lagged) * std::min(double(Step) * 10.0, 1.0);
    }
    EXPECT_NEAR(Mode->GetLaggedTargetLocation().X, Lagged, 1e-3);
    EXPECT_NEAR(Mode->GetLaggedTargetLocation().Z, 100.0, 1e-9);

    // The trailing distance is capped.
    Mode->CameraHorizontalLagMaxDistance = 5.0f;
    // The target jumps by 200, far more than the lag can close in one frame, so the cap decides
    // the result: 400 - 5 = 395.
    Character->SetActorLocation(FVector(400, 0, 100));
    Evaluate(0.1f);
    EXPECT_NEAR(Mode->GetLaggedTargetLocation().X, 395.0, 1e-6);
}

TEST_F(FCameraModeTest, ThePivotPitchIsClampedIntoTheLimits)
{
    auto* Mode = ModeOf<UCamBaseMode>(Camera->PushCameraMode(UCamBaseMode::StaticClass()));
    // A clamp speed of 0 puts the pitch on its limit within a single frame, so one Evaluate per
    // case is enough.
    Mode->ClampViewSpeed = 0.0f;
    // The sign of the pitch picks the limit: -170 and -100 both end at -89, and 100 at 89. The 30
    // follows a clamped frame and still passes unchanged, so no clamp carries over.
    const std::vector<std::pair<double, double>> Cases = {{100.0, 89.0}, {-170.0, -89.0}, {30.0, 30.0}, {-100.0, -89.0}};
    for (const auto& [Pitch, Expected] : Cases)
    {
        PC()->SetControlRotation(FRotator(Pitch, 0, 0));
        Evaluate();
        EXPECT_NEAR(Mode->GetView().Rotation.Pitch, Expected, 1e-6) << Pitch;
    }
}

TEST_F(FCameraModeTest, PostProcessingReachesTheViewOnlyThroughTheHooksAndOnlyAfterTheWorld)
{
    auto* Mode = ModeOf<UCamTestMode>(Camera->PushCameraMode(UCamMode0::StaticClass()));
    Mode->bApplyPostProcessing = true;
    Mode->PostProcessSettings.bOverride_ColorSaturation = true;
    Evaluate();
    // Both hooks write into one fresh view, so the second hook's share is the total less what the
    // first had added. The pair reads (added by the first, added by the second).
    const auto Gather = [this] {
        FSceneView View;
        World()->FirstPostProcessHook.Broadcast(FVector(), &View);
        const size_t First = View.PostProcessOverrides.size();
        World()->SecondPostProcessHook().Broadcast(FVector(), &View);
        return std::make_pair(First, View.PostProcessOverrides.size() - First);
    };
    EXPECT_EQ(Gather(), std::make_pair(size_t(1), size_t(1)));
    // No Evaluate runs between this change and the next Gather, so the flag, like the order below,
    // has to take effect when the hooks fire and not when they are bound.
    Camera->bDisableModePostProcessing = true;
    EXPECT_EQ(Gather(), std::make_pair(size_t(0), size_t(0)));
    Camera->bDisableModePostProcessing = false;
    Mode->PostProcessOrder = EPostProcessApplicationMode::BeforeWorld;
    EXPECT_EQ(Gather(), std::make_pair(size_t(0), size_t(0)));
    // Leaving the stack unbinds both.
    Mode->PostProcessOrder = EPostProcessApplicationMode::AfterWorld;
    // The order is back at AfterWorld, which gave (1, 1) above, so the zeros that follow can only
    // come from the unbinding. A blend time of 0 lets one Evaluate take the mode off the stack.
    Mode->BlendOutArgs.BlendTime = 0.0f;
    Camera->PopCameraMode(Camera->CameraModeStack[0].Handle);
    Evaluate();
    EXPECT_EQ(Gather(), std::make_pair(size_t(0), size_t(0)));
}

// The offset is complete in the very first frame instead of blending in, and the types Default and
// None lead to the same one.
TEST_F(FCameraModeTest, AFreshThirdPersonModeSitsOverTheShoulderAtOnce)
{
    for (const ECameraType Type : {ECameraType::Default, ECameraType::None})
    {
        // The stack is emptied and the type set before the push, so each round has a new mode with
        // no earlier offset to blend from.
        Camera->CameraModeStack.clear();
        Camera->SetCameraType(Type);
        auto* Mode = ModeOf<UCamTestTPP>(Camera->PushCameraMode(UCamTestTPP::StaticClass()));
        // The pivot of the first frame is taken before the offset is: its height follows one frame later.
        EXPECT_THAT(Evaluate().Location, IsNearVector(FVector(-165, 50, 100), 1e-3)) << int(Type);
        const FMinimalViewInfo View = Evaluate();
        EXPECT_THAT(View.Location, IsNearVector(FVector(-165, 50, 150), 1e-3)) << int(Type);
        EXPECT_FLOAT_EQ(View.FOV, 90.0f);
        EXPECT_THAT(Mode->GetCurrentOffset().Offset, IsNearVector(FVector(-165, 50, 0), 1e-9));
    }
}

// A type change takes 0.2 s, so one frame of 0.1 s covers half the way: from (-165, 50, 0) to
// Interior's (-150, 0, 0) that is (-157.5, 25, 0).
TEST_F(FCameraModeTest, ACameraTypeChangeBlendsTheOffsetLinearlyFromWhereItIs)
{
    auto* Mode = ModeOf<UCamTestTPP>(Camera->PushCameraMode(UCamTestTPP::StaticClass()));
    Evaluate(0.1f);
    Camera->SetCameraType(ECameraType::Interior);
    const std::vector<FVector> Expected = {FVector(-157.5, 25, 0), FVector(-150, 0, 0)};
    for (const FVector& Offset : Expected)
    {
        Evaluate(0.1f);
        EXPECT_THAT(Mode->GetCurrentOffset().Offset, IsNearVector(Offset, 1e-4));
    }
    // Back during a blend: a new 0.2 s blend from the intermediate offset.
    Camera->SetCameraType(ECameraType::Habitat);
    Evaluate(0.1f);
    EXPECT_THAT(Mode->GetCurrentOffset().Offset, IsNearVector(FVector(-150, 20, 0), 1e-4));
    // This interrupts the Habitat blend at (-150, 20, 0). Half the way from there to (-165, 50, 0)
    // is (-157.5, 35, 0); a blend that restarted from Habitat's full offset would show another Y.
    Camera->SetCameraType(ECameraType::Default);
    Evaluate(0.1f);
    EXPECT_THAT(Mode->GetCurrentOffset().Offset, IsNearVector(FVector(-157.5, 35, 0), 1e-4));

    // A missing type falls back to Default, then to the built-in offset; an overridden FOV of 0 is the default.
    Mode->CameraOffsets.erase(ECameraType::Interior);
    Mode->CameraOffsets[ECameraType::Default].bOverrideFOV = true;
    Mode->CameraOffsets[ECameraType::Default].OverriddenFieldOfView = 0.0f;
    Camera->SetCameraType(ECameraType::Interior);
    // 0.3 s is longer than the 0.2 s blend, so the target offset is reached in one frame.
    Evaluate(0.3f);
    EXPECT_THAT(Mode->GetCurrentOffset().Offset, IsNearVector(FVector(-165, 50, 0), 1e-4));
    EXPECT_FLOAT_EQ(Mode->GetCurrentOffset().FieldOfView, 90.0f);
    Mode->CameraOffsets.clear();
    Camera->SetCameraType(ECameraType::Habitat);
    Evaluate(0.3f);
    EXPECT_THAT(Mode->GetCurrentOffset().Offset, IsNearVector(FVector(-100, 0, 0), 1e-4));
}

// The offset starts at the height change of 44 and runs out linearly in 0.2 s, 11 for each 0.05 s:
// 33, 22, 11, 0. It is positive on the way down and negative on the way up, since it holds the
// pivot near its old height.
TEST_F(FCameraModeTest, CrouchingEasesThePivotAcrossTheCapsuleChange)
{
    SpawnCameraCharacter(FVector(0, 0, 100), true, ACamCrouchCharacter::StaticClass());
    auto* Mode = ModeOf<UCamTestTPP>(Camera->PushCameraMode(UCamTestTPP::StaticClass()));
    Evaluate(0.05f);
    EXPECT_EQ(Mode->GetCrouchOffset(), 0.0f);
    Character->bIsCrouched = true;
    const std::vector<std::pair<ECrouchBlendState, float>> Down = {
        {ECrouchBlendState::BlendingIn, 33.0f}, {ECrouchBlendState::BlendingIn, 22.0f}, {ECrouchBlendState::BlendingIn, 11.0f}, {ECrouchBlendState::Crouch, 0.0f}};
    for (const auto& [State, Offset] : Down)
    {
        Evaluate(0.05f);
        EXPECT_EQ(Mode->GetCrouchBlendState(), State);
        EXPECT_NEAR(Mode->GetCrouchOffset(), Offset, 1e-3);
    }
    Character->bIsCrouched = false;
    Evaluate(0.05f);
    EXPECT_EQ(Mode->GetCrouchBlendState(), ECrouchBlendState::BlendingOut);
    EXPECT_NEAR(Mode->GetCrouchOffset(), -33.0f, 1e-3);
    Evaluate(0.2f);
    EXPECT_EQ(Mode->GetCrouchBlendState(), ECrouchBlendState::NoCrouch);
    EXPECT_NEAR(Mode->GetCrouchOffset(), 0.0f, 1e-6);
}

// Each 0.2 s closes half of the remaining angle to the roll of 40: 20, 30, 35.
TEST_F(FCameraModeTest, TheUpTiltHalvesPerFifthOfASecondAtSharpnessFive)
{
    auto* Mode = ModeOf<UCamTestTPP>(Camera->PushCameraMode(UCamTestTPP::StaticClass()));
    ASSERT_TRUE(GetDefault<UOstraCameraSettings>()->bUseActorUpForTPP);
    // One frame with the actor upright comes first, so that the tilt starts from zero and not
    // already at the new roll.
    Evaluate(0.2f);
    Character->SetActorRotation(FRotator(0, 0, 40));
    // A quaternion and its negative are the same rotation, hence the abs; the min keeps a W
    // rounded to just above 1 from making acos return NaN.
    const auto TiltDegrees = [Mode] { return FMath::RadiansToDegrees(2.0 * std::acos(std::min(1.0, std::abs(Mode->GetCurrentUpRotation().W)))); };
    for (const double Expected : {20.0, 30.0, 35.0})
    {
        Evaluate(0.2f);
        EXPECT_NEAR(TiltDegrees(), Expected, 1e-3);
    }
}

TEST_F(FCameraModeTest, TheSpringHoldsTheViewInsideItsCone)
{
    auto* Mode = ModeOf<UOstraSpringCameraMode>(Camera->PushCameraMode(UOstraSpringCameraMode::StaticClass()));
    struct FCase
    {
        FRotator Target, View;
        bool bOverridePitch;
        FRotator Expected;
    };
    // The limits are relative to the target. The yaw may differ by 60, so 170 against 90 becomes
    // 150. The pitch may differ by 40, or by the angles set below when overridden: with a target
    // of 10, the range is 10 - 20 = -10 to 10 + 30 = 40.
    const std::vector<FCase> Cases = {
        {FRotator(0, 90, 0), FRotator(0, 170, 0), false, FRotator(0, 150, 0)},
        {FRotator(0, 90, 0), FRotator(0, 10, 0), false, FRotator(0, 30, 0)},
        {FRotator(0, 0, 0), FRotator(60, 0, 0), false, FRotator(40, 0, 0)},
        {FRotator(10, 0, 0), FRotator(50, 0, 0), true, FRotator(40, 0, 0)},
        {FRotator(10, 0, 0), FRotator(-30, 0, 0), true, FRotator(-10, 0, 0)},
    };
    // These stay set for all cases but count only with the override: the third case has none and
    // ends at 40, not 30.
    Mode->ViewPitchAngleUp = 30.0f;
    Mode->ViewPitchAngleBottom = -20.0f;
    for (const FCase& Case : Cases)
    {
        Character->SetActorRotation(Case.Target);
        PC()->SetControlRotation(Case.View);
        Mode->bOverridePitchAngle = Case.bOverridePitch;
        const FRotator Result = Mode->GetPivotRotation_Implementation(Tick);
        EXPECT_NEAR(Result.Pitch, Case.Expected.Pitch, 1e-6);
        EXPECT_NEAR(Result.Yaw, Case.Expected.Yaw, 1e-6);
    }
    // Blending out, the view is free.
    Camera->PopCameraMode(Camera->CameraModeStack[0].Handle);
    Character->SetActorRotation(FRotator(0, 90, 0));
    PC()->SetControlRotation(FRotator(0, 170, 0));
    // The first case had the same target and view and was held at 150.
    EXPECT_NEAR(Mode->GetPivotRotation_Implementation(Tick).Yaw, 170.0, 1e-6);
}

TEST_F(FCameraModeTest, TheSpringWaveFallsFirstAndStandsStillWithoutATime)
{
    auto* Mode = ModeOf<UOstraSpringCameraMode>(Camera->PushCameraMode(UOstraSpringCameraMode::StaticClass()));
    Mode->bEnableCustomVerticalMovement = true;
    // Each call moves the wave on by its delta time, so the pivot must be asked for once per
    // frame. Five calls at 3 units each give -15.
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        Mode->GetPivotLocation_Implementation(0.1f);
    }
    EXPECT_NEAR(Mode->GetCurrentZOffset(), -15.0f, 1e-4);
    for (int32 Frame = 0; Frame < 20; ++Frame)
    {
        Mode->GetPivotLocation_Implementation(0.1f);
    }
    // It turns once past the amplitude: -33 at 1.1 s, then up by 3 a frame to 9 at 2.5 s.
    EXPECT_NEAR(Mode->GetCurrentZOffset(), 9.0f, 1e-3);
    // With no duration there is no speed to derive, and the offset keeps its last value instead of
    // going back to 0.
    Mode->ZOffsetTime = 0.0f;
    Mode->GetPivotLocation_Implementation(0.1f);
    EXPECT_NEAR(Mode->GetCurrentZOffset(), 9.0f, 1e-3);
}
