#pragma once
// Bursts the cue of the running focus ability ("AA Based Gameplay Cue (Burst)").
#include "Cues/AnimNotify_GameplayCueAAConditional.h"

class UAnimNotify_AABasedGameplayCue : public UAnimNotify_GameplayCueAAConditional
{
    QS_CLASS(UAnimNotify_AABasedGameplayCue, UAnimNotify_GameplayCueAAConditional)
public:
    FGameplayTag GetGameplayCueTag(USkeletalMeshComponent* MeshComp) const override;
    FString GetNotifyName() const override { return "AA Based Gameplay Cue (Burst)"; }

    // Cue per focus ability identification tag.
    FActiveAbilityToGameplayCueMap ActiveAbilityToGameplayCueMap;
};
