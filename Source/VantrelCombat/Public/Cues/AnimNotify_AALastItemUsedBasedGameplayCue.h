#pragma once
// Bursts the cue of the item the running focus ability consumed, by the ability's level
// ("AA Last Item Used Based Gameplay Cue (Burst)").
#include "Cues/AnimNotify_GameplayCueAAConditional.h"

class UItemBaseDataAsset;

struct FItemHandleToGameplayCue
{
    QS_STRUCT(FItemHandleToGameplayCue)
    UItemBaseDataAsset* ItemRef = nullptr;
    std::map<uint8, FGameplayCueTag> GameplayCueTagByAbilityLevel;
};

class UAnimNotify_AALastItemUsedBasedGameplayCue : public UAnimNotify_GameplayCueAAConditional
{
    QS_CLASS(UAnimNotify_AALastItemUsedBasedGameplayCue, UAnimNotify_GameplayCueAAConditional)
public:
    // With a current ability: the first entry whose item is the one the ability consumed at commit; its cue for the
    // ability's level, else its first cue. Without the focus abilities service: the first cue of the first entry
    // that has one. Otherwise none.
    FGameplayTag GetGameplayCueTag(USkeletalMeshComponent* MeshComp) const override;
    FString GetNotifyName() const override { return "AA Last Item Used Based Gameplay Cue (Burst)"; }

    std::vector<FItemHandleToGameplayCue> ItemHandleToGameplayCueMap;
};
