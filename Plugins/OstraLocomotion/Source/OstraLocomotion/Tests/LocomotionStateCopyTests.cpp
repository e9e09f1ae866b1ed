// The locomotion state's records between a movement and the private movement that runs its asynchronous step:
// the preparation carries every record whole, the hand-back brings back only the records the step writes; and
// what a movement's wall block holds before any wall.
#include "OstraCharacterMovement.h"

#include <gtest/gtest.h>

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
}

struct FRecordSides
{
    float MaxWalkSpeed, MaxAcceleration, ProbeDistance, SlideYaw;
    bool bHasTarget;
    double TargetX;
    float InputAngle, InputSize, AimYaw, MaxSpeed, RootYawSpeed;
    double WallNormalY;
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
            Movement.WallContacts.WallHitsAverageNormal.Y};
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
    Component->CopyStateToSimulation(*Step);
    ExpectSides(*Step, SidesOf(*Component));
    EXPECT_TRUE(Step->GroundState.bProbeBlocksJump);
    EXPECT_EQ(Step->ProbeInput.TraversalValues[5], 9.0f);
}

TEST_F(LocomotionStateCopy, TheHandBackBringsBackWhatTheStepWritesAndKeepsWhatTheGameThreadRefreshed)
{
    const FRecordSides Own = SidesOf(*Component);
    const FRecordSides Stepped = SidesOf(*Step);
    // Written by the step: the ground state, the external target's flag, the step speeds and the wall contacts.
    FRecordSides Want = Own;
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
