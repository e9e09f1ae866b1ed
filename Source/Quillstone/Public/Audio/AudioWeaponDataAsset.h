#pragma once
// Which sound-engine switches a held weapon selects: reset switches, then by weapon type, per item for the player
// and per sound tag for NPCs; and the weapons' whooshes with their switches.
#include "Items/ItemTypes.h"
#include "Content/DataAsset.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UAkAudioEvent;
class UAkSwitchValue;
class UItemWeaponDataAsset;

struct FAudioWeaponTypeData
{
    QS_STRUCT(FAudioWeaponTypeData)
    EItemWeaponSubtype WeaponType = EItemWeaponSubtype::None;
    UAkSwitchValue* Switch = nullptr;
};

struct FAudioWeaponItemData
{
    QS_STRUCT(FAudioWeaponItemData)
    UItemWeaponDataAsset* Item = nullptr;
    UAkSwitchValue* Switch = nullptr;
};

struct FAudioWeaponTaggedTypeData
{
    QS_STRUCT(FAudioWeaponTaggedTypeData)
    FGameplayTag NPCSoundTag;
    std::vector<FAudioWeaponTypeData> TagEntries;
};

struct FAudioWeaponSoundTagSwitch
{
    QS_STRUCT(FAudioWeaponSoundTagSwitch)
    FGameplayTag WeaponSoundTag;
    TSoftObjectPtr<UAkSwitchValue> Switch;
};

struct FAudioNPCWhoosh
{
    QS_STRUCT(FAudioNPCWhoosh)
    FGameplayTag NPCSoundTag;
    TSoftObjectPtr<UAkAudioEvent> WhooshEvent;
};

class UAudioWeaponDataAsset : public UDataAsset
{
    QS_CLASS(UAudioWeaponDataAsset, UDataAsset)
public:
    std::vector<UAkSwitchValue*> Unequips;
    std::vector<FAudioWeaponTypeData> MainCharacterTypeData;
    std::vector<FAudioWeaponItemData> MainCharacterItemOverrideData;
    std::vector<FAudioWeaponTypeData> NPCDefaultData;
    std::vector<FAudioWeaponTaggedTypeData> NPCTypeTaggedData;
    std::vector<FAudioWeaponSoundTagSwitch> WhooshWeaponSwitches;
    std::vector<FAudioNPCWhoosh> NPCWhooshEvents;
    TSoftObjectPtr<UAkAudioEvent> NPCWhooshEvent;
    TSoftObjectPtr<UAkAudioEvent> MainCharacterWhooshEvent;
    TSoftObjectPtr<UAkSwitchValue> NPCWhooshResetSwitch;
    TSoftObjectPtr<UAkSwitchValue> MainCharacterWhooshResetSwitch;

    // Sets the switch of the first entry of that weapon type on the emitter; nothing when none matches.
    // The whoosh switch of the first entry for the weapon's sound tag; null without one.
    const TSoftObjectPtr<UAkSwitchValue>* FindWhooshSwitch(const FGameplayTag& WeaponSoundTag) const;
    static void SetFirstWeaponTypeSwitch(const std::vector<FAudioWeaponTypeData>& Entries, EItemWeaponSubtype WeaponType, class UOVAudioComponent* AudioComponent);
};
