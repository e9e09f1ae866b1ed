#pragma once
// While it runs on an animation of a cinematic character that uses garment offsets, the character's garments
// shift as for IdleTypeOverride instead of its idles (the most recent such state of a character wins).
#include "Animation/AnimNotifyState.h"
#include "Tags/GameplayTagContainer.h"

class UAnimNotifyState_OverrideCinematicIdleType : public UAnimNotifyState
{
    QS_CLASS(UAnimNotifyState_OverrideCinematicIdleType, UAnimNotifyState)
public:
    FGameplayTag IdleTypeOverride;
    void NotifyBegin(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, float TotalDuration,
                     const FAnimNotifyEventReference& EventReference) override;
    void NotifyEnd(USkeletalMeshComponent* MeshComp, UAnimSequenceBase* Animation, const FAnimNotifyEventReference& EventReference) override;
};
