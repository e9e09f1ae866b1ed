/*
 * Lets stretches of an animation act on the character that plays it: stopping a montage early,
 * lending gameplay tags, allowing rotation during root motion and starting a warp yaw blend. Each
 * handler calls its base version first, then finds its target from the mesh through one of two
 * small lookups, and does nothing when that lookup fails. The handlers write no members of their
 * own, so what a begin call starts is held by the movement or ability system component. Tags and
 * rotation are undone by a matching end call, which looks the component up afresh.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/OstraNotifyState_AllowEarlyBlendOut.h"
#include "Animation/OstraNotifyState_ModifyTags.h"
#include "Animation/OstraNotifyState_RotationDuringRootMotion.h"
#include "Animation/OstraNotifyState_TransitionEnd.h"
#include "Animation/OstraNotifyState_WarpingSlot.h"
#include "Animation/OstraRotationDuringRootMotionConfig.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Character.h"
#include "Object/AlphaBlendProperty.h"
#include "Object/ClassRegistration.h"
#include "OstraCharacterMovement.h"

QS_IMPLEMENT_CLASS(UOstraRotationDuringRootMotionConfig, "OstraLocomotion", [](auto& C) {
    QS_PROPERTY(C, YawRotationRate);
    QS_PROPERTY(C, BlendIn);
    QS_PROPERTY(C, BlendOut);
})
QS_IMPLEMENT_CLASS(UOstraNotifyState_AllowEarlyBlendOut, "OstraLocomotion", [](auto& C) {
    QS_PROPERTY(C, ThisMontage);
    QS_PROPERTY(C, BlendOutTime);
    QS_PROPERTY(C, bCheckMovementInput);
    QS_PROPERTY(C, bCheckMovementMode);
    QS_PROPERTY(C, RequiredMode);
})
QS_IMPLEMENT_CLASS(UOstraNotifyState_ModifyTags, "OstraLocomotion", [](auto& C) { QS_PROPERTY(C, OwnedTags); })
QS_IMPLEMENT_CLASS(UOstraNotifyState_RotationDuringRootMotion, "OstraLocomotion", [](auto& C) { QS_PROPERTY(C, Config); })
QS_IMPLEMENT_CLASS(UOstraNotifyState_WarpingSlot, "OstraLocomotion", [](auto& C) {
    QS_PROPERTY(C, bRotationWarping);
    QS_PROPERTY(C, WarpingBlendArgs);
})
QS_IMPLEMENT_CLASS(UOstraNotifyState_TransitionEnd, "OstraLocomotion")

namespace
{
// Null comes back when the mesh is null, its owner is not an ACharacter, or the character uses
// another movement class. Callers need only this one test.
UOstraCharacterMovement* LocomotionOf(const USkeletalMeshComponent* MeshComp)
{
    const auto* Character = MeshComp ? Cast<ACharacter>(MeshComp->GetOwner()) : nullptr;
    return Character ? Cast<UOstraCharacterMovement>(Character->GetCharacterMovement()) : nullptr;
}

UAbilitySystemComponent* AbilitySystemOf(const USkeletalMeshComponent* MeshComp)
{
    return MeshComp ? UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(MeshComp->GetOwner(), true) : nullptr;
}
} // namespace

// Checked on every tick of the window, so a montage can be cut short as soon as the player starts
// to move, not just at the window's start.
void UOstraNotifyState_AllowEarlyBlendOut::NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float FrameDeltaTime,
                                                      const FAnimNotifyEventReference& EventReference)
{
    UAnimNotifyState::NotifyTick(MeshComp, Animation, FrameDeltaTime, EventReference);
    UAnimInstance* AnimInstance = MeshComp ? MeshComp->GetAnimInstance() : nullptr;
    const UOstraCharacterMovement* Movement = LocomotionOf(MeshComp);
    if (!AnimInstance || !Movement)
    {
        return;
    }
    // Movement input is the base condition; the mode check below can only narrow it, never replace
    // it.
    bool bGo = bCheckMovementInput && Movement->HasMovementInput();
    if (bCheckMovementMode)
    {
        const EMovementMode Mode = Movement->MovementMode;
        // A required mode of MOVE_Walking also accepts the component's default land mode, so a
        // character whose normal ground mode is a different one still qualifies. Any other
        // required mode must match exactly.
        bGo = bGo && (Mode == RequiredMode || (RequiredMode == EMovementMode::MOVE_Walking && Mode == Movement->DefaultLandMovementMode));
    }
    if (bGo)
    {
        // BlendOutTime comes from the notify, so the early exit can be given its own blend length.
        AnimInstance->Montage_Stop(BlendOutTime, ThisMontage);
    }
}

void UOstraNotifyState_ModifyTags::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                               const FAnimNotifyEventReference& EventReference)
{
    UAnimNotifyState::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    if (UAbilitySystemComponent* AbilitySystem = AbilitySystemOf(MeshComp))
    {
        // The tags stay on the component after this call returns, so they last until NotifyEnd
        // removes them.
        AbilitySystem->AddLooseGameplayTags(OwnedTags);
    }
}

void UOstraNotifyState_ModifyTags::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                             const FAnimNotifyEventReference& EventReference)
{
    UAnimNotifyState::NotifyEnd(MeshComp, Animation, EventReference);
    if (UAbilitySystemComponent* AbilitySystem = AbilitySystemOf(MeshComp))
    {
        // Removal uses the same OwnedTags property as the begin call. Changing it while the window
        // is open would make the tags removed differ from those added.
        AbilitySystem->RemoveLooseGameplayTags(OwnedTags);
    }
}

void UOstraNotifyState_RotationDuringRootMotion::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                                             const FAnimNotifyEventReference& EventReference)
{
    UAnimNotifyState::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    // Without a Config neither the begin nor the end call touches the movement component, so the
    // two stay paired.
    if (UOstraCharacterMovement* Movement = Config ? LocomotionOf(MeshComp) : nullptr)
    {
        Movement->SetRotationDuringRootMotion(true, Config->BlendIn, Config->YawRotationRate);
    }
}

void UOstraNotifyState_RotationDuringRootMotion::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                                           const FAnimNotifyEventReference& EventReference)
{
    UAnimNotifyState::NotifyEnd(MeshComp, Animation, EventReference);
    if (UOstraCharacterMovement* Movement = Config ? LocomotionOf(MeshComp) : nullptr)
    {
        // Switching off uses BlendOut where the begin call used BlendIn, and passes a rate of 0
        // because no yaw rotation is wanted any more.
        Movement->SetRotationDuringRootMotion(false, Config->BlendOut, 0.0f);
    }
}

void UOstraNotifyState_WarpingSlot::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                                const FAnimNotifyEventReference& EventReference)
{
    UAnimNotifyState::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    // With bRotationWarping off, the lookup is skipped and the window has no effect on movement.
    UOstraCharacterMovement* Movement = bRotationWarping ? LocomotionOf(MeshComp) : nullptr;
    if (Movement)
    {
        FOstraWarpYawBlendSettings Settings;
        Settings.Blend = WarpingBlendArgs;
        // The whole window length is handed over at the start, so the movement component has the
        // duration without needing a call from here when the window closes.
        Settings.Duration = TotalDuration;
        Movement->StartWarpYawBlend(Settings);
    }
}
