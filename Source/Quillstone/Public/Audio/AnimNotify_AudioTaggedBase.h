#pragma once
// An audio notify whose sound is the entry of its tag in the character animation notify data: the player's entries,
// the NPC's sound family's, or the NPCs' defaults.
#include "Audio/AnimNotify_AudioBase.h"
#include "Audio/AudioCharacterAnimationNotifyDataAsset.h"

class UAnimNotify_AudioTaggedBase : public UAnimNotify_AudioBase
{
    QS_CLASS(UAnimNotify_AudioTaggedBase, UAnimNotify_AudioBase)
public:
    // The entry of the data asset this notify plays.
    FGameplayTag AnimationAudioTag;

    // The entry of the tag for the mesh's owner, from the audio cache's data asset; empty without cache, asset or entry.
    static FAudioCharacterAnimTagEntry GetRelatedTaggedData(const FGameplayTag& AnimNotifyTag, const USkeletalMeshComponent* MeshComp);
    // The lookup over a data asset: the player's entries for the player; otherwise the last sound family of the NPC's
    // audio tag (when set), then the NPC defaults. The first entry of the tag wins within a list.
    static FAudioCharacterAnimTagEntry FindTaggedEntry(const UAudioCharacterAnimationNotifyDataAsset* DataAsset, const FGameplayTag& AnimNotifyTag,
                                                       bool bPlayer, const FGameplayTag& NPCSoundTag);
    void OverrideAnimationAudioTag(const FGameplayTag& Tag) { AnimationAudioTag = Tag; }
    void SetIsVocalized(bool bVocalized) { IsVocalized = bVocalized; }
};
