/*
 * Keeps a row of key slots for each mapping name and answers which keys now stand for a mapping.
 * AddDefaultMapping appends slots as context mappings arrive, and QueryPlayerMappedKeys walks the
 * rows, filtering by name, slot, key and hardware. The rebuild call is that same query, narrowed
 * to one mapping's name and key. All of them share PlayerMappedKeys, where a slot's position in
 * its row equals its enum value.
 */
#include "Input/EnhancedPlayerMappableKeyProfile.h"
#include "Input/CommonInputTypes.h"
#include "Input/InputLog.h"
#include "Input/InputMappingContext.h"
#include "Input/PlayerMappableKeySettings.h"
#include "Object/ClassRegistration.h"

#include <algorithm>
#include <utility>

QS_IMPLEMENT_CLASS(UEnhancedPlayerMappableKeyProfile, "EnhancedInput")

const FPlayerKeyMapping* UEnhancedPlayerMappableKeyProfile::FindKeyMapping(FName MappingName, EPlayerMappableKeySlot Slot) const
{
    const auto Row = PlayerMappedKeys.find(MappingName);
    if (Row == PlayerMappedKeys.end())
    {
        return nullptr;
    }
    const auto Found = std::find_if(Row->second.begin(), Row->second.end(), [&](const FPlayerKeyMapping& Each) { return Each.Slot == Slot; });
    // The pointer leads into the row's vector, so adding another slot to the same name can
    // reallocate the row and leave it dangling.
    return Found == Row->second.end() ? nullptr : &*Found;
}

FPlayerKeyMapping* UEnhancedPlayerMappableKeyProfile::FindKeyMapping(FName MappingName, EPlayerMappableKeySlot Slot)
{
    // as_const picks the const overload; without it this function would call itself forever.
    return const_cast<FPlayerKeyMapping*>(std::as_const(*this).FindKeyMapping(MappingName, Slot));
}

namespace
{
bool HardwareMatches(const FHardwareDeviceIdentifier& Hardware, const FPlayerMappableKeyQueryOptions& Options)
{
    // Unknown hardware passes whatever type or features are asked for, so slots fresh from
    // AddDefaultMapping are not filtered out.
    if (Hardware.PrimaryDeviceType == EHardwareDevicePrimaryType::Unspecified)
    {
        return true;
    }
    const bool bTypeMatches = Options.RequiredDeviceType == EHardwareDevicePrimaryType::Unspecified || Hardware.PrimaryDeviceType == Options.RequiredDeviceType;
    // Every required bit must be present: a mask of 3 meets a requirement of 2, but not one of 6,
    // since 3 & 6 is 2.
    return bTypeMatches && (Hardware.SupportedFeaturesMask & Options.RequiredDeviceFlags) == Options.RequiredDeviceFlags;
}

bool KeyMatches(const FPlayerKeyMapping& Slot, const FPlayerMappableKeyQueryOptions& Options)
{
    if (!Options.KeyToMatch.IsValid())
    {
        return true;
    }
    // With neither flag set the default key is compared, so a slot is still found by its original
    // key after the player has changed it.
    if (!Options.bMatchBasicKeyTypes && !Options.bMatchKeyAxisType)
    {
        return Slot.DefaultKey == Options.KeyToMatch;
    }
    if (Options.bMatchBasicKeyTypes && GetInputTypeOfKey(Slot.CurrentKey) != GetInputTypeOfKey(Options.KeyToMatch))
    {
        return false;
    }
    return !Options.bMatchKeyAxisType || Slot.CurrentKey.GetAxisType() == Options.KeyToMatch.GetAxisType();
}
} // namespace

int32 UEnhancedPlayerMappableKeyProfile::QueryPlayerMappedKeys(const FPlayerMappableKeyQueryOptions& Options, std::vector<FKey>& OutKeys) const
{
    int32 Added = 0;
    for (const auto& [Name, Slots] : PlayerMappedKeys)
    {
        if (!Options.MappingName.IsNone() && Name != Options.MappingName)
        {
            continue;
        }
        for (const FPlayerKeyMapping& Slot : Slots)
        {
            // The search of OutKeys also covers keys the caller put there earlier. If it holds W
            // and the slots hold W and Up, only Up is added and the answer is 1.
            if (!Slot.CurrentKey.IsValid() || (Options.SlotToMatch != EPlayerMappableKeySlot::Unspecified && Slot.Slot != Options.SlotToMatch) ||
                !KeyMatches(Slot, Options) || !HardwareMatches(Slot.HardwareDeviceId, Options) ||
                std::find(OutKeys.begin(), OutKeys.end(), Slot.CurrentKey) != OutKeys.end())
            {
                continue;
            }
            OutKeys.push_back(Slot.CurrentKey);
            ++Added;
        }
    }
    return Added;
}

int32 UEnhancedPlayerMappableKeyProfile::GetPlayerMappedKeysForRebuildControlMappings(const FEnhancedActionKeyMapping& Mapping, std::vector<FKey>& OutKeys) const
{
    FPlayerMappableKeyQueryOptions Options;
    Options.MappingName = Mapping.GetMappingName();
    Options.KeyToMatch = Mapping.Key;
    // A None name would make the query match every row, so a mapping without a name is answered
    // with 0 here.
    return Options.MappingName.IsNone() ? 0 : QueryPlayerMappedKeys(Options, OutKeys);
}

void UEnhancedPlayerMappableKeyProfile::ResetToDefault()
{
    for (auto& [Name, Slots] : PlayerMappedKeys)
    {
        for (FPlayerKeyMapping& Slot : Slots)
        {
            // Must run before the key is overwritten, as it compares the two. The |= keeps a slot
            // dirty that already was, even if its key is the default.
            Slot.bIsDirty |= Slot.CurrentKey != Slot.DefaultKey;
            Slot.CurrentKey = Slot.DefaultKey;
            Slot.HardwareDeviceId = FHardwareDeviceIdentifier::Invalid;
        }
    }
}

void UEnhancedPlayerMappableKeyProfile::AddDefaultMapping(const FEnhancedActionKeyMapping& Mapping)
{
    const UPlayerMappableKeySettings* Settings = Mapping.GetPlayerMappableKeySettings();
    if (!Settings || Settings->Name.IsNone() || !Mapping.Key.IsValid())
    {
        return;
    }
    std::vector<FPlayerKeyMapping>& Slots = PlayerMappedKeys[Settings->Name];
    // Unspecified is 7, the number of real slots, so an eighth mapping of a name is logged and
    // dropped.
    if (Slots.size() >= size_t(EPlayerMappableKeySlot::Unspecified))
    {
        QS_LOG(LogEnhancedInput, Warning, "Key profile %s: %s has a slot for each of seven mappings already; %s gets none", ProfileIdentifier.c_str(),
               Settings->Name.ToString().c_str(), Mapping.Key.ToString().c_str());
        return;
    }
    FPlayerKeyMapping& Slot = Slots.emplace_back();
    Slot.MappingName = Settings->Name;
    Slot.DisplayName = Settings->DisplayName;
    Slot.DisplayCategory = Settings->DisplayCategory;
    // The new slot is already counted in the size: for a third mapping the size is 3, giving 2,
    // which is Third.
    Slot.Slot = EPlayerMappableKeySlot(Slots.size() - 1);
    Slot.DefaultKey = Mapping.Key;
    Slot.CurrentKey = Mapping.Key;
    Slot.AssociatedInputAction = Mapping.Action;
}

