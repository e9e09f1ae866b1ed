#pragma once
// A key profile of a player: for every player-mappable mapping name (PlayerMappableKeySettings.h) of the contexts
// registered with the player's user settings (EnhancedInputUserSettings.h), one key per slot: the default key (the
// context's mapping that made the slot) and the key the player chose. The slots of a name are made in the order the
// registered contexts list its mappings: the first mapping is slot First, the next Second, up to Seventh.
//
// When the player input rebuilds its mappings, each player-mappable mapping of a registered context takes the keys
// GetPlayerMappedKeysForRebuildControlMappings answers for it (none drops the mapping: the player unmapped it);
// the base answers the current keys of the mapping's name that are of the same kind of device as the mapping's key.
//
// The query (QueryPlayerMappedKeys) answers the current keys of the slots that match every option given:
//   MappingName        the name (None: every name)
//   SlotToMatch        the slot (Unspecified: every slot)
//   KeyToMatch         with bMatchBasicKeyTypes, keys of its kind of device (gamepad, touch, keyboard and mouse);
//                      with bMatchKeyAxisType, keys of its axis type; with neither, the slots whose default key it is
//   RequiredDeviceType the slot's hardware (the device the key was mapped for) must be of that type, or unknown
//   RequiredDeviceFlags the slot's hardware must support these features, or be unknown
// each key once, in slot order. Invalid keys (unmapped slots) are never answered.
#include "Core/Text.h"
#include "Framework/InputCoreTypes.h"
#include "Framework/PlatformUserId.h"
#include "Input/InputDeviceTypes.h"
#include "Object/Object.h"

#include <map>
#include <vector>

class UInputAction;
struct FEnhancedActionKeyMapping;

QS_ENUM(EPlayerMappableKeySlot, uint8, First, Second, Third, Fourth, Fifth, Sixth, Seventh, Unspecified)

// One slot of one mapping name.
struct FPlayerKeyMapping
{
    FName MappingName;
    FText DisplayName;
    FText DisplayCategory;
    EPlayerMappableKeySlot Slot = EPlayerMappableKeySlot::First;
    FKey DefaultKey;
    FKey CurrentKey;
    // The device the current key was mapped for; Invalid when unknown.
    FHardwareDeviceIdentifier HardwareDeviceId;
    const UInputAction* AssociatedInputAction = nullptr;
    // Changed since the profile was last saved.
    bool bIsDirty = false;

    const FKey& GetCurrentKey() const { return CurrentKey; }
    const FKey& GetDefaultKey() const { return DefaultKey; }
    bool IsCustomized() const { return CurrentKey != DefaultKey; }
};

struct FPlayerMappableKeyQueryOptions
{
    FName MappingName;
    FKey KeyToMatch;
    EPlayerMappableKeySlot SlotToMatch = EPlayerMappableKeySlot::Unspecified;
    bool bMatchBasicKeyTypes = true;
    bool bMatchKeyAxisType = false;
    EHardwareDevicePrimaryType RequiredDeviceType = EHardwareDevicePrimaryType::Unspecified;
    // Bits of EHardwareDeviceSupportedFeatures; 0 requires none.
    int32 RequiredDeviceFlags = 0;
};

class UEnhancedPlayerMappableKeyProfile : public UObject
{
    QS_CLASS(UEnhancedPlayerMappableKeyProfile, UObject)
public:
    const FString& GetProfileIdString() const { return ProfileIdentifier; }
    const FText& GetProfileDisplayName() const { return DisplayName; }
    FPlatformUserId GetOwningUserId() const { return OwningUserId; }

    // The slots of every mapping name, by name.
    const std::map<FName, std::vector<FPlayerKeyMapping>>& GetPlayerMappingRows() const { return PlayerMappedKeys; }
    // The slot of a name; null when the name or the slot has none.
    const FPlayerKeyMapping* FindKeyMapping(FName MappingName, EPlayerMappableKeySlot Slot) const;
    FPlayerKeyMapping* FindKeyMapping(FName MappingName, EPlayerMappableKeySlot Slot);
    // Adds the current keys that match the options to OutKeys (see above); answers how many it added.
    int32 QueryPlayerMappedKeys(const FPlayerMappableKeyQueryOptions& Options, std::vector<FKey>& OutKeys) const;
    // The keys that stand for a player-mappable mapping of a registered context when the mappings are rebuilt.
    virtual int32 GetPlayerMappedKeysForRebuildControlMappings(const FEnhancedActionKeyMapping& Mapping, std::vector<FKey>& OutKeys) const;
    // Every slot takes its default key again.
    void ResetToDefault();

private:
    friend class UEnhancedInputUserSettings;
    // Makes the slot of a context's mapping (the next slot of its name); nothing for a mapping that is not player-mappable.
    void AddDefaultMapping(const FEnhancedActionKeyMapping& Mapping);

    FString ProfileIdentifier;
    FText DisplayName;
    FPlatformUserId OwningUserId;
    std::map<FName, std::vector<FPlayerKeyMapping>> PlayerMappedKeys;
};
