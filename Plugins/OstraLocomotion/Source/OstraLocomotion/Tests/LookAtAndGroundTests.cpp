// The look-at and facing evaluation, the ground probe's decisions and the collision detectors.
#include "Object/ClassRegistration.h"
#include "OstraMovementTestScene.h"

namespace
{
// A detector that blocks every move at a fixed time, and counts its calls.
class UFixedDetector : public UObject, public IOstraCollisionDetectorInterface
{
    QS_CLASS(UFixedDetector, UObject)
public:
    // Time is the fraction of Delta at which the move is blocked. At 1 or more the detector
    // reports no hit and leaves OutHit as it was.
    bool TestMove(const FVector& Start, const FVector& End, const FQuat&, const FVector& Delta, UOstraCharacterMovement*, FHitResult& OutHit) override
    {
        // Counted before the early return, so a detector that lets the move pass still shows that
        // it was asked.
        ++Calls;
        if (Time >= 1.0)
            return false;
        // Starting from an empty result leaves the hit without a component, which is how the tests
        // tell a detector's hit from one on real geometry.
        OutHit = FHitResult();
        OutHit.Time = Time;
        OutHit.bBlockingHit = true;
        OutHit.TraceStart = Start;
        OutHit.TraceEnd = End;
        OutHit.Location = OutHit.ImpactPoint = Start + Delta * Time;
        // The normal points straight back along the move. A zero Delta would give a zero normal.
        OutHit.Normal = OutHit.ImpactNormal = -Delta.GetSafeNormal();
        return true;
    }
    // Blocks nothing until a test lowers it.
    double Time = 1.0;
    int32 Calls = 0;
};
} // namespace

QS_IMPLEMENT_CLASS(UFixedDetector, "OstraLocomotionTests", [](auto& C) { C.template Interface<IOstraCollisionDetectorInterface>(); })

class LookAtTest : public FLocomotionTest
{
protected:
    // The character must be spawned before it can be given a controller. The control rotation
    // starts at zero, so a test's first Look sets the first target.
    void SetUp() override
    {
        FLocomotionTest::SetUp();
        SpawnCharacter(FVector(0, 0, 92));
        Controller = GiveController(FRotator());
    }
    void Look(float Yaw, float Pitch = 0.0f)
    {
        // FRotator takes pitch before yaw, the reverse of Look's own parameters. Each call
        // evaluates the look once, so two calls in a row act as two frames and the second sees the
        // first one's result.
        Controller->SetControlRotation(FRotator(Pitch, Yaw, 0.0));
        Movement->UpdateLookAt(Tick);
    }
    // Pushes a profile and makes it current. The rotation mode is refreshed after the profile,
    // because it is read from the profile that has just become current. With the defaults, a yaw
    // of 60 is in view (limit 90 to either side) and past the turn-in-place offset of 45, while
    // 120 is out of view.
    UOstraCharacterMovementProfile* Profile(EOstraRotationMode Rotation, EOstraLookAtMode LookAt, float AimYawMax = 90.0f, float TurnOffset = 45.0f)
    {
        UOstraCharacterMovementProfile* Made = MakeProfile();
        Made->MovementConfig.RotationMode = Rotation;
        Made->MovementConfig.LookAtMode = LookAt;
        Made->MovementConfig.AimYawMax = AimYawMax;
        Made->MovementConfig.TurnInPlaceYawOffset = TurnOffset;
        Movement->PushMovementProfile(Made);
        Movement->UpdateCurrentMovementProfile();
        Movement->UpdateCurrentRotationMode();
        return Made;
    }
    AController* Controller = nullptr;
};

TEST_F(LookAtTest, WithoutAProfileTheTargetIsAlwaysInViewAndFaced)
{
    // With the 90 degree limit that Profile sets by default, a yaw of 170 would be out of view.
    // Here no profile is pushed, so no limit applies and the look takes the target's yaw and pitch
    // unchanged.
    Look(170.0f, -20.0f);
    EXPECT_TRUE(Movement->GetTargetInFOV());
    EXPECT_TRUE(Movement->GetIsFacingTarget());
    EXPECT_FLOAT_EQ(Movement->GetAimState().AimYaw, 170.0f);
    EXPECT_FLOAT_EQ(Movement->GetLookAtState().LookAtYaw, 170.0f);
    EXPECT_FLOAT_EQ(Movement->GetLookAtState().LookAtPitch, -20.0f);
}

// The modes' rules are tested on their own; here the stack, the profile's rotation mode, the input and the last
// frame's look reach them, and their answers reach the movement.
TEST_F(LookAtTest, TheModeStackTheProfileAndTheLastLookReachTheModesRules)
{
    struct FCase
    {
        const char* Name;
        EOstraRotationMode Rotation;
        EOstraLookAtMode Mode;
        float InputSize;
        float Yaw;
        float ExpectedLookYaw;
        float ExpectedTurn;
        bool bInFOV;
    };
    // Every case looks at 30 first and then at its own yaw. Clamped: 120 is beyond 90, so the look
    // stays at 30 and no turn is asked for. Face direction: the look and the turn both follow to
    // 120, though the target still counts as out of view. Keep facing: standing, 60 is in view and
    // past 45, so the character turns by 60; moving, 120 is out of view and the look goes back to
    // 0.
    const FCase Cases[] = {
        {"clamped: keeps the previous look (30)", EOstraRotationMode::FaceVelocity, EOstraLookAtMode::ClampToFOV, 0.0f, 120.0f, 30.0f, 0.0f, false},
        {"face direction keeps facing whatever the stack", EOstraRotationMode::FaceDirection, EOstraLookAtMode::OnlyInFOV, 0.0f, 120.0f, 120.0f, 120.0f, false},
        {"keep facing, standing: turns in place", EOstraRotationMode::FaceVelocity, EOstraLookAtMode::KeepFacing, 0.0f, 60.0f, 60.0f, 60.0f, true},
        {"keep facing, moving, out of view: looks ahead", EOstraRotationMode::FaceVelocity, EOstraLookAtMode::KeepFacing, 1.0f, 120.0f, 0.0f, 0.0f, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // A new character for each case, so that no profile, pushed look-at mode or earlier look
        // carries over from the case before.
        SpawnCharacter(FVector(0, 0, 92));
        Controller = GiveController(FRotator());
        // The profile's own look-at mode is None, so the mode under test can come only from the
        // stack.
        Profile(Case.Rotation, EOstraLookAtMode::None);
        Movement->PushLookAtMode(Case.Mode, 0);
        // Look runs nothing but UpdateLookAt, so the stack's current mode has to be refreshed here
        // by hand.
        Movement->UpdateCurrentLookAtMode();
        Movement->InputShaping.InputSize = Case.InputSize;
        // Leaves 30 behind as the previous look, which the clamped case must return to.
        Look(30.0f);
        Look(Case.Yaw);
        EXPECT_FLOAT_EQ(Movement->GetLookAtState().LookAtYaw, Case.ExpectedLookYaw);
        EXPECT_FLOAT_EQ(Movement->InputShaping.TurnInPlaceAngle, Case.ExpectedTurn);
        EXPECT_EQ(Movement->GetTargetInFOV(), Case.bInFOV);
    }
}

// The profile asks for no look-at mode, so the clamp to 30 comes from bHasTargets alone. The
// character is handed both the raw target (120) and the look already clamped (30), which shows
// that its adjustment runs after the clamp.
TEST_F(LookAtTest, TheCharacterClampsWhenItHasTargetsAndAdjustsTheLookLast)
{
    Profile(EOstraRotationMode::FaceVelocity, EOstraLookAtMode::None);
    Character->bHasTargets = true;
    Look(30.0f, 10.0f);
    Look(120.0f, 10.0f);
    EXPECT_FLOAT_EQ(Movement->GetLookAtState().LookAtYaw, 30.0f);
    EXPECT_DOUBLE_EQ(Character->LastTarget.Yaw, 120.0);
    EXPECT_DOUBLE_EQ(Character->LastDesired.Yaw, 30.0);
    EXPECT_DOUBLE_EQ(Character->LastDesired.Pitch, 10.0);

    Character->bOverrideLook = true;
    Character->OverrideLook = FRotator(-5.0, 44.0, 0.0);
    // The target is out of view again, yet the result is the override's 44 and -5 and not the
    // clamped look: the character has the last word.
    Look(120.0f);
    EXPECT_FLOAT_EQ(Movement->GetLookAtState().LookAtYaw, 44.0f);
    EXPECT_FLOAT_EQ(Movement->GetLookAtState().LookAtPitch, -5.0f);
}

class GroundProbeTest : public FLocomotionTest
{
protected:
    void SetUp() override
    {
        FLocomotionTest::SetUp();
        SpawnCharacter(FVector(0, 0, 92));
        Traversal = AddTraversal();
        Step();
    }
    // Hit and flat alone make a floor that can be jumped from, so a test that sets one more flag
    // sees the effect of that flag only.
    static FOstraGroundProbe Flat(float Distance)
    {
        FOstraGroundProbe Probe;
        Probe.bHit = true;
        Probe.bFlat = true;
        Probe.Distance = Distance;
        return Probe;
    }
    UTraversalDouble* Traversal = nullptr;
};

TEST(GroundProbeTests, TheFourTestsFollowTheProbesFlags)
{
    struct FCase
    {
        bool bHit, bFlat, bEdge, bSlope, bForce;
        bool bFloor, bIsSlope, bIsEdge, bJumpable;
    };
    // Without a hit the other flags count for nothing, not even the forced one. A hit that is
    // neither flat nor forced is no floor. On a flat hit, an edge or a slope prevents the jump.
    // Forcing makes a floor of ground that is not flat, and cancels both edge and slope, so it can
    // be jumped from.
    const FCase Cases[] = {
        {false, true, true, true, true, false, false, false, false}, {true, false, false, false, false, false, false, false, false},
        {true, true, false, false, false, true, false, false, true}, {true, true, true, false, false, true, false, true, false},
        {true, true, false, true, false, true, true, false, false},  {true, false, true, true, true, true, false, false, true},
    };
    for (const FCase& Case : Cases)
    {
        FOstraGroundProbe Probe;
        Probe.bHit = Case.bHit;
        Probe.bFlat = Case.bFlat;
        Probe.bEdge = Case.bEdge;
        Probe.bSlope = Case.bSlope;
        Probe.bForceWalkable = Case.bForce;
        SCOPED_TRACE(testing::Message() << Case.bHit << Case.bFlat << Case.bEdge << Case.bSlope << Case.bForce);
        EXPECT_EQ(Probe.HasGroundFloor(), Case.bFloor);
        EXPECT_EQ(Probe.IsGroundSlope(), Case.bIsSlope);
        EXPECT_EQ(Probe.IsGroundEdge(), Case.bIsEdge);
        EXPECT_EQ(Probe.IsGroundJumpable(), Case.bJumpable);
    }
}

TEST_F(GroundProbeTest, WithoutAProbeAFallingCharacterReportsTheTraceDistanceAndCanJump)
{
    EXPECT_TRUE(Movement->CanJump());
    Movement->SetMovementMode(EMovementMode::MOVE_Falling);
    World()->Tick(ELevelTick::LEVELTICK_All, Tick);
    Movement->CacheFrameMovementState();
    EXPECT_FLOAT_EQ(Movement->GetGroundInfo().GroundDistance, 100000.0f);
    EXPECT_FALSE(Movement->GetGroundInfo().bWalkable);
}

TEST_F(GroundProbeTest, AProbeDecidesJumpsAndTheGroundInfo)
{
    FOstraGroundProbe Probe = Flat(3.0f);
    Probe.bEdge = true;
    // The double's probe reaches the movement during a step, so it has to be set before Step for
    // the checks below to see it.
    Traversal->Probe = Probe;
    Step();
    EXPECT_TRUE(Movement->ProbeInput.bHasGroundProbe);
    EXPECT_FALSE(Movement->CanJump());
    EXPECT_FLOAT_EQ(Movement->GetGroundInfo().GroundDistance, 3.0f);
    EXPECT_TRUE(Movement->GetGroundInfo().bLedge);
    EXPECT_FALSE(Movement->GetGroundInfo().bWalkable);

    Traversal->Probe = Flat(3.0f);
    // A flat probe permits the jump by itself, so the refusal comes from the traversal's flag. The
    // flag is taken afresh on each step: once cleared, the next step allows jumping again.
    Traversal->bBlocksJump = true;
    Step();
    EXPECT_TRUE(Movement->GroundState.bProbeBlocksJump);
    EXPECT_FALSE(Movement->CanJump());
    Traversal->bBlocksJump = false;
    Step();
    EXPECT_TRUE(Movement->CanJump());
}

TEST_F(GroundProbeTest, TheCharacterFallsOnlyWhenTheProbedGroundIsOutOfReach)
{
    Movement->MaxStepHeight = 45.0f;
    // Written straight into the movement with no step in between, which would replace these values
    // with the traversal's. The limit lies between 1.9 and 1.95 above the step height: at 46.9 the
    // character stays, at 46.95 it falls. The same floor is passed as old and new, so a difference
    // between floors cannot decide it.
    Movement->ProbeInput.bHasGroundProbe = true;
    Movement->ProbeInput.GroundProbe = Flat(45.0f + 1.9f);
    EXPECT_FALSE(Movement->ShouldCatchAir(Movement->CurrentFloor, Movement->CurrentFloor));
    Movement->ProbeInput.GroundProbe = Flat(45.0f + 1.95f);
    EXPECT_TRUE(Movement->ShouldCatchAir(Movement->CurrentFloor, Movement->CurrentFloor));

    // On the real floor a walking step sees it through the probe: out of reach, it falls.
    Traversal->Probe = Flat(60.0f);
    // 60 is beyond the reach of about 46.9, so the character falls although the real floor is
    // still under it.
    Step();
    EXPECT_TRUE(Movement->IsFalling());
}

TEST_F(GroundProbeTest, AProbeOnAnEdgeRefusesLandingsUnlessTheTraversalAllowsThem)
{
    // A downward sweep from 100 to 80, stopped at 90 by level ground.
    FHitResult Hit;
    Hit.bBlockingHit = true;
    Hit.Location = FVector(0, 0, 90);
    Hit.ImpactPoint = FVector(0, 0, 0);
    Hit.Normal = Hit.ImpactNormal = FVector(0, 0, 1);
    Hit.TraceStart = FVector(0, 0, 100);
    Hit.TraceEnd = FVector(0, 0, 80);
    Movement->ProbeInput.bHasGroundProbe = true;
    Movement->ProbeInput.GroundProbe = Flat(2.0f);
    EXPECT_TRUE(Movement->IsValidLandingSpot(Hit.Location, Hit));
    Movement->ProbeInput.GroundProbe.bEdge = true;
    EXPECT_FALSE(Movement->IsValidLandingSpot(Hit.Location, Hit));
    Movement->GroundState.bProbeAllowsLedgeLanding = true;
    EXPECT_TRUE(Movement->IsValidLandingSpot(Hit.Location, Hit));
    // Too far from the probed ground, or moving up: no landing.
    Movement->ProbeInput.GroundProbe.Distance = 2.4f;
    // Landing on the edge is still allowed here, so only the distance can refuse it: 2.0 is
    // accepted and 2.4 is not.
    EXPECT_FALSE(Movement->IsValidLandingSpot(Hit.Location, Hit));
    // Back to the accepted distance, so that the swapped trace, now rising from 80 to 100, is the
    // only reason left to refuse.
    Movement->ProbeInput.GroundProbe.Distance = 2.0f;
    std::swap(Hit.TraceStart, Hit.TraceEnd);
    EXPECT_FALSE(Movement->IsValidLandingSpot(Hit.Location, Hit));
    EXPECT_FALSE(Movement->ShouldCheckForValidLandingSpot(Tick, FVector(), Hit));
}

TEST_F(GroundProbeTest, AnotherCharactersCapsuleIsNeverAWalkableFloor)
{
    AActor* Other = World()->SpawnActor(ALocoTestCharacter::StaticClass(), FTransform(FVector(500, 0, 92)));
    FHitResult Hit;
    Hit.bBlockingHit = true;
    // Level ground, so the slope cannot be what makes it unwalkable.
    Hit.Normal = Hit.ImpactNormal = FVector(0, 0, 1);
    Hit.Component = Cast<UPrimitiveComponent>(Other->GetRootComponent());
    Hit.Actor = Other;
    EXPECT_FALSE(Movement->IsWalkable(Hit));
    // The component is still the other character's capsule. Clearing only the actor makes the hit
    // walkable, so the decision rests on the hit's actor.
    Hit.Actor = nullptr;
    EXPECT_TRUE(Movement->IsWalkable(Hit));
}

class DetectorTest : public FLocomotionTest
{
protected:
    void SetUp() override
    {
        FLocomotionTest::SetUp();
        SpawnCharacter(FVector(0, 0, 92));
        // The step runs before any detector is added, so a detector's Calls counts only the moves
        // the test makes itself.
        Step();
    }
    // Without an owner the detector stays until it is removed; with one, it is dropped once that
    // owner is destroyed.
    UFixedDetector* Detector(float Time, UObject* Owner = nullptr)
    {
        auto* Made = NewObject<UFixedDetector>(World());
        Made->Time = Time;
        Movement->AddMovementModifier(Owner, Made);
        return Made;
    }
    FHitResult Move(const FVector& Delta)
    {
        FHitResult Hit;
        Movement->MoveUpdatedComponent(Delta, Character->GetActorQuat(), true, &Hit);
        return Hit;
    }
};

TEST_F(DetectorTest, TheEarliestBlockingDetectorShortensTheMove)
{
    Detector(0.5f);
    // The nearer detector is added second, so taking the first hit found would fail. A quarter of
    // the 40 unit move leaves the character 10 units on.
    Detector(0.25f);
    const FVector Start = Character->GetActorLocation();
    const FHitResult Hit = Move(FVector(40, 0, 0));
    EXPECT_FLOAT_EQ(Hit.Time, 0.25f);
    EXPECT_THAT(Character->GetActorLocation(), IsNearVector(Start + FVector(10, 0, 0), 1e-3));
}

TEST_F(DetectorTest, RealGeometryBeforeTheDetectorWins)
{
    AddBox(FVector(100, 0, 100), FVector(10, 100, 100));
    // The detector would stop the move at 90. The box is centred at 100 and the capsule has a
    // radius, so the capsule touches it earlier.
    Detector(0.9f);
    const FHitResult Hit = Move(FVector(100, 0, 0));
    EXPECT_TRUE(Hit.IsValidBlockingHit());
    EXPECT_LT(Hit.Time, 0.9f);
    EXPECT_NE(Hit.GetComponent(), nullptr);
}

TEST_F(DetectorTest, ADetectorWhoseOwnerIsGoneIsDroppedUncalledAndDuplicatesAreRefused)
{
    AActor* Owner = World()->SpawnActor<AActor>();
    UFixedDetector* Owned = Detector(0.5f, Owner);
    // A time of 1 never blocks, so this one stays in the list and only counts that it was asked.
    UFixedDetector* Free = Detector(1.0f);
    // Neither the repeated detector nor the null one is added, so the count stays at two.
    Movement->AddMovementModifier(nullptr, Free);
    Movement->AddMovementModifier(nullptr, nullptr);
    EXPECT_EQ(Movement->GetMovementModifiers().size(), 2u);
    Owner->Destroy();
    // This move must skip the detector whose owner is gone. By its end the list holds only the
    // free one, which was asked exactly once despite being added twice.
    Move(FVector(10, 0, 0));
    EXPECT_EQ(Owned->Calls, 0);
    EXPECT_EQ(Free->Calls, 1);
    ASSERT_EQ(Movement->GetMovementModifiers().size(), 1u);
    Movement->RemoveMovementModifier(Free);
    EXPECT_TRUE(Movement->GetMovementModifiers().empty());
}
