#pragma once
// A preset of keys: one of the gamepad layouts or the keyboard layout, extending its parent's keys.
#include "OstraInputTypes.h"
#include "Content/DataAsset.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class UOstraInputPreset : public UDataAsset
{
    QS_CLASS(UOstraInputPreset, UDataAsset)
public:
    // Adds the effective mapping (the root's keys first, each child's over them) to Output, keeping the entries no
    // preset of the chain names. False, leaving Output untouched, when the parent chain loops.
    bool GetBuiltPresetMapping(std::map<FName, FOstraPresetMappingSettings>& Output) const;

    FGameplayTag Identifier;
    FText DisplayName;
    FText Description;
    EOstraInputPresetType Type = EOstraInputPresetType::Gamepad;
    UOstraInputPreset* Parent = nullptr;
    std::map<FName, FOstraPresetMappingSettings> PresetMapping;

private:
    bool HasParentCycle() const;
};
