#pragma once
// What every character's root audio starts with: the initialisation event of the main character and of each NPC
// sound family, the body-type switches, the water-depth parameter, the simple creatures' damage, impact and death
// events and the low-health events.
#include "Content/DataAsset.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

class UAkAudioEvent;
class UAkRtpc;
class UAkSwitchValue;

struct FAudioNPCInitializationData
{
    QS_STRUCT(FAudioNPCInitializationData)
    FGameplayTag NPCSoundTag;
    UAkAudioEvent* InitEvent = nullptr;
};

struct FAudioNPCBodyTypeData
{
    QS_STRUCT(FAudioNPCBodyTypeData)
    FGameplayTag NPCBodyType;
    UAkSwitchValue* BodyTypeSwitch = nullptr;
};

class UAudioCharacterBaseDataAsset : public UDataAsset
{
    QS_CLASS(UAudioCharacterBaseDataAsset, UDataAsset)
public:
    UAkAudioEvent* MainCharacterInitializationData = nullptr;
    std::vector<FAudioNPCInitializationData> NPCInitializationData;
    UAkSwitchValue* NPCBodyFallbackSwitch = nullptr;
    std::vector<FAudioNPCBodyTypeData> NPCBodyTypeData;
    TSoftObjectPtr<UAkRtpc> CharacterWaterDepthRtpc;
    // By the creature's sound tag.
    std::map<FGameplayTag, TSoftObjectPtr<UAkAudioEvent>> SimpleCharacterDamage;
    std::map<FGameplayTag, TSoftObjectPtr<UAkAudioEvent>> SimpleCharacterImpact;
    std::map<FGameplayTag, TSoftObjectPtr<UAkAudioEvent>> SimpleCharacterDeath;
    TSoftObjectPtr<UAkAudioEvent> SimpleCharacterGenericImpact;
    TSoftObjectPtr<UAkAudioEvent> SimpleCharacterGenericDeath;
    TSoftObjectPtr<UAkAudioEvent> SimpleCharacterGenericDamage;
    TSoftObjectPtr<UAkAudioEvent> LowHealthEntered;
    TSoftObjectPtr<UAkAudioEvent> LowHealthLeft;
    TSoftObjectPtr<UAkRtpc> CombatFocusRTPC;
};
