#pragma once
// While its window plays, the character looks at the target given here: added to the character's look-at list at
// the start and removed (the entry added from this notify) at the end.
#include "Animation/AnimNotifyState.h"
#include "Object/InstancedStruct.h"

class UQuillstoneNotifyState_LookAtTarget : public UAnimNotifyState
{
    QS_CLASS(UQuillstoneNotifyState_LookAtTarget, UAnimNotifyState)
public:
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                     const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;

    // A FQuillstoneLookAtTarget kind.
    FInstancedStruct LookAtTarget;
};
