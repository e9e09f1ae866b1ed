/*
 * Registers the notify event struct and the notify classes for reflection, and turns the
 * play-montage notifies into broadcasts on the mesh's anim instance. Each handler looks up the
 * instance, packs its arguments into a payload and broadcasts it with the object's own NotifyName.
 * The single notify raises only the begin delegate; the window raises begin and end.
 */
#include "Animation/AnimNotifyState.h"
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_STRUCT(FAnimNotifyEvent, "Engine", [](auto& S) {
    QS_PROPERTY(S, TriggerTime);
    QS_PROPERTY(S, TriggerTimeOffset);
    QS_PROPERTY(S, Duration);
    QS_PROPERTY(S, EndTriggerTimeOffset);
    QS_PROPERTY(S, NotifyName);
    QS_PROPERTY(S, Notify);
    QS_PROPERTY(S, NotifyStateClass);
    QS_PROPERTY(S, NotifyTriggerChance);
    QS_PROPERTY(S, MontageTickType);
})
QS_IMPLEMENT_CLASS(UAnimNotify, "Engine")
QS_IMPLEMENT_CLASS(UAnimNotifyState, "Engine")
QS_IMPLEMENT_CLASS(UAnimNotify_PlayMontageNotify, "Engine", [](auto& C) { QS_PROPERTY(C, NotifyName); })
QS_IMPLEMENT_CLASS(UAnimNotify_PlayMontageNotifyWindow, "Engine", [](auto& C) { QS_PROPERTY(C, NotifyName); })

FString UAnimNotify::GetNotifyName() const { return GetClass()->GetName(); }
FString UAnimNotifyState::GetNotifyName() const { return GetClass()->GetName(); }

// The payload borrows the event pointer rather than copying the event, and drops the reference's
// CurrentAnimationTime.
FBranchingPointNotifyPayload MakePlayMontageNotifyPayload(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation,
                                                          const FAnimNotifyEventReference& EventReference)
{
    // Filled by position, so the order must match the field order of FBranchingPointNotifyPayload.
    return FBranchingPointNotifyPayload{MeshComp, Animation, EventReference.Event, EventReference.MontageInstanceID};
}

namespace
{
// Null for a null mesh as well as for one without an instance, so one test in each handler covers
// both.
UAnimInstance* AnimInstanceOf(USkeletalMeshComponent* MeshComp) { return MeshComp ? MeshComp->GetAnimInstance() : nullptr; }
} // namespace

void UAnimNotify_PlayMontageNotify::Notify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    if (UAnimInstance* Anim = AnimInstanceOf(MeshComp))
    {
        Anim->OnPlayMontageNotifyBegin.Broadcast(NotifyName, MakePlayMontageNotifyPayload(MeshComp, Animation, EventReference));
    }
}

// The total duration is left unnamed because the payload has no field for it.
void UAnimNotify_PlayMontageNotifyWindow::NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float,
                                                      const FAnimNotifyEventReference& EventReference)
{
    if (UAnimInstance* Anim = AnimInstanceOf(MeshComp))
    {
        Anim->OnPlayMontageNotifyBegin.Broadcast(NotifyName, MakePlayMontageNotifyPayload(MeshComp, Animation, EventReference));
    }
}

// Looks the instance up afresh instead of keeping it from NotifyBegin, since this object is shared
// by every mesh playing the asset.
void UAnimNotify_PlayMontageNotifyWindow::NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference)
{
    if (UAnimInstance* Anim = AnimInstanceOf(MeshComp))
    {
        Anim->OnPlayMontageNotifyEnd.Broadcast(NotifyName, MakePlayMontageNotifyPayload(MeshComp, Animation, EventReference));
    }
}
