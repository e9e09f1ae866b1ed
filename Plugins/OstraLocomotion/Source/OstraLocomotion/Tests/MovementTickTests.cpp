// The component's tick order, significance, warp yaw, the root-motion modes, root curves and the deferred jump.
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "OstraMovementTestScene.h"

#include <limits>

using testing::ElementsAre;
using testing::ElementsAreArray;

// Each test here starts with the base scene and one character at the origin, 92 above the floor's
// top. It has no controller, but SpawnCharacter allows physics without one, so a plain Step()
// still simulates it.
class MovementTickTest : public FLocomotionTest
{
protected:
    void SetUp() override
    {
        // The base setup has to run first, because SpawnCharacter needs the world it boots and the
        // floor it adds.
        FLocomotionTest::SetUp();
        SpawnCharacter(FVector(0, 0, 92));
    }
};

// Movement and traversal double write to the same log, so one list checks the order of the steps
// across both components. ElementsAre matches the whole list: a step that is missing, extra or out
// of place fails the test.
TEST_F(MovementTickTest, RunsItsStepsInOrderAndFindsTheTraversalComponentOnTheFirstTick)
{
    // The double is added to the character without telling the movement, which must find it by
    // itself during the tick. That is why the first list has PostMovementUpdate but no
    // PreMovementUpdate.
    UTraversalDouble* Traversal = AddTraversal();
    Step();
    // The traversal component is found after the movement step of the first tick.
    EXPECT_THAT(Log, ElementsAre("WaitForAsyncMovement", "UpdateCurrentMovementProfile", "UpdateCurrentRotationMode", "UpdateCurrentLookAtMode",
                                 "UpdateRootMotionCurves", "UpdateLookAt", "UpdateNavMeshLock", "PerformMovement", "FillAnimData", "PostMovementUpdate",
                                 "RefreshMovementInput", "CacheFrameMovementState"));
    EXPECT_EQ(Movement->TraversalComponent, Traversal);
    // The double answers its six slide getters with 1 to 6, all different, so two values copied
    // into each other's place would show.
    EXPECT_THAT(Movement->ProbeInput.TraversalValues, ElementsAre(1, 2, 3, 4, 5, 6));

    Log.clear();
    // The flag is raised by hand while the double has no probe to hand over. The double notes
    // whether the flag is still up when PreMovementUpdate runs, so the expectation below proves
    // that the movement clears a stale flag before calling the hook.
    Movement->ProbeInput.bHasGroundProbe = true;
    Step();
    EXPECT_THAT(Log, ElementsAre("WaitForAsyncMovement", "UpdateCurrentMovementProfile", "UpdateCurrentRotationMode", "UpdateCurrentLookAtMode",
                                 "UpdateRootMotionCurves", "UpdateLookAt", "UpdateNavMeshLock", "PreMovementUpdate", "PerformMovement", "FillAnimData",
                                 "PhysicsStepUpdate", "PostMovementUpdate", "RefreshMovementInput", "CacheFrameMovementState"));
    EXPECT_FALSE(Traversal->bSawProbeFlagSet);

    // Without a physics step (mode None) its start's work still runs; on a worker-refreshed schedule the input
    // and frame state are left to the worker.
    Log.clear();
    // In this mode FillAnimData and PhysicsStepUpdate come before PerformMovement. In the walking
    // case above they come after it, since PerformMovement is logged on entry and the physics runs
    // inside it.
    Movement->SetMovementMode(EMovementMode::MOVE_None);
    Movement->bRefreshOnWorker = true;
    Step();
    EXPECT_THAT(Log, ElementsAre("WaitForAsyncMovement", "UpdateCurrentMovementProfile", "UpdateCurrentRotationMode", "UpdateCurrentLookAtMode",
                                 "UpdateRootMotionCurves", "UpdateLookAt", "UpdateNavMeshLock", "PreMovementUpdate", "FillAnimData", "PhysicsStepUpdate",
                                 "PerformMovement", "PostMovementUpdate"));
}

TEST_F(MovementTickTest, RootMotionRotationIsOffUntilAllowedAndTheEnginesTurnRunsMeanwhile)
{
    Movement->bOrientRotationToMovement = true;
    // At 360 degrees a second a frame of 1/60 s turns 6 degrees, so the quarter turn towards +Y
    // takes 15 frames. The 30 frames leave room and also show that the turn stops at 90.
    Movement->RotationRate = FRotator(0.0, 360.0, 0.0);
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        // A step uses up the pending input, so it has to be added again in every frame.
        Character->AddMovementInput(FVector(0, 1, 0), 1.0f);
        Step();
    }
    EXPECT_NEAR(Character->GetActorRotation().Yaw, 90.0, 1e-3);
    EXPECT_FALSE(Movement->bAllowPhysicsRotationDuringAnimRootMotion);

    Movement->SetRotationDuringRootMotion(true, {0.2f, EAlphaBlendOption::Linear}, 90.0f);
    EXPECT_TRUE(Movement->bAllowPhysicsRotationDuringAnimRootMotion);
    Step(0.1f);
    // Halfway through the linear 0.2 s blend the weight is 0.5, so 90 degrees a second give 90 *
    // 0.5 * 0.1 = 4.5 degrees over 0.1 s.
    EXPECT_NEAR(Movement->GetDeltaRotation(0.1f).Yaw, 90.0 * 0.5 * 0.1, 1e-4);
    Movement->SetRotationDuringRootMotion(false, {0.2f, EAlphaBlendOption::Linear}, 0.0f);
    // A step of 0.3 s outlasts the 0.2 s blend out, so the check does not depend on when during
    // the blend the permission ends.
    Step(0.3f);
    EXPECT_FALSE(Movement->bAllowPhysicsRotationDuringAnimRootMotion);
}

TEST_F(MovementTickTest, TheLastInputVectorKeepsTheLastNonZeroInput)
{
    Character->AddMovementInput(FVector(0, 1, 0), 1.0f);
    Step();
    // From here on no input is added. A vector that merely mirrored the current input would fall
    // to zero in this step or the next one.
    Step();
    EXPECT_THAT(Movement->GetLastInputVector(), IsNearVector(FVector(0, 1, 0), 1e-9));
    Step();
    EXPECT_THAT(Movement->GetLastInputVector(), IsNearVector(FVector(0, 1, 0), 1e-9));
}

TEST_F(MovementTickTest, SignificanceSetsBothTickIntervalsAndANegativeMaximumGivesZero)
{
    IConsoleVariable* MaxInterval = FConsoleManager::Get().FindVariable("ov.Movement.MaxTickInterval");
    ASSERT_NE(MaxInterval, nullptr);
    struct FCase
    {
        float MaxInterval, Significance, Expected;
    };
    // The expected interval is the maximum times (1 - significance), with the significance held to
    // 0..1 and the maximum to 0 or more. For example 0.5 * (1 - 0.5) = 0.25, while a significance
    // of 3 counts as 1 and gives 0.
    const FCase Cases[] = {{0.5f, 1.0f, 0.0f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.25f}, {0.5f, 3.0f, 0.0f}, {-2.0f, 0.0f, 0.0f}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "max " << Case.MaxInterval << ", significance " << Case.Significance);
        MaxInterval->Set(FString(std::to_string(Case.MaxInterval)));
        Movement->SetTickSignificance(Case.Significance);
        EXPECT_FLOAT_EQ(Movement->PrimaryComponentTick.TickInterval, Case.Expected);
        // The worker's tick function must get the same interval as the component's own tick, or
        // the two would run at different rates.
        EXPECT_FLOAT_EQ(Movement->AsyncMovementTickFunction.TickInterval, Case.Expected);
    }
    // The variable outlives this test and the fixture's TearDown resets just the three async ones,
    // so the value is put back by hand.
    MaxInterval->Set("0.5");
}

TEST_F(MovementTickTest, AWarpTargetIsNormalisedAndABlendTurnsTheCharacterToIt)
{
    // Yaws are brought into the range above -180 up to and including 180: 190 - 360 = -170, and
    // -540 ends at 180, not at -180.
    Movement->SetWarpTargetYaw(190.0f);
    EXPECT_FLOAT_EQ(Movement->GetWarpTargetYaw(), -170.0f);
    Movement->SetWarpTargetYaw(-540.0f);
    EXPECT_FLOAT_EQ(Movement->GetWarpTargetYaw(), 180.0f);

    // Started with a target, the blend keeps it.
    Movement->SetWarpTargetYaw(90.0f);
    // The input angle differs from the target on purpose: had the blend taken the desired yaw, the
    // target would read 30 instead of 90.
    Movement->VelocityInput.InputAngle = 30.0f;
    Movement->StartWarpYawBlend({true, {0.2f, EAlphaBlendOption::Linear}});
    EXPECT_FLOAT_EQ(Movement->GetWarpTargetYaw(), 90.0f);
    EXPECT_FLOAT_EQ(Movement->GetWarpYaw(), 0.0f);
    Movement->PushMovementProfile(MakeProfile());
    Step(0.1f);
    // After 0.1 s of a linear 0.2 s blend half of the way from 0 to 90 is done, which is 45.
    EXPECT_NEAR(Movement->GetWarpYaw(), 45.0f, 1e-3);
    // The step's facing turns the character to the blended yaw, and no further.
    EXPECT_NEAR(Character->GetActorRotation().Yaw, 45.0, 1e-3);
    EXPECT_NEAR(Movement->GetDeltaRotation(Tick).Yaw, 0.0, 1e-3);
    Step(0.1f);
    // With this step 0.3 s have passed, beyond the blend's 0.2 s. The end of the blend drops the
    // target too, which the next part needs in order to start without one.
    Step(0.1f);
    EXPECT_FALSE(Movement->IsWarpBlending());
    EXPECT_FALSE(Movement->HasWarpTargetYaw());

    // Started without one, it takes the desired yaw of the moment.
    Movement->VelocityInput.InputAngle = -60.0f;
    Movement->StartWarpYawBlend({true, {0.2f, EAlphaBlendOption::Linear}});
    EXPECT_FLOAT_EQ(Movement->GetWarpTargetYaw(), -60.0f);
    Movement->bWarpYawOverride = true;
    Movement->WarpYawOverride = 12.0f;
    // The override wins over both the input angle of -60 and the target already held.
    Movement->UpdateWarpTargetYaw();
    EXPECT_FLOAT_EQ(Movement->GetWarpTargetYaw(), 12.0f);
}

TEST_F(MovementTickTest, InARootMotionModeACharacterWithoutControllerOrRootMotionStaysPut)
{
    // SpawnCharacter switched this on, so it is taken back to get a character that has neither a
    // controller nor permission to simulate without one.
    Movement->bRunPhysicsWithNoController = false;
    Movement->SetMovementMode(EMovementMode::MOVE_Custom, uint8(EOstraLocomotionCustomMovementMode::AnimRootMotion));
    // At 300 a second one step would move the character by 5, so a movement that kept the velocity
    // could not pass as staying put.
    Movement->Velocity = FVector(300, 0, 0);
    const FVector Start = Character->GetActorLocation();
    Step();
    EXPECT_THAT(Character->GetActorLocation(), IsNearVector(Start, 1e-9));
    EXPECT_THAT(Movement->Velocity, IsNearVector(FVector(), 1e-9));

    // With physics allowed, a root-motion source moves it through what is in the way.
    AddBox(FVector(60, 0, 100), FVector(10, 200, 100));
    Movement->bRunPhysicsWithNoController = true;
    auto Source = std::make_shared<FRootMotionSource>();
    Source->Velocity = FVector(600, 0, 0);
    Movement->ApplyRootMotionSource(Source);
    // Thirty frames are half a second, or 300 units at 600 a second. The bound of 250 lies well
    // behind the box and leaves some slack.
    for (int32 Frame = 0; Frame < 30; ++Frame)
        Step();
    EXPECT_GT(Character->GetActorLocation().X, 250.0);
}

TEST_F(MovementTickTest, RootCurvesAreReadByNameAndTheirWeightsClamped)
{
    // RootSpeedY is left out on purpose: a curve that the animation does not have reads as 0, as
    // the middle element below shows.
    Anim->AddCurveValue(FName("RootSpeedX"), 120.0f);
    Anim->AddCurveValue(FName("RootSpeedZ"), -4.0f);
    Anim->AddCurveValue(FName("RootSpeedWeight"), 1.6f);
    Anim->AddCurveValue(FName("RootYawSpeed"), 90.0f);
    Anim->AddCurveValue(FName("RootYawSpeedWeight"), -2.0f);
    Anim->AddCurveValue(FName("StopTransitionWeight"), 0.5f);
    Step();
    EXPECT_EQ(Movement->CachedAnimInstance, Anim);
    EXPECT_THAT(Movement->GetRootSpeeds().RootSpeed, ElementsAre(120.0f, 0.0f, -4.0f));
    EXPECT_FLOAT_EQ(Movement->GetRootSpeeds().RootSpeedWeight, 1.0f);
    // The change is taken from the clamped weight, a rise from 0 to 1; with the raw curve it would
    // be 1.6.
    EXPECT_FLOAT_EQ(Movement->GetRootSpeeds().RootSpeedWeightDelta, 1.0f);
    EXPECT_FLOAT_EQ(Movement->GetRootSpeeds().RootYawSpeed, 90.0f);
    EXPECT_FLOAT_EQ(Movement->GetRootSpeeds().RootYawSpeedWeight, 0.0f);
    EXPECT_FLOAT_EQ(Movement->GetRootSpeeds().StopTransitionWeight, 0.5f);
    // No RootSpeedScaleDelta curve is set, so the factor stays at its neutral 1.
    EXPECT_FLOAT_EQ(Movement->GetRootSpeeds().RootSpeedScaleFactor, 1.0f);
}

TEST_F(MovementTickTest, AJumpWaitsForTheAnimationToLiftTheRoot)
{
    UOstraCharacterMovementProfile* Profile = MakeProfile();
    Profile->MovementConfig.VelocitySyncMode = EOstraVelocitySyncMode::AnimDriven;
    Movement->PushMovementProfile(Profile);
    int32 Jumps = 0;
    Movement->OnJumped.AddLambda([&Jumps] { ++Jumps; });
    // A hold time above zero keeps the jump key held across the steps below, which is why the jump
    // count is checked as at least one.
    Character->JumpMaxHoldTime = 1.0f;
    Step();
    Character->Jump();
    Step();
    EXPECT_TRUE(Movement->IsJumpPending());
    EXPECT_FALSE(Movement->IsFalling());
    EXPECT_EQ(Jumps, 0);

    // A second step without root lift shows that the pending jump keeps waiting on the ground and
    // does not start by itself after a frame.
    Step();
    EXPECT_FALSE(Movement->IsFalling());
    Anim->AddCurveValue(FName("RootSpeedZ"), 1.5f);
    Step();
    EXPECT_TRUE(Movement->IsFalling());
    // The held jump key lets the engine's own jump check run after the retry in the same frame.
    EXPECT_GE(Jumps, 1);
    Step();
    EXPECT_FALSE(Movement->IsJumpPending());
}

TEST_F(MovementTickTest, AJumpWhileCrouchIsWantedOnlyCancelsTheCrouch)
{
    Movement->bWantsToCrouch = true;
    EXPECT_FALSE(Movement->DoJump());
    EXPECT_FALSE(Movement->bWantsToCrouch);
    EXPECT_FALSE(Movement->IsFalling());
}

TEST_F(MovementTickTest, TheScaleDeltaWeightRisesOnlyOnSteepFloorsDuringAStop)
{
    Movement->PushMovementProfile(MakeProfile());
    Anim->AddCurveValue(FName("StopTransitionWeight"), 1.0f);
    Anim->AddCurveValue(FName("RootSpeedScaleDelta"), 0.5f);
    // The floor's normal is tilted in the XZ plane and the curve update is called directly, since
    // a whole step would search the floor again and overwrite the staged normal.
    const auto FloorOfAngle = [this](double Degrees) {
        Movement->CurrentFloor.HitResult.ImpactNormal = FVector(std::sin(FMath::DegreesToRadians(Degrees)), 0, std::cos(FMath::DegreesToRadians(Degrees)));
        Movement->UpdateRootMotionCurves(0.1f);
    };
    FloorOfAngle(30.0);
    EXPECT_NEAR(Movement->GetRootSpeedScaleDeltaWeight(), 0.8f, 1e-5);
    // The factor is weight * delta + 1, here 0.8 * 0.5 + 1 = 1.4.
    EXPECT_NEAR(Movement->GetRootSpeeds().RootSpeedScaleFactor, 0.8f * 0.5f + 1.0f, 1e-5);
    // The weight carries over from the call before, so this also checks that it falls from 0.8 to
    // 0 again once the floor is less steep.
    FloorOfAngle(20.0);
    EXPECT_NEAR(Movement->GetRootSpeedScaleDeltaWeight(), 0.0f, 1e-5);
}

TEST_F(MovementTickTest, AMoveOfNoFiniteSizeIsRefusedAndTheCharacterStaysWhereItWas)
{
    const FVector Start = Character->GetActorLocation();
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    // The capture has to exist before the first refused move, because the message it counts is
    // logged just once.
    FLogCapture Capture;
    Movement->Velocity = FVector(NaN, 0, 0);
    FHitResult Hit;
    EXPECT_FALSE(Movement->MoveUpdatedComponent(FVector(NaN, 0, 0), Character->GetActorQuat(), true, &Hit));
    EXPECT_FALSE(Movement->MoveUpdatedComponent(FVector(std::numeric_limits<double>::infinity(), 0, 0), Character->GetActorQuat(), true, &Hit));
    // The delta is zero here, so the refusal can come from the rotation alone.
    EXPECT_FALSE(Movement->MoveUpdatedComponent(FVector(), FQuat(NaN, 0, 0, 1), false));
    EXPECT_EQ(Character->GetActorLocation(), Start);
    EXPECT_EQ(Movement->Velocity, FVector()) << "a velocity of no number stops";
    EXPECT_TRUE(Movement->MoveUpdatedComponent(FVector(10, 0, 0), Character->GetActorQuat(), true, &Hit));
    // A good move lies between this refusal and the earlier three, so the count of 1 also shows
    // that a success does not bring the message back.
    EXPECT_FALSE(Movement->MoveUpdatedComponent(FVector(NaN, 0, 0), Character->GetActorQuat(), true, &Hit));
    EXPECT_EQ(Capture.Count("a move of no finite size refused; "), 1) << "the first refusal says so, the next ones are silent";

    // An input of the largest float leaves the character somewhere: where it was, or a finite step on.
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        Character->AddMovementInput(FVector(1, 1, 0), std::numeric_limits<float>::max());
        Step();
        // An assertion ends the test at the first bad frame, as the frames after it would start
        // from a broken position and tell nothing new.
        ASSERT_TRUE(FMath::IsFinite(Character->GetActorLocation())) << "frame " << Frame;
        ASSERT_TRUE(FMath::IsFinite(Character->GetActorQuat())) << "frame " << Frame;
    }
}
