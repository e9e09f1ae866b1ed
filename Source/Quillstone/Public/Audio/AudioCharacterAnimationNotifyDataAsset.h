#pragma once
// The sounds animation notifies play by their tag: the main character's, the NPCs' defaults and each NPC sound
// family's, with the slow-motion events of the notifies.
#include "Content/DataAsset.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UAkAudioEvent;

struct FAudioCharacterAnimTagEntry
{
    QS_STRUCT(FAudioCharacterAnimTagEntry)
    FGameplayTag AnimNotifyTag;
    // The socket of the emitter that plays it.
    FName ParentSocket;
    UAkAudioEvent* Event = nullptr;
};

struct FAudioCharacterAnimTaggedData
{
    QS_STRUCT(FAudioCharacterAnimTaggedData)
    FGameplayTag NPCSoundTag;
    std::vector<FAudioCharacterAnimTagEntry> TagEntries;
};

class UAudioCharacterAnimationNotifyDataAsset : public UDataAsset
{
    QS_CLASS(UAudioCharacterAnimationNotifyDataAsset, UDataAsset)
public:
    // The main character's entries.
    std::vector<FAudioCharacterAnimTagEntry> BramData;
    std::vector<FAudioCharacterAnimTagEntry> NPCDefaultData;
    std::vector<FAudioCharacterAnimTaggedData> NPCData;
    TSoftObjectPtr<UAkAudioEvent> LastOpponentSlowMotionFromNotifyEnable;
    TSoftObjectPtr<UAkAudioEvent> SlowMotionFromNotifyEnable;
    TSoftObjectPtr<UAkAudioEvent> SlowMotionFromNotifyDisable;
};
