#pragma once
// The game's key profile ("OstraInput.Profile"): a player-mappable mapping takes the keys of its own slot's default
// key, for the kind of device the player used last, never every key of the same device family.
#include "Input/EnhancedPlayerMappableKeyProfile.h"
#include "Tags/NativeGameplayTags.h"

QS_DECLARE_NATIVE_TAG(TAG_OstraInput_Profile);

class UOstraKeyProfile : public UEnhancedPlayerMappableKeyProfile
{
    QS_CLASS(UOstraKeyProfile, UEnhancedPlayerMappableKeyProfile)
public:
    int32 GetPlayerMappedKeysForRebuildControlMappings(const FEnhancedActionKeyMapping& Mapping, std::vector<FKey>& OutKeys) const override;
};
