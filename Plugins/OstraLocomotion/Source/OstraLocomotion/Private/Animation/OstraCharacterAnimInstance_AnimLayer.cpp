#include "Animation/OstraCharacterAnimInstance_AnimLayer.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

// Every value the layer takes unchanged from the main instance; AimYaw and LocomotionCycleState are copied apart.
#define OSTRA_MIRRORED_LOCOMOTION_STATE(X)                                                                                                 \
    X(bHasFixedDirection) X(bLookAtEnabled) X(bCanTurnInPlace) X(bTargetInFOV) X(bIsMoving) X(bWantsToStop) X(bHasVelocity)            \
    X(bHasAcceleration) X(InputSize) X(InputValue) X(ForwardValue) X(RightValue) X(Speed) X(RootSpeed) X(RootYawSpeed) X(VerticalSpeed) \
    X(DisplacementSpeed) X(VelocityAngle) X(AccelerationAngle) X(AccelerationCounterAngle) X(StartTurnAngle) X(RequestedTurnAngle)     \
    X(FaceTargetAngle) X(RemainingTurnAngle) X(RemainingTurnAngleWeight) X(StartTransitionWeight) X(StopTransitionWeight)              \
    X(PivotTransitionWeight) X(SpeedUpTransitionWeight) X(SlowDownTransitionWeight) X(TransitionWeight) X(FallLandWeight)              \
    X(CrouchPoseWeight) X(RunWeight) X(CycleWeight) X(RequestedMoveAngle) X(TurnAngleOvershoot) X(InitialStartTurnAngle)               \
    X(StartTurnAngleDelta) X(TurnAngle) X(TurnInPlaceAngle) X(AimPitch) X(DesiredAimYaw) X(DesiredAimPitch) X(bIsCrouching)           \
    X(bWasCrouching) X(bIsOnGround) X(bIsFalling) X(bIsFlying) X(bIsPlayingRootMotion) X(bHasCustomGravity) X(bIsGroundWalkable)      \
    X(bIsGroundSlideable) X(bIsGroundLedge) X(bIsJumping) X(bWasJumping) X(bCrouchStateChange) X(TimeToJumpApex) X(TimeFromJumpApex)  \
    X(GroundDistance) X(LedgeDistance) X(ActorLedgeAngle) X(InputLedgeAngle) X(ActorImpactAngle) X(FaceToGravityAngle) X(StopDistance) \
    X(VelocitySyncMode) X(RotationSyncMode) X(bStrideWarpingEnabled) X(bCycleStateVelocitySyncEnabled) X(CyclePlayRate)               \
    X(RootSpeedScale) X(bUseHandIK) X(bUseRightHand) X(HandRightIKLocation) X(HandRightIKRotation) X(bUseLeftHand)                    \
    X(HandLeftIKLocation) X(HandLeftIKRotation) X(TimeToRandomIdle) X(bIsIdle) X(bWasIdle) X(bIsPlayingRandomIdle)                    \
    X(bWasPlayingRandomIdle)

QS_IMPLEMENT_CLASS(UOstraCharacterAnimInstance_AnimLayer, "OstraLocomotion", [](auto& C) {
    QS_PROPERTY(C, LinkedAnimLayerPriority);
    QS_PROPERTY(C, AimMaxSpeed);
    QS_PROPERTY(C, AimStopAngle);
    QS_PROPERTY(C, AimSpeedBlendInTime);
    QS_PROPERTY(C, AimSpeedBlendOutTime);
})

UOstraCharacterAnimInstance* UOstraCharacterAnimInstance_AnimLayer::GetMainAnimInstance() const
{
    const USkeletalMeshComponent* Mesh = GetOwningComponent();
    return Mesh ? Cast<UOstraCharacterAnimInstance>(Mesh->GetAnimInstance()) : nullptr;
}

void UOstraCharacterAnimInstance_AnimLayer::NativeThreadSafeUpdateAnimation(float DeltaSeconds)
{
    UAnimInstance::NativeThreadSafeUpdateAnimation(DeltaSeconds);
    const UOstraCharacterAnimInstance* Main = GetMainAnimInstance();
    if (!Main)
    {
        return;
    }
#define OSTRA_COPY_FROM_MAIN(Field) Field = Main->Field;
    OSTRA_MIRRORED_LOCOMOTION_STATE(OSTRA_COPY_FROM_MAIN)
#undef OSTRA_COPY_FROM_MAIN
    AimYaw = std::min(std::max(Main->AimYaw, Main->AimYawMin), Main->AimYawMax);
    LocomotionCycleState = Main->GetLocomotionCycleState();
}
