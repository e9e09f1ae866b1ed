// Input shaping, the facing rotation, the velocity update's profile rules, the ground probe's slides, the wall-hit
// response and the animation record.
#include "OstraMovementTestScene.h"

#include "Core/ConsoleManager.h"

#include <functional>
#include <limits>
#include <mutex>

namespace
{
// Builds a blocking hit whose impact point and impact normal equal its location and normal. With a
// zero normal both trace ends fall on the location, so a test of a penetrating hit has to set them
// itself.
FHitResult WallHit(const FVector& Location, const FVector& Normal, double Time = 0.5)
{
    FHitResult Hit;
    Hit.bBlockingHit = true;
    Hit.Time = Time;
    Hit.Location = Hit.ImpactPoint = Location;
    Hit.Normal = Hit.ImpactNormal = Normal;
    Hit.TraceStart = Location - Normal * 10.0;
    Hit.TraceEnd = Location;
    return Hit;
}
} // namespace

// Each test starts with one fresh character on the floor and a profile that is made but not
// pushed. A test changes the profile first and then pushes it; tests without a push run on the
// movement's behaviour without a profile.
class MovementSimulationTest : public FLocomotionTest
{
protected:
    void SetUp() override
    {
        FLocomotionTest::SetUp();
        Fresh();
    }
    // A new character and profile for each case of a table, away from the others.
    void Fresh()
    {
        // Characters of earlier cases remain in the world, so each new one stands 300 cm further
        // along X and cannot touch them.
        SpawnCharacter(FVector(300.0 * double(Spawned++), 0, 92));
        Profile = MakeProfile();
        // With both sync modes off the animation drives neither velocity nor rotation. Tests that
        // want it set the mode again before they push the profile.
        Profile->MovementConfig.VelocitySyncMode = EOstraVelocitySyncMode::None;
        Profile->MovementConfig.RotationSyncMode = EOstraRotationSyncMode::None;
        // A single key makes the curve constant, so the turn rate is 360 degrees per second
        // whatever angle is left.
        Profile->MovementConfig.RotationSpeedToTurnAngle.GetRichCurve()->AddKey(0.0f, 360.0f);
        // A straight line from 0 to 1, so the input value equals the input size and the
        // expectations need no conversion.
        Profile->MovementConfig.InputSizeToInputValue.GetRichCurve()->AddKey(0.0f, 0.0f);
        Profile->MovementConfig.InputSizeToInputValue.GetRichCurve()->AddKey(1.0f, 1.0f);
    }
    void StepWithInput(const FVector& Input, float DeltaTime = Tick)
    {
        // A zero vector adds nothing, so the step runs as if the stick were at rest.
        if (!Input.IsZero())
            Character->AddMovementInput(Input, 1.0f, true);
        Step(DeltaTime);
    }
    FOstraLocomotionAnimData ReadAnimData() const
    {
        // Returns a copy made under the lock, so the checks can read the record after the lock is
        // released.
        std::scoped_lock Lock(Movement->AnimDataLock);
        return Movement->AnimData;
    }
    UOstraCharacterMovementProfile* Profile = nullptr;
    int32 Spawned = 0;
};

TEST_F(MovementSimulationTest, InputShapingCases)
{
    struct FCase
    {
        const char* Name;
        // Called after Fresh, so the bodies have to go through the fixture's members; a pointer
        // taken while the table is built would name the character spawned before.
        std::function<void()> Run;
    };
    const FCase Cases[] = {
        {"a stick reversed in one frame gives one frame of no input at the old angle",
         [this] {
             StepWithInput(FVector(1, 0, 0));
             EXPECT_FLOAT_EQ(Movement->InputShaping.InputSize, 1.0f);
             StepWithInput(FVector(-1, 0, 0));
             // The flick guard reports size 0 for this frame and keeps the old angle of 0,
             // although the stick is fully pushed back.
             EXPECT_FLOAT_EQ(Movement->InputShaping.InputSize, 0.0f);
             EXPECT_FLOAT_EQ(Movement->VelocityInput.InputAngle, 0.0f);
             EXPECT_TRUE(Movement->Acceleration.IsZero());
             // The same stick is accepted now: the size before is 0, and a rise from 0 to 1 is too
             // large to pass for a flick.
             StepWithInput(FVector(-1, 0, 0));
             EXPECT_FLOAT_EQ(Movement->InputShaping.InputSize, 1.0f);
             EXPECT_FLOAT_EQ(Movement->VelocityInput.InputAngle, 180.0f);
         }},
        {"an override size of 0 is no input even with the stick pushed",
         [this] {
             int32 Changes = 0;
             Movement->OnMovementInputChanged.AddLambda([&Changes] { ++Changes; });
             Movement->SetOverrideInputSize(0.0f);
             StepWithInput(FVector(1, 0, 0));
             EXPECT_FALSE(Movement->HasMovementInput());
             EXPECT_TRUE(Movement->Acceleration.IsZero());
             // Input that the override holds at zero is no change, so the event stays silent; the
             // first real input below raises it once.
             EXPECT_EQ(Changes, 0);
             Movement->SetOverrideInputSize(0.5f);
             StepWithInput(FVector(1, 0, 0));
             EXPECT_FLOAT_EQ(Movement->InputShaping.InputSize, 0.5f);
             // The size of 0.5 passes through the profile's straight curve and comes out as 0.5.
             EXPECT_FLOAT_EQ(Movement->VelocityInput.InputValue, 0.5f);
             EXPECT_EQ(Changes, 1);
         }},
        {"a path request below the profile's minimum speed is raised to it",
         [this] {
             // Set before the push, so the profile arrives with its limits. The request of 50 is
             // below the minimum: its direction is kept and its speed becomes 150.
             Profile->MovementConfig.MinSpeed = 150.0f;
             Profile->MovementConfig.MaxSpeed = 400.0f;
             Movement->PushMovementProfile(Profile);
             for (int32 Frame = 0; Frame < 60; ++Frame)
             {
                 // Requested anew before each step, as a path follower would, with enough frames
                 // for the velocity to settle.
                 Movement->RequestDirectMove(FVector(50, 0, 0), false);
                 Step();
             }
             EXPECT_THAT(Movement->Velocity, IsNearVector(FVector(150, 0, 0), 1.0));
             EXPECT_THAT(Movement->VelocityInput.InputDirection, IsNearVector(FVector(1, 0, 0), 1e-6));
         }},
        {"anim-driven velocity is the root speed turned by the mesh, whatever the input",
         [this] {
             Profile->MovementConfig.VelocitySyncMode = EOstraVelocitySyncMode::AnimDriven;
             Profile->MovementConfig.RotationMode = EOstraRotationMode::FaceDirection;
             Movement->PushMovementProfile(Profile);
             Character->SetActorRotation(FRotator(0, 90, 0));
             // Full weight lets the root speed count alone. The input below points along -X, so
             // any share of it would show in the velocity.
             Anim->AddCurveValue(FName("RootSpeedX"), 200.0f);
             Anim->AddCurveValue(FName("RootSpeedWeight"), 1.0f);
             StepWithInput(FVector(-1, 0, 0));
             // The expected direction comes from the mesh's world rotation and not the actor's, so
             // a turn of the mesh relative to the actor is included.
             EXPECT_THAT(Movement->Velocity, IsNearVector(Character->GetMesh()->GetComponentQuat().RotateVector(FVector(200, 0, 0)), 1e-3));
         }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Each body changes the profile, the override or the animation curves, so none of that may
        // carry over to the next case.
        Fresh();
        Case.Run();
    }
}

TEST_F(MovementSimulationTest, AWallHeadOnBlocksInputAndTheBlockIsReleasedOnlyByItsTimer)
{
    Movement->bEnableWallHitResponse = true;
    // Different rates for building and releasing, so the amounts below tell which of the two was
    // at work.
    Movement->WallHitBlockingInterpolator = 2.0f;
    Movement->WallHitUnblockingInterpolator = 4.0f;
    const FVector Here = Character->GetActorLocation();
    // Puts the wall 1 cm ahead, facing the character. It is listed again before the second blocked
    // step, so that step also has a current hit to meet.
    const auto ListWall = [&] { Movement->HandleWallHit(WallHit(Here + FVector(1, 0, 0), FVector(-1, 0, 0))); };
    ListWall();
    ASSERT_EQ(Movement->GetWallHits().size(), 1u);

    // Head-on: the input is zeroed and the block rises at 2 per second.
    Character->AddMovementInput(FVector(1, 0, 0), 1.0f, true);
    Step(0.25f);
    EXPECT_TRUE(Movement->GetWallBlock().bInputWallBlocked);
    EXPECT_FLOAT_EQ(Movement->GetWallBlock().InputWallFactor, 0.0f);
    // 2 per second for 0.25 s gives 0.5; the second step of equal length brings it to 1.
    EXPECT_FLOAT_EQ(Movement->GetWallBlock().WallBlockAmount, 0.5f);
    EXPECT_TRUE(Movement->Acceleration.IsZero());
    ListWall();
    Character->AddMovementInput(FVector(1, 0, 0), 1.0f, true);
    Step(0.25f);
    EXPECT_FLOAT_EQ(Movement->GetWallBlock().WallBlockAmount, 1.0f);

    // Along the wall now: not blocked, yet the full block holds until the release timer has run to 1 at 4 per second.
    Character->AddMovementInput(FVector(0, 1, 0), 1.0f, true);
    Step(0.125f);
    EXPECT_FALSE(Movement->GetWallBlock().bInputWallBlocked);
    // The amount does not fade while the timer runs. After 0.125 s at 4 per second the timer is at
    // 0.5 and the block is still full.
    EXPECT_FLOAT_EQ(Movement->GetWallBlock().WallBlockAmount, 1.0f);
    EXPECT_FLOAT_EQ(Movement->GetWallBlock().WallBlockReleaseTimer, 0.5f);
    Character->AddMovementInput(FVector(0, 1, 0), 1.0f, true);
    Step(0.125f);
    // The second 0.125 s takes the timer to 1, which drops the block from 1 to 0 in one go and
    // resets the timer for the next wall.
    EXPECT_FLOAT_EQ(Movement->GetWallBlock().WallBlockAmount, 0.0f);
    EXPECT_FLOAT_EQ(Movement->GetWallBlock().WallBlockReleaseTimer, 0.0f);
}

TEST_F(MovementSimulationTest, AWallAtAnAngleSlowsInputBySlidingAlongIt)
{
    Movement->bEnableWallHitResponse = true;
    const FVector Here = Character->GetActorLocation();
    // The input meets this wall at 45 degrees, which counts as sliding along it and not as being
    // blocked.
    const FVector Normal = FVector(-1, -1, 0).GetSafeNormal();
    Movement->HandleWallHit(WallHit(Here + FVector(1, 0, 0), Normal));
    Character->AddMovementInput(FVector(1, 0, 0), 1.0f, true);
    Step();
    EXPECT_FALSE(Movement->GetWallBlock().bInputWallBlocked);
    EXPECT_TRUE(Movement->GetWallBlock().bInputWallSliding);
    // Tested against the hit and then the average normal (the same): sqrt(1 - 0.5) twice.
    EXPECT_NEAR(Movement->GetWallBlock().InputWallFactor, 0.5f, 1e-5);
}

TEST_F(MovementSimulationTest, WallHitListKeepsDistinctWallsAndDropsOnesOutOfReach)
{
    Movement->bEnableWallHitResponse = true;
    const FVector Here = Character->GetActorLocation();
    Movement->HandleWallHit(WallHit(Here + FVector(1, 0, 0), FVector(-1, 0, 0)));
    Movement->HandleWallHit(WallHit(Here + FVector(0, 1, 0), FVector(0, -1, 0)));
    ASSERT_EQ(Movement->GetWallHits().size(), 2u);
    // The sum of the two listed normals, (-1, -1, 0), brought back to length 1.
    const FVector Average = FVector(-1, -1, 0).GetSafeNormal();
    EXPECT_THAT(Movement->GetWallHitsAverageNormal(), IsNearVector(Average, 1e-9));

    // Near the first and similar to it: not listed, and the average stays the listed hits' own.
    Movement->HandleWallHit(WallHit(Here + FVector(1.5, 0, 0), FVector(-1, 0.1, 0).GetSafeNormal()));
    EXPECT_EQ(Movement->GetWallHits().size(), 2u);
    EXPECT_THAT(Movement->GetWallHitsAverageNormal(), IsNearVector(Average, 1e-9));

    // A hit that started inside the wall is listed with the trace reversed as its normal.
    FHitResult Inside = WallHit(Here + FVector(-1, 0, 0), FVector(0, 0, 0), 0.0);
    Inside.bStartPenetrating = true;
    Inside.TraceStart = Here;
    Inside.TraceEnd = Here + FVector(-10, 0, 0);
    Movement->HandleWallHit(Inside);
    ASSERT_EQ(Movement->GetWallHits().size(), 3u);
    // New hits go to the end of the list, so the third one has index 2.
    EXPECT_THAT(Movement->GetWallHits()[2].Normal, IsNearVector(FVector(1, 0, 0), 1e-9));

    // Walkable hits are floors, not walls.
    Movement->HandleWallHit(WallHit(Here - FVector(0, 0, 90), FVector(0, 0, 1)));
    EXPECT_EQ(Movement->GetWallHits().size(), 3u);

    // 100 cm away from all three walls; the refresh has to empty the list and must not leave an
    // average of hits that are gone.
    Character->SetActorLocation(Here + FVector(100, 0, 0));
    Movement->RefreshWallHits();
    EXPECT_TRUE(Movement->GetWallHits().empty());
    EXPECT_TRUE(Movement->GetWallHitsAverageNormal().IsZero());
}

TEST_F(MovementSimulationTest, FacingVelocityTurnsByTheProfilesRateTowardTheInput)
{
    Movement->PushMovementProfile(Profile);
    // 360 degrees per second: a quarter turn takes a quarter second, and never overshoots.
    for (int32 Frame = 0; Frame < 10; ++Frame)
        StepWithInput(FVector(0, 1, 0), 0.025f);
    // 360 degrees per second over 0.025 s is 9 degrees a frame, and ten frames make the 90. The
    // eleventh step shows that the turn stops there.
    EXPECT_NEAR(Character->GetActorRotation().Yaw, 90.0, 1e-3);
    StepWithInput(FVector(0, 1, 0), 0.025f);
    EXPECT_NEAR(Character->GetActorRotation().Yaw, 90.0, 1e-3);

    // Facing the slide direction wins over the input, and a warp blend over both.
    Movement->GroundState.bFaceSlideDirection = true;
    Movement->GroundState.SlideYaw = 200.0f;
    FRotator DeltaRotation;
    // ClampAxis brings the yaw into 0 to 360, since 200 may just as well come back as -160.
    EXPECT_NEAR(FRotator::ClampAxis(Movement->ComputeOrientToMovementRotation(FRotator(0, 90, 0), Tick, DeltaRotation).Yaw), 200.0, 1e-9);
    Movement->SetWarpTargetYaw(10.0f);
    Movement->StartWarpYawBlend({true, {0.2f, EAlphaBlendOption::Linear}});
    // Nothing has advanced the blend yet, so it still gives the present yaw of 90. That excludes
    // both the slide's 200 and the warp target's 10.
    EXPECT_NEAR(Movement->ComputeOrientToMovementRotation(FRotator(0, 90, 0), Tick, DeltaRotation).Yaw, 90.0, 1e-9);
}

TEST_F(MovementSimulationTest, EachTickTakesTheCombatScalesWrittenSinceTheLastAndOnlySensibleOnes)
{
    struct FCase
    {
        const char* Name;
        float Scale;
        bool bRaised;
        float Applied;
    };
    // An unusable scale falls back to 1 and one that is too large is cut to 10. The third case
    // follows a scale of 2 and expects 1, so an applied scale does not last beyond its tick.
    for (const FCase& Case : {FCase{"half", 0.5f, true, 0.5f}, FCase{"twice", 2.0f, true, 2.0f}, FCase{"not written since", 0.5f, false, 1.0f},
                              FCase{"zero, no rate known", 0.0f, true, 1.0f}, FCase{"negative", -2.0f, true, 1.0f},
                              FCase{"not a number", std::numeric_limits<float>::quiet_NaN(), true, 1.0f},
                              FCase{"infinite", std::numeric_limits<float>::infinity(), true, 1.0f}, FCase{"beyond reason", 1e30f, true, 10.0f}})
    {
        SCOPED_TRACE(Case.Name);
        // Written as a whole to control the changed flag as well; the third case needs a scale
        // with its flag down.
        Movement->CombatSpeedScales = {Case.Scale, Case.Scale, Case.bRaised};
        Step();
        EXPECT_EQ(Movement->GetAppliedCombatMovementSpeedScale(), Case.Applied);
        EXPECT_EQ(Movement->GetAppliedCombatRotationSpeedScale(), Case.Applied);
        // The tick lowers the flag, so a writer has to set the scales again for every tick it
        // wants them in.
        EXPECT_FALSE(Movement->GetCombatSpeedScales().bCombatSpeedScalesChanged) << "taken";
    }
}

TEST_F(MovementSimulationTest, AtHalfTheCombatScalesAWalkerTurnsAtHalfItsRateAndReachesHalfItsSpeedOnEveryStep)
{
    // The live step, and the record's (inline, a frame behind).
    for (const char* Selection : {"0", "1"})
    {
        SCOPED_TRACE(Selection);
        // Selected before Fresh spawns the character, so the whole walk runs on the step under
        // test.
        SetAsyncSelection(Selection);
        FConsoleManager::Get().FindVariable("ov.movement.asyncmode")->Set("1");
        Fresh();
        Movement->PushMovementProfile(Profile);
        const auto Walk = [this](int32 Frames) {
            for (int32 Frame = 0; Frame < Frames; ++Frame)
            {
                // Written every frame because each tick uses the scales up; a single write would
                // slow just one frame.
                Movement->SetCombatSpeedScales(0.5f, 0.5f);
                Character->AddMovementInput(FVector(0, 1, 0), 1.0f, true);
                World()->Tick(ELevelTick::LEVELTICK_All, 0.025f);
            }
        };
        // 360 degrees per second at full rate: the quarter turn takes half a second instead of a quarter.
        Walk(10);
        // At half rate a frame turns 4.5 degrees, so ten frames make 45. Full rate would already
        // stand at 90, so the limit of 50 separates the two and leaves some room.
        EXPECT_LT(Character->GetActorRotation().Yaw, 50.0);
        Walk(20);
        // Thirty frames could turn 135 degrees at half rate, so the turn is complete and has
        // stopped at the input's direction.
        EXPECT_NEAR(Character->GetActorRotation().Yaw, 90.0, 1e-3);
        Walk(30);
        // The last thirty frames give the speed time to settle. Half the profile's maximum must
        // show in the real velocity and in the reported maximum alike.
        EXPECT_NEAR(Movement->Velocity.Size2D(), 0.5 * Profile->MovementConfig.MaxSpeed, 1.0);
        EXPECT_NEAR(Movement->GetMaxSpeed(), 0.5f * Profile->MovementConfig.MaxSpeed, 1e-3f);
    }
}

TEST_F(MovementSimulationTest, SlopeSlideMomentumBuildsWithDragAndOutlivesTheSlope)
{
    // IntegrateSlide is static and keeps its memory in these two: the counter-velocity against a
    // climb and the momentum down the slope. Each call reads and updates them, so the order of the
    // calls below matters.
    FVector State, Momentum;
    const FVector Down(1, 0, 0);
    // Active: momentum grows by the acceleration and loses |M|^2 x drag x t.
    FVector Contribution = UOstraCharacterMovement::IntegrateSlide(FVector(), 0.5f, true, 100.0f, 40.0f, 0.01f, State, Momentum, Down);
    // The acceleration adds 100 * 0.5 = 50 first, and the drag is then taken from that new value:
    // 50 - 12.5 = 37.5.
    EXPECT_THAT(Momentum, IsNearVector(FVector(50 - 2500 * 0.01 * 0.5, 0, 0), 1e-4));
    EXPECT_THAT(Contribution, IsNearVector(Momentum, 1e-12));
    // Already moving downhill: the contribution is the momentum alone.
    Contribution = UOstraCharacterMovement::IntegrateSlide(FVector(30, 0, 0), 0.0f, true, 100.0f, 40.0f, 0.0f, State, Momentum, Down);
    // The step has no time, so the momentum stays at 37.5. The 30 that the character already moves
    // downhill is neither added nor taken off.
    EXPECT_THAT(Contribution, IsNearVector(Momentum, 1e-12));

    // The slope ends: the momentum decays by the deceleration and stops once it would point back.
    const FVector Before = Momentum;
    Contribution = UOstraCharacterMovement::IntegrateSlide(FVector(), 0.25f, false, 100.0f, 40.0f, 0.0f, State, Momentum, FVector());
    // 40 * 0.25 = 10 per step, from 37.5 to 27.5. With no slope left the direction passed in is
    // zero, so the decay has to follow the momentum itself.
    EXPECT_THAT(Momentum, IsNearVector(Before - FVector(10, 0, 0), 1e-9));
    EXPECT_THAT(Contribution, IsNearVector(Momentum, 1e-12));
    for (int32 Step = 0; Step < 10; ++Step)
        UOstraCharacterMovement::IntegrateSlide(FVector(), 0.25f, false, 100.0f, 40.0f, 0.0f, State, Momentum, FVector());
    // 27.5 falls to 17.5 and 7.5, and the next step would reach -2.5. It ends at exactly zero
    // instead, and the remaining steps leave it there.
    EXPECT_TRUE(Momentum.IsZero());

    // Climbing against the slope faster than its counter-velocity: that builds by the deceleration, and the
    // momentum is dropped.
    FVector Counter, Gone(5, 0, 0);
    Contribution = UOstraCharacterMovement::IntegrateSlide(FVector(-10, 0, 0), 0.5f, true, 100.0f, 40.0f, 0.0f, Counter, Gone, Down);
    // The climb of 10 is faster than the counter-velocity of 0, so that grows by 40 * 0.5 = 20.
    EXPECT_THAT(Counter, IsNearVector(FVector(20, 0, 0), 1e-9));
    EXPECT_TRUE(Gone.IsZero());
    EXPECT_THAT(Contribution, IsNearVector(Counter, 1e-12));
    // Once the counter-velocity covers the climb, only the part of the velocity that goes uphill is cancelled.
    Contribution = UOstraCharacterMovement::IntegrateSlide(FVector(-10, 0, 0), 0.1f, true, 100.0f, 40.0f, 0.0f, Counter, Gone, Down);
    // The counter-velocity of 20 now covers the climb of 10, so 10 cancels the uphill part. The
    // momentum starts again from zero with 100 * 0.1 = 10, and together they give 20.
    EXPECT_THAT(Contribution, IsNearVector(FVector(10 + 10, 0, 0), 1e-4));
}

TEST_F(MovementSimulationTest, GroundProbeCases)
{
    struct FCase
    {
        const char* Name;
        FOstraGroundProbe Probe;
        bool bTraversal;
        bool bFallsWhenNotWalkable;
        bool bCanWalkOffLedges;
        EMovementMode ExpectedMode;
        bool bExpectedSlideOnSlope;
        bool bExpectedSlideOffEdge;
    };
    // The step height of 45 plus a small margin. The first two cases stand exactly at this
    // distance and 0.1 beyond it, so a change to either number has to be made here too.
    const float Reach = 45.0f + 1.9f;
    const auto Probe = [](bool bFlat, bool bEdge, bool bSlope, float Distance) {
        FOstraGroundProbe P;
        P.bHit = true;
        P.bFlat = bFlat;
        P.bEdge = bEdge;
        P.bSlope = bSlope;
        P.Distance = Distance;
        // The slope pushes along +X and the edge along +Y, so the direction of a slide tells which
        // of the two caused it.
        P.SlopeSlideDirection = FVector(1, 0, -0.5);
        P.EdgeSlideDirection = FVector(0, 1, 0);
        return P;
    };
    // The second case keeps ledges closed to walking off and still expects a fall, since ground
    // out of reach is not a ledge to be held on. The third shows the opposite: a missing floor
    // within reach holds the character when the traversal does not ask for a fall.
    const FCase Cases[] = {
        {"flat ground at exactly the reach keeps walking", Probe(true, false, false, Reach), true, true, false, EMovementMode::MOVE_Walking, false, false},
        {"ground beyond the reach walks off even where ledges hold the character", Probe(true, false, false, Reach + 0.1f), true, false, false,
         EMovementMode::MOVE_Falling, false, false},
        {"no floor without the fall answer keeps walking and slides", Probe(false, false, false, 0.0f), true, false, true, EMovementMode::MOVE_Walking,
         true, false},
        {"a slope keeps walking and slides", Probe(false, false, true, 0.0f), true, false, true, EMovementMode::MOVE_Walking, true, false},
        {"an edge slides without a traversal component's answers", Probe(true, true, false, 0.0f), false, false, true, EMovementMode::MOVE_Walking, false,
         true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A fall or a slide from the case before would change the next one, so each gets its own
        // character.
        Fresh();
        Movement->PushMovementProfile(Profile);
        Movement->bCanWalkOffLedges = Case.bCanWalkOffLedges;
        UTraversalDouble* Traversal = nullptr;
        if (Case.bTraversal)
        {
            Traversal = AddTraversal();
            Traversal->Values[3] = 400.0f;
            Traversal->bFallsWhenNotWalkable = Case.bFallsWhenNotWalkable;
        }
        // Settle on the floor, then hand over the probe every frame.
        Step();
        // Set after the settling step, so the character is already walking on the real floor when
        // the probe starts to decide.
        if (Traversal)
            Traversal->Probe = Case.Probe;
        const auto StepWithProbe = [&] {
            if (!Traversal)
            {
                Movement->ProbeInput.GroundProbe = Case.Probe;
                // The probe is taken before the step; without a traversal component the test hands it over.
                Movement->TraversalComponent = nullptr;
            }
            Character->AddMovementInput(FVector(0, 1, 0), 1.0f, true);
            if (!Traversal)
            {
                Movement->ProbeInput.bHasGroundProbe = true;
                // Runs the walking physics alone, so the probe written above is the one it reads.
                Movement->PhysWalking(Tick, 0);
            }
            else
            {
                Step();
            }
        };
        StepWithProbe();
        EXPECT_EQ(Movement->MovementMode, Case.ExpectedMode);
        // The slide flags are checked for walking characters alone; the falling case ends at the
        // movement mode.
        if (Case.ExpectedMode == EMovementMode::MOVE_Walking)
        {
            EXPECT_EQ(Movement->GroundState.bSlideOnSlope, Case.bExpectedSlideOnSlope);
            EXPECT_EQ(Movement->GroundState.bSlideOffEdge, Case.bExpectedSlideOffEdge);
            EXPECT_FALSE(Movement->GroundState.bProbeAllowsLedgeLanding);
        }
        if (Case.bExpectedSlideOnSlope)
        {
            // The input gives no acceleration; the slope's momentum pushes down it.
            StepWithProbe();
            // The input keeps pointing along +Y, so speed in X can come from the slope alone, and
            // a Y of zero shows that the input was shut out.
            EXPECT_GT(Movement->GroundState.SlopeSlideMomentum.X, 0.0);
            EXPECT_GT(Movement->Velocity.X, 0.0);
            EXPECT_NEAR(Movement->Velocity.Y, 0.0, 1e-6);
        }
    }
}

TEST_F(MovementSimulationTest, AnimDataCarriesEveryFieldAndFlagBit)
{
    // The settings are chosen to differ from the values expected without a profile, so a field
    // that is not copied shows up as a wrong value.
    Profile->MovementConfig.bStrideWarpingEnabled = true;
    Profile->MovementConfig.bCycleStateVelocitySyncEnabled = false;
    Profile->MovementConfig.AimYawMax = 70.0f;
    Profile->MovementConfig.StrideInterpolationSpeed = 6.0f;
    Profile->MovementConfig.RootSpeedScale = 1.25f;
    Profile->MovementConfig.bUseGravityScale = true;
    Profile->MovementConfig.GravityScale = 2.0f;
    Profile->MovementConfig.LookAtMode = EOstraLookAtMode::OnlyInFOV;
    Movement->PushMovementProfile(Profile);
    FOstraLocomotionAnimTransitionRules Rules;
    Rules.bDisableStopTransitions = true;
    Rules.bEnableStopWithTurnTransitions = true;
    Movement->PushTransitionRules(Rules, 5);
    Movement->SetUseHandIK(true, FVector(1, 2, 3), FRotator(10, 20, 30), true);

    StepWithInput(FVector(1, 0, 0));
    // Set after the step, so its own work on the ground state cannot overwrite them before the
    // record is filled.
    Movement->GroundState.bFaceSlideDirection = true;
    Movement->GroundState.SlideYaw = 30.0f;
    Movement->StopDistance = 12.0f;
    Movement->bResetStopDistance = true;
    Movement->GroundInfo.bWalkable = true;
    // The fill writes the state and the refresh after it adds the moving and input bits; the
    // checks below need both.
    Movement->FillAnimData();
    Movement->RefreshMovementInput(Tick);

    const FOstraLocomotionAnimData Data = ReadAnimData();
    EXPECT_TRUE(Data.ComponentTransform.Equals(Character->GetRootComponent()->GetComponentTransform()));
    EXPECT_EQ(Data.Velocity, Movement->Velocity);
    EXPECT_EQ(Data.Acceleration, Movement->Acceleration);
    EXPECT_EQ(Data.InputDirection, FVector(1, 0, 0));
    EXPECT_FLOAT_EQ(Data.InputValue, 1.0f);
    EXPECT_FLOAT_EQ(Data.InputSize, 1.0f);
    EXPECT_FLOAT_EQ(Data.InputYaw, 0.0f);
    // The profile has one limit, 70, and the record carries it as a range to both sides.
    EXPECT_FLOAT_EQ(Data.LookAtYawMin, -70.0f);
    EXPECT_FLOAT_EQ(Data.LookAtYawMax, 70.0f);
    // The slide yaw of 30 seen from an actor that faces 0, so the angle equals the target yaw.
    EXPECT_FLOAT_EQ(Data.FaceTargetAngle, 30.0f);
    EXPECT_FLOAT_EQ(Data.TargetYaw, 30.0f);
    EXPECT_EQ(Data.MovementMode, uint8(EMovementMode::MOVE_Walking));
    EXPECT_EQ(Data.GravityDirection, FVector(0, 0, -1));
    EXPECT_FLOAT_EQ(Data.GravityZ, Movement->GetGravityZ());
    EXPECT_FLOAT_EQ(Data.GravityScale, 2.0f);
    EXPECT_EQ(Data.VelocitySyncMode, uint8(EOstraVelocitySyncMode::None));
    EXPECT_EQ(Data.RotationSyncMode, uint8(EOstraRotationSyncMode::None));
    EXPECT_EQ(Data.LookAtMode, EOstraLookAtMode::OnlyInFOV);
    // Comes from the profile's RootSpeedScale of 1.25.
    EXPECT_FLOAT_EQ(Data.CyclePlayRate, 1.25f);
    EXPECT_FLOAT_EQ(Data.StrideInterpolationSpeed, 6.0f);
    EXPECT_FLOAT_EQ(Data.StopDistance, 12.0f);
    // The distance is handed over once: the record receives 12, and the reset flag then puts the
    // source back to -1.
    EXPECT_FLOAT_EQ(Movement->StopDistance, -1.0f);
    // Stride warping (bit 0), no cycle-state sync (bit 1), stop transitions disabled (3), stop with turn (7).
    EXPECT_EQ(Data.ProfileFlags.GetBits(), 0b10001001);
    // On the ground (0), walkable (3); moving (6) and with input (7) from the input refresh.
    EXPECT_EQ(Data.StateFlags.GetBits(), 0b11001001);
    // Facing the slide direction (0), hand IK (3).
    EXPECT_EQ(Data.ModeFlags.GetBits(), 0b00001001);
    EXPECT_EQ(Data.HandFlags.GetBits(), 0b01);
    EXPECT_EQ(Data.HandRightIKLocation, FVector(1, 2, 3));
    EXPECT_EQ(Data.HandRightIKRotation, FRotator(10, 20, 30));
    EXPECT_FLOAT_EQ(Data.VelocityAngle, 0.0f);
    EXPECT_FLOAT_EQ(Data.RequestedMoveAngle, 0.0f);

    // The input refresh writes only its own bits; the fill keeps them.
    Movement->Velocity = FVector();
    Movement->Acceleration = FVector();
    // A path request counts as input too, so it has to go along with the velocity and the
    // acceleration before the input bit can clear.
    Movement->VelocityInput.bHasMoveRequest = false;
    Movement->RefreshMovementInput(Tick);
    // Moving (6) and input (7) are gone, while ground (0) and walkable (3), which the fill wrote,
    // are still there.
    EXPECT_EQ(ReadAnimData().StateFlags.GetBits(), 0b00001001);
    Movement->bIsMoving = true;
    {
        std::scoped_lock Lock(Movement->AnimDataLock);
        // Puts the two bits back by hand, so the fill below meets bits that it did not write. The
        // braces end the lock here, because ReadAnimData takes the same one.
        Movement->AnimData.StateFlags.Add({EOstraAnimStateFlag::Moving, EOstraAnimStateFlag::HasMovementInput});
    }
    Movement->FillAnimData();
    EXPECT_EQ(ReadAnimData().StateFlags.GetBits(), 0b11001001);
}

TEST_F(MovementSimulationTest, AnimDataWithoutAProfileGivesTheNeutralValues)
{
    // The fixture's profile exists but was never pushed, so the fill has to do without one: the
    // look range opens to the full circle and the scales become 1, so that multiplying by them
    // changes nothing.
    Movement->FillAnimData();
    const FOstraLocomotionAnimData Data = ReadAnimData();
    EXPECT_FLOAT_EQ(Data.LookAtYawMin, -180.0f);
    EXPECT_FLOAT_EQ(Data.LookAtYawMax, 180.0f);
    EXPECT_EQ(Data.LookAtMode, EOstraLookAtMode::None);
    EXPECT_FLOAT_EQ(Data.CyclePlayRate, 1.0f);
    EXPECT_FLOAT_EQ(Data.GravityScale, 1.0f);
    EXPECT_FLOAT_EQ(Data.StrideInterpolationSpeed, 0.0f);
    EXPECT_EQ(Data.VelocitySyncMode, 0);
    // Cycle-state sync is on without a profile.
    EXPECT_EQ(Data.ProfileFlags.GetBits(), 0b10);
}

TEST_F(MovementSimulationTest, AStepUpEndsOnASteepSurfaceOnlyTowardTheTraversalsTarget)
{
    const FVector Here = Character->GetActorLocation();
    // The normal leans toward -X and stands about 49 degrees from upright, so the surface climbs
    // toward +X, which is the direction a target has to lie in.
    FHitResult Steep = WallHit(Here + FVector(40, 0, -60), FVector(-0.75, 0, 0.66).GetSafeNormal());
    EXPECT_FALSE(Movement->IsStepSurfaceWalkable(Steep));

    Movement->ExternalTarget.bHasExternalTargetLocation = true;
    Movement->ExternalTarget.ExternalTargetLocation = Here + FVector(500, 100, 300);
    EXPECT_TRUE(Movement->IsStepSurfaceWalkable(Steep));
    // Off to the side of the climb, so the same surface is refused although a target is still set.
    Movement->ExternalTarget.ExternalTargetLocation = Here + FVector(0, 500, 0);
    EXPECT_FALSE(Movement->IsStepSurfaceWalkable(Steep));

    // A probe decides by itself: jumpable ground is steppable, a slope is not, whatever the surface.
    Movement->ProbeInput.bHasGroundProbe = true;
    Movement->ProbeInput.GroundProbe.bHit = true;
    Movement->ProbeInput.GroundProbe.bFlat = true;
    // The target still lies to the side, so this yes comes from the flat probe and not from the
    // target.
    EXPECT_TRUE(Movement->IsStepSurfaceWalkable(Steep));
    Movement->ProbeInput.GroundProbe.bSlope = true;
    // Here the surface is perfectly level and still refused. The probe has both bFlat and bSlope
    // set, and the slope wins.
    EXPECT_FALSE(Movement->IsStepSurfaceWalkable(WallHit(Here, FVector(0, 0, 1))));
}

TEST_F(MovementSimulationTest, GroundVelocityWithDescentAddsOnlyTheWayDownAlongGravity)
{
    // Standing on a block 20 high: walking off it, the floor walk follows the step down within the step height.
    AddBox(FVector(0, 0, 10), FVector(100, 100, 10));
    // Raised by the block's full height, 20, so the character starts on its top and not inside it.
    Character->SetActorLocation(Character->GetActorLocation() + FVector(0, 0, 20));
    UTraversalDouble* Traversal = AddTraversal();
    FOstraGroundProbe Flat;
    Flat.bHit = Flat.bFlat = true;
    // The probe reports flat ground throughout, so the walk is never turned into a fall at the
    // edge and the floor walk has to take the step down itself.
    Traversal->Probe = Flat;
    Step();
    double Lowest = 0.0;
    for (int32 Frame = 0; Frame < 90; ++Frame)
    {
        // The block reaches to 100 in Y, and 90 frames of walking carry the character over that
        // edge.
        StepWithInput(FVector(0, 1, 0));
        const FVector& Descent = Movement->GroundState.GroundVelocityWithDescent;
        EXPECT_NEAR(Descent.X, Movement->Velocity.X, 1e-9);
        EXPECT_NEAR(Descent.Y, Movement->Velocity.Y, 1e-9);
        EXPECT_LE(Descent.Z, 1e-9);
        // The way down may fall within very few frames, so the lowest value of the whole walk is
        // kept for the check at the end.
        Lowest = std::min(Lowest, Descent.Z);
    }
    // Shows that the character really left the block: its root stands near 110 on top and near 90
    // on the floor. Without this the loop could pass on level ground.
    EXPECT_LT(Character->GetActorLocation().Z, 100.0);
    EXPECT_LT(Lowest, -1.0);
}
