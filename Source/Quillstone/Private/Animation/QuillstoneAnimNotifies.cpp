/*
 * Lets animations steer where a character looks and where its hands reach. The look-at state adds
 * its target at begin and takes the same one away at end, finding the character through one shared
 * lookup. The hand IK classes hold a flag and a target per hand and pass them to
 * QuillstoneApplyHandIKTargets, once for the one-shot notify, and at begin and on every tick for
 * the state.
 */
#include "Animation/QuillstoneAnimNotify_HandIKTarget.h"
#include "Animation/QuillstoneIKTarget.h"
#include "Animation/QuillstoneNotifyState_HandIKTarget.h"
#include "Animation/QuillstoneNotifyState_LookAtTarget.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/LookAt/QuillstoneLookAtCharacterInterface.h"
#include "Framework/Actor.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuillstoneNotifyState_LookAtTarget, "Quillstone", [](auto& C) { QS_PROPERTY(C, LookAtTarget); })
QS_IMPLEMENT_CLASS(UQuillstoneAnimNotify_HandIKTarget, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bUseLeftHandIKTarget);
    QS_PROPERTY(C, LeftHandIKTarget);
    QS_PROPERTY(C, bUseRightHandIKTarget);
    QS_PROPERTY(C, RightHandIKTarget);
})
QS_IMPLEMENT_CLASS(UQuillstoneNotifyState_HandIKTarget, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, bUseLeftHandIKTarget);
    QS_PROPERTY(C, LeftHandIKTarget);
    QS_PROPERTY(C, bUseRightHandIKTarget);
    QS_PROPERTY(C, RightHandIKTarget);
})

namespace
{
// Begin and end ask the same question, so they stay balanced.
IQuillstoneLookAtCharacterInterface* GetLookAtCharacter(USkeletalMeshComponent* MeshComp)
{
    // A missing mesh, or an owner without the interface, gives null, and both callers then leave
    // the look-at targets alone.
    return MeshComp ? Cast<IQuillstoneLookAtCharacterInterface>(MeshComp->GetOwner()) : nullptr;
}
} // namespace

void UQuillstoneNotifyState_LookAtTarget::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                                      const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    if (IQuillstoneLookAtCharacterInterface* Character = GetLookAtCharacter(MeshComp))
    {
        // NotifyEnd passes this same property to RemoveLookAtTarget, which is what pairs the two
        // calls; changing LookAtTarget while the state runs would break the pair.
        Character->AddLookAtTarget(LookAtTarget);
    }
}

void UQuillstoneNotifyState_LookAtTarget::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                                    const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyEnd(MeshComp, Animation, EventReference);
    if (IQuillstoneLookAtCharacterInterface* Character = GetLookAtCharacter(MeshComp))
    {
        Character->RemoveLookAtTarget(LookAtTarget);
    }
}

void UQuillstoneAnimNotify_HandIKTarget::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    Super::Notify(MeshComp, Animation, EventReference);
    // Each hand has its own flag, so a notify can set one hand and leave the other hand's target
    // as it was.
    QuillstoneApplyHandIKTargets(MeshComp, bUseLeftHandIKTarget, LeftHandIKTarget, bUseRightHandIKTarget, RightHandIKTarget);
}

void UQuillstoneNotifyState_HandIKTarget::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                                                      const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyBegin(MeshComp, Animation, TotalDuration, EventReference);
    // Applying at begin gives the hands a target without waiting for the first tick.
    QuillstoneApplyHandIKTargets(MeshComp, bUseLeftHandIKTarget, LeftHandIKTarget, bUseRightHandIKTarget, RightHandIKTarget);
}

void UQuillstoneNotifyState_HandIKTarget::NotifyTick(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float FrameDeltaTime,
                                                     const FAnimNotifyEventReference& EventReference)
{
    Super::NotifyTick(MeshComp, Animation, FrameDeltaTime, EventReference);
    // The transform is worked out from the owner's state at the time of the call, so it is applied
    // again each tick to follow a character or bone that moves during the state.
    QuillstoneApplyHandIKTargets(MeshComp, bUseLeftHandIKTarget, LeftHandIKTarget, bUseRightHandIKTarget, RightHandIKTarget);
}
