#pragma once
// Which sound-engine switches a held weapon selects: reset switches, then by weapon type, per item for the player
// and per sound tag for NPCs.
#include "Items/ItemTypes.h"
#include "Content/DataAsset.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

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

class UAudioWeaponDataAsset : public UDataAsset
{
    QS_CLASS(UAudioWeaponDataAsset, UDataAsset)
public:
    std::vector<UAkSwitchValue*> Unequips;
    std::vector<FAudioWeaponTypeData> MainCharacterTypeData;
    std::vector<FAudioWeaponItemData> MainCharacterItemOverrideData;
    std::vector<FAudioWeaponTypeData> NPCDefaultData;
    std::vector<FAudioWeaponTaggedTypeData> NPCTypeTaggedData;

    // Sets the switch of the first entry of that weapon type on the emitter; nothing when none matches.
    static void SetFirstWeaponTypeSwitch(const std::vector<FAudioWeaponTypeData>& Entries, EItemWeaponSubtype WeaponType, class UOVAudioComponent* AudioComponent);
};
