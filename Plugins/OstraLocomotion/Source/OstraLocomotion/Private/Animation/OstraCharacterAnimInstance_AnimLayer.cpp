/*
 * Copies the main anim instance's locomotion state into a linked layer during the thread-safe
 * update, so the layer works from its own members.
 */
#include "Animation/OstraCharacterAnimInstance_AnimLayer.h"
#include "Animation/OstraCharacterAnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOstraCharacterAnimInstance_AnimLayer, "OstraLocomotion", [](auto& C) {
    QS_PROPERTY(C, LinkedAnimLayerPriority);
    QS_PROPERTY(C, AimMaxSpeed);
    QS_PROPERTY(C, AimStopAngle);
    QS_PROPERTY(C, AimSpeedBlendInTime);
    QS_PROPERTY(C, AimSpeedBlendOutTime);
})

UOstraCharacterAnimInstance* UOstraCharacterAnimInstance_AnimLayer::GetMainAnimInstance() const
{
    // The result is null without a mesh or when its anim instance is of another class; the update
    // then leaves the previously copied values in place.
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
    static_cast<FOstraLocomotionState&>(*this) = Main->GetLocomotionState();
    // With limits of -90 and 90, a yaw of 120 is stored as 90.
    AimYaw = std::min(std::max(Main->AimYaw, Main->AimYawMin), Main->AimYawMax);
    LocomotionCycleState = Main->GetLocomotionCycleState();
}
