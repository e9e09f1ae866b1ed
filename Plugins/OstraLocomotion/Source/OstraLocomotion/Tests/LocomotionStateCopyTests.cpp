// The locomotion state's records between a movement and the private movement that runs its asynchronous step:
// the preparation carries every record whole, the hand-back brings back only the records the step writes; what a
// movement's wall block holds before any wall; the slides' stop; and the operations other components tell it by.
#include "OstraCharacterMovement.h"

#include <gtest/gtest.h>

#include <array>

class URecordCopyMovement : public UOstraCharacterMovement
{
    QS_CLASS(URecordCopyMovement, UOstraCharacterMovement)
public:
    using UOstraCharacterMovement::AimState;
    using UOstraCharacterMovement::CopyStateFromSimulation;
    using UOstraCharacterMovement::CopyStateToSimulation;
    using UOstraCharacterMovement::LocomotionModes;
    using UOstraCharacterMovement::RootSpeeds;
    using UOstraCharacterMovement::WallContacts;
    using UOstraCharacterMovement::ExternalTarget;
    using UOstraCharacterMovement::ProbeInput;
    using UOstraCharacterMovement::GroundState;
    using UOstraCharacterMovement::LookAt;
    using UOstraCharacterMovement::CombatSpeedScales;
    // The character movement's own state records.
    using UOstraCharacterMovement::bNotifyApex;
    using UOstraCharacterMovement::OldBaseLocation;
    using UOstraCharacterMovement::RequestedVelocity;
    using UOstraCharacterMovement::RootMotionVelocity;
};
QS_IMPLEMENT_CLASS(URecordCopyMovement, "OstraLocomotionTests")

namespace
{
// Gives one field of every record (and the movement settings) a value that names its side: 1 the component, 2 the
// step's movement.
void MarkRecords(URecordCopyMovement& Movement, float Side)
{
    Movement.MaxWalkSpeed = 100.0f * Side;
    Movement.LocomotionModes.CurrentMaxAcceleration = 10.0f * Side;
    Movement.ProbeInput.GroundProbe.Distance = 20.0f * Side;
    Movement.GroundState.SlideYaw = 30.0f * Side;
    Movement.ExternalTarget.bHasExternalTargetLocation = Side == 1.0f;
    Movement.ExternalTarget.ExternalTargetLocation = FVector(40.0 * Side, 0, 0);
    Movement.VelocityInput.InputAngle = 50.0f * Side;
    Movement.InputShaping.InputSize = 0.25f * Side;
    Movement.AimState.AimYaw = 60.0f * Side;
    Movement.StepSpeeds.CurrentMaxSpeed = 70.0f * Side;
    Movement.RootSpeeds.RootYawSpeed = 80.0f * Side;
    Movement.WallContacts.WallHitsAverageNormal = FVector(0, Side, 0);
    Movement.SetAntiGravityMode(Side == 1.0f);
    Movement.LookAt.LookAtYaw = 90.0f * Side;
    Movement.CombatSpeedScales.CombatMovementSpeedScale = 0.1f * Side;
    Movement.CustomMovementMode = uint8(Side);
    Movement.bNotifyApex = Side == 1.0f;
    Movement.OldBaseLocation = FVector(Side, 0, 0);
    Movement.RequestedVelocity = FVector(0, Side, 0);
    Movement.RootMotionVelocity = FVector(0, 0, Side);
    Movement.RootMotionParams.BlendWeight = 0.2f * Side;
}

struct FRecordSides
{
    float MaxWalkSpeed, MaxAcceleration, ProbeDistance, SlideYaw;
    bool bHasTarget;
    double TargetX;
    float InputAngle, InputSize, AimYaw, MaxSpeed, RootYawSpeed;
    double WallNormalY;
    bool bAntiGravity;
    float LookAtYaw, CombatMovementScale;
    uint8 CustomMode;
    bool bNotifyApex;
    double BaseX, RequestedY, RootMotionZ;
    float RootMotionBlend;
};

FRecordSides SidesOf(const URecordCopyMovement& Movement)
{
    return {Movement.MaxWalkSpeed,
            Movement.LocomotionModes.CurrentMaxAcceleration,
            Movement.ProbeInput.GroundProbe.Distance,
            Movement.GroundState.SlideYaw,
            Movement.ExternalTarget.bHasExternalTargetLocation,
            Movement.ExternalTarget.ExternalTargetLocation.X,
            Movement.VelocityInput.InputAngle,
            Movement.InputShaping.InputSize,
            Movement.AimState.AimYaw,
            Movement.StepSpeeds.CurrentMaxSpeed,
            Movement.RootSpeeds.RootYawSpeed,
            Movement.WallContacts.WallHitsAverageNormal.Y,
            Movement.IsInAntiGravityMode(),
            Movement.GetLookAtState().LookAtYaw,
            Movement.GetCombatSpeedScales().CombatMovementSpeedScale,
            Movement.CustomMovementMode,
            Movement.bNotifyApex,
            Movement.OldBaseLocation.X,
            Movement.RequestedVelocity.Y,
            Movement.RootMotionVelocity.Z,
            Movement.RootMotionParams.BlendWeight};
}

void ExpectSides(const URecordCopyMovement& Movement, const FRecordSides& Want)
{
    const FRecordSides Got = SidesOf(Movement);
    EXPECT_EQ(Got.MaxWalkSpeed, Want.MaxWalkSpeed) << "movement settings";
    EXPECT_EQ(Got.MaxAcceleration, Want.MaxAcceleration) << "locomotion modes";
    EXPECT_EQ(Got.ProbeDistance, Want.ProbeDistance) << "ground probe input";
    EXPECT_EQ(Got.SlideYaw, Want.SlideYaw) << "ground state";
    EXPECT_EQ(Got.bHasTarget, Want.bHasTarget) << "external target flag";
    EXPECT_EQ(Got.TargetX, Want.TargetX) << "external target place";
    EXPECT_EQ(Got.InputAngle, Want.InputAngle) << "velocity input";
    EXPECT_EQ(Got.InputSize, Want.InputSize) << "input shaping";
    EXPECT_EQ(Got.AimYaw, Want.AimYaw) << "aim";
    EXPECT_EQ(Got.MaxSpeed, Want.MaxSpeed) << "step speeds";
    EXPECT_EQ(Got.RootYawSpeed, Want.RootYawSpeed) << "root speeds";
    EXPECT_EQ(Got.WallNormalY, Want.WallNormalY) << "wall contacts";
    EXPECT_EQ(Got.bAntiGravity, Want.bAntiGravity) << "character conditions";
    EXPECT_EQ(Got.LookAtYaw, Want.LookAtYaw) << "look-at";
    EXPECT_EQ(Got.CombatMovementScale, Want.CombatMovementScale) << "combat speed scales as written";
    EXPECT_EQ(Got.CustomMode, Want.CustomMode) << "mode and input";
    EXPECT_EQ(Got.bNotifyApex, Want.bNotifyApex) << "walk and fall state";
    EXPECT_EQ(Got.BaseX, Want.BaseX) << "movement base";
    EXPECT_EQ(Got.RequestedY, Want.RequestedY) << "requested move";
    EXPECT_EQ(Got.RootMotionZ, Want.RootMotionZ) << "root-motion velocity";
    EXPECT_EQ(Got.RootMotionBlend, Want.RootMotionBlend) << "animation root motion";
}

class LocomotionStateCopy : public ::testing::Test
{
protected:
    URecordCopyMovement* Component = NewObject<URecordCopyMovement>();
    URecordCopyMovement* Step = NewObject<URecordCopyMovement>();
    void SetUp() override
    {
        MarkRecords(*Component, 1.0f);
        MarkRecords(*Step, 2.0f);
    }
};
} // namespace

TEST_F(LocomotionStateCopy, ThePreparationCarriesEveryRecordWhole)
{
    Component->GroundState.bProbeBlocksJump = true;
    Component->ProbeInput.TraversalValues[5] = 9.0f;
    const FRecordSides StepOwn = SidesOf(*Step);
    Component->CopyStateToSimulation(*Step);
    // The look-at and the written combat scales stay on the game thread: the step moves by the scales the tick took.
    FRecordSides Want = SidesOf(*Component);
    Want.LookAtYaw = StepOwn.LookAtYaw;
    Want.CombatMovementScale = StepOwn.CombatMovementScale;
    ExpectSides(*Step, Want);
    EXPECT_TRUE(Step->GroundState.bProbeBlocksJump);
    EXPECT_EQ(Step->ProbeInput.TraversalValues[5], 9.0f);
}

TEST_F(LocomotionStateCopy, TheHandBackBringsBackWhatTheStepWritesAndKeepsWhatTheGameThreadRefreshed)
{
    const FRecordSides Own = SidesOf(*Component);
    const FRecordSides Stepped = SidesOf(*Step);
    // Written by the step: the ground state, the external target's flag, the step speeds, the wall contacts and
    // the character movement's walk and fall state.
    FRecordSides Want = Own;
    Want.bNotifyApex = Stepped.bNotifyApex;
    Want.SlideYaw = Stepped.SlideYaw;
    Want.bHasTarget = Stepped.bHasTarget;
    Want.MaxSpeed = Stepped.MaxSpeed;
    Want.WallNormalY = Stepped.WallNormalY;
    Component->CopyStateFromSimulation(*Step, false);
    ExpectSides(*Component, Want);

    // A path request's velocity update writes the velocity input too.
    Want.InputAngle = Stepped.InputAngle;
    Component->CopyStateFromSimulation(*Step, true);
    ExpectSides(*Component, Want);
}

// A movement that has met no wall is held back by none: full input and root motion, nothing blocked or sliding. A
// factor left at 0 here would stop every character before its first wall test.
TEST(LocomotionWallBlock, AMovementThatMetNoWallIsHeldBackByNone)
{
    const FOstraWallBlock& Block = NewObject<UOstraCharacterMovement>()->GetWallBlock();
    EXPECT_EQ(Block.InputWallFactor, 1.0f);
    EXPECT_EQ(Block.RootMotionWallFactor, 1.0f);
    EXPECT_EQ(Block.WallBlockAmount, 0.0f);
    EXPECT_EQ(Block.WallBlockReleaseTimer, 0.0f);
    EXPECT_FALSE(Block.bInputWallBlocked || Block.bInputWallSliding || Block.bRootMotionWallBlocked || Block.bRootMotionWallSliding);
}

// The player's traversal ends a slide through StopSlides: both slides' momentum and velocity go, and what the next
// step decides from the probe (the slide flags, the facing) stays for it.
TEST(LocomotionGroundState, StoppingTheSlidesClearsTheirMotionAndKeepsTheStepsDecisions)
{
    auto* Movement = NewObject<URecordCopyMovement>();
    FOstraGroundState& Ground = Movement->GroundState;
    Ground.SlopeSlideMomentum = FVector(1, 0, 0);
    Ground.SlopeSlideVelocity = FVector(2, 0, 0);
    Ground.EdgeSlideMomentum = FVector(0, 3, 0);
    Ground.EdgeSlideVelocity = FVector(0, 4, 0);
    Ground.bSlideOnSlope = Ground.bFaceSlideDirection = true;
    Ground.SlideYaw = 45.0f;
    Movement->StopSlides();
    const FOstraGroundState& After = Movement->GetGroundState();
    EXPECT_TRUE(After.SlopeSlideMomentum.IsZero() && After.SlopeSlideVelocity.IsZero());
    EXPECT_TRUE(After.EdgeSlideMomentum.IsZero() && After.EdgeSlideVelocity.IsZero());
    EXPECT_TRUE(After.bSlideOnSlope && After.bFaceSlideDirection);
    EXPECT_EQ(After.SlideYaw, 45.0f);
}

// What other components tell the movement, through their operations: a movement told nothing walks on foot, on
// the ground, at its full pace; each operation sets its own condition only, and a combat write raises the flag
// with both scales.
TEST(LocomotionOuterState, EachOperationSetsItsOwnConditionAndACombatWriteRaisesItsFlag)
{
    auto* Movement = NewObject<UOstraCharacterMovement>();
    const auto Conditions = [Movement] {
        return std::array<bool, 4>{Movement->IsLandingStateBlocked(), Movement->IsRidingHorse(), Movement->IsInAntiGravityMode(),
                                   Movement->NeedsNavigationRefresh()};
    };
    EXPECT_EQ(Conditions(), (std::array<bool, 4>{false, false, false, false}));
    const FOstraCombatSpeedScales& Scales = Movement->GetCombatSpeedScales();
    EXPECT_EQ(Scales.CombatMovementSpeedScale, 1.0f);
    EXPECT_EQ(Scales.CombatRotationSpeedScale, 1.0f);
    EXPECT_FALSE(Scales.bCombatSpeedScalesChanged);

    Movement->SetRidingHorse(true);
    EXPECT_EQ(Conditions(), (std::array<bool, 4>{false, true, false, false}));
    Movement->RequestNavigationRefresh();
    Movement->SetLandingStateBlocked(true);
    EXPECT_EQ(Conditions(), (std::array<bool, 4>{true, true, false, true}));
    Movement->MarkNavigationRefreshed();
    Movement->SetAntiGravityMode(true);
    Movement->SetRidingHorse(false);
    EXPECT_EQ(Conditions(), (std::array<bool, 4>{true, false, true, false}));

    Movement->SetCombatSpeedScales(0.5f, 2.0f);
    EXPECT_EQ(Scales.CombatMovementSpeedScale, 0.5f);
    EXPECT_EQ(Scales.CombatRotationSpeedScale, 2.0f);
    EXPECT_TRUE(Scales.bCombatSpeedScalesChanged);
}
