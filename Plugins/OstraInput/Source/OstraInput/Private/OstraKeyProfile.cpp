/*
 * Finds the player's keys for one mapping when control mappings are rebuilt, narrowing the profile
 * query to the hardware the owning user used last.
 */
#include "OstraKeyProfile.h"
#include "Framework/Engine.h"
#include "Input/InputDeviceSubsystem.h"
#include "Input/InputMappingContext.h"
#include "Object/ClassRegistration.h"

QS_DEFINE_NATIVE_TAG(TAG_OstraInput_Profile, "OstraInput.Profile", "The game's one key profile");
QS_IMPLEMENT_CLASS(UOstraKeyProfile, "OstraInput")

int32 UOstraKeyProfile::GetPlayerMappedKeysForRebuildControlMappings(const FEnhancedActionKeyMapping& Mapping, std::vector<FKey>& OutKeys) const
{
    // A mapping the player cannot rebind reports 0 and leaves OutKeys untouched.
    if (!Mapping.IsPlayerMappable())
    {
        return 0;
    }
    FPlayerMappableKeyQueryOptions Options;
    Options.MappingName = Mapping.GetMappingName();
    Options.KeyToMatch = Mapping.Key;
    Options.SlotToMatch = EPlayerMappableKeySlot::Unspecified;
    Options.bMatchBasicKeyTypes = false;
    Options.bMatchKeyAxisType = false;
    // Without an engine or device subsystem the device fields keep their defaults and the query
    // still runs.
    if (const UInputDeviceSubsystem* Devices = GEngine ? GEngine->GetEngineSubsystem<UInputDeviceSubsystem>() : nullptr)
    {
        // Read on every call, so the answer can change when the player switches device.
        const FHardwareDeviceIdentifier Device = Devices->GetMostRecentlyUsedHardwareDevice(GetOwningUserId());
        Options.RequiredDeviceType = Device.PrimaryDeviceType;
        Options.RequiredDeviceFlags = Device.SupportedFeaturesMask;
    }
    return QueryPlayerMappedKeys(Options, OutKeys);
}
