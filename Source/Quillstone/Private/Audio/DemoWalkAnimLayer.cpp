/*
 * Advances the walk cycle's time by hand while the pawn moves and fires the notifies passed in
 * each update; the footstep notify then posts its sound on the character's audio root component.
 */
#include "DemoWalkAnimLayer.h"
#include "Audio/DemoAnimNotify_Footstep.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAudioCharacterInterface.h"
#include "OVVoiceManager.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UDemoWalkAnimLayer, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, WalkCycle);
    QS_PROPERTY(C, MinWalkSpeed);
})
QS_IMPLEMENT_CLASS(UDemoAnimNotify_Footstep, "Quillstone")

void UDemoWalkAnimLayer::NativeUpdateAnimation(float DeltaSeconds)
{
    UVantrelCharacterAnimInstance_AnimLayer::NativeUpdateAnimation(DeltaSeconds);
    const auto* Character = Cast<ACharacter>(TryGetPawnOwner());
    const UCharacterMovementComponent* Movement = Character ? Character->GetCharacterMovement() : nullptr;
    const float Length = WalkCycle ? WalkCycle->GetPlayLength() : 0.0f;
    // The length test also guards the fmod below, which has no usable result for a length of 0.
    if (!Movement || !(Length > 0.0f) || Movement->Velocity.Size2D() < MinWalkSpeed)
    {
        CycleTime = 0.0f;
        return;
    }
    const float Previous = CycleTime;
    const float Advanced = Previous + DeltaSeconds * WalkCycle->RateScale;
    CycleTime = std::fmod(Advanced, Length);
    USkeletalMeshComponent* Mesh = GetOwningComponent();
    for (const FAnimNotifyEvent& Event : WalkCycle->Notifies)
    {
        const float Trigger = Event.GetTriggerTime();
        // Open at the previous time and closed at the new one, so a notify landing exactly on an
        // update does not fire again in the next. With a length of 1.0, going from 0.9 by 0.2
        // gives a cycle time of 0.1: triggers after 0.9 or up to 0.1 fire.
        const bool bCrossed = Advanced < Length ? (Previous < Trigger && Trigger <= CycleTime) : (Previous < Trigger || Trigger <= CycleTime);
        if (bCrossed && Event.Notify)
        {
            Event.Notify->Notify(Mesh, WalkCycle, FAnimNotifyEventReference{&Event, INDEX_NONE, CycleTime});
        }
    }
}

void UDemoAnimNotify_Footstep::OnAudioNotify(USkeletalMeshComponent* MeshComp, UAnimSequenceBase*, const FAnimNotifyEventReference&)
{
    // An owner that is not an audio character leaves Root null and the step silent.
    const auto* Character = Cast<IOstraAudioCharacterInterface>(MeshComp ? MeshComp->GetOwner() : nullptr);
    UOVAudioComponent* Root = Character ? Character->GetAudioCharacterRootComponent() : nullptr;
    const FAudioCharacterAnimTagEntry Entry = GetRelatedTaggedData(AnimationAudioTag, MeshComp);
    if (Root && Entry.Event)
    {
        PostAudioEventOnComponent(Root, Entry.Event);
    }
}
