#pragma once
// Holds gameplay tags on the owner's ability system for the window: each tag's loose count +1 at the start, -1 at
// the end, so tags held from elsewhere stay.
#include "Animation/AnimNotifyState.h"
#include "Tags/GameplayTagContainer.h"

class UOstraNotifyState_ModifyTags : public UAnimNotifyState
{
    QS_CLASS(UOstraNotifyState_ModifyTags, UAnimNotifyState)
public:
    FGameplayTagContainer OwnedTags;

    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                     const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};
