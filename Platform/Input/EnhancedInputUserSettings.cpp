/*
 * Keeps a player's key profiles and the mapping contexts whose keys the player may rebind. Each
 * registered context's mappings are handed to the profiles as defaults, and key changes then go to
 * one named slot of one profile. Changes are announced through delegates but reach the live input
 * only when ApplySettings asks the input subsystem for a rebuild. Slots stay marked dirty until
 * SaveSettings has told its listeners.
 */
#include "Input/EnhancedInputUserSettings.h"
#include "Core/StringUtils.h"
#include "Framework/LocalPlayer.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/InputLog.h"
#include "Input/InputMappingContext.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UEnhancedInputUserSettings, "EnhancedInput")

// --- the settings ---

void UEnhancedInputUserSettings::Initialize(ULocalPlayer* InLocalPlayer)
{
    LocalPlayer = InLocalPlayer;
    // Runs only while there are no profiles, so a repeated call updates the player without adding
    // a second default. The profile made here also becomes the current one, since none is set yet.
    if (Profiles.empty())
    {
        FPlayerMappableKeyProfileCreationArgs Args;
        Args.ProfileIdentifier = "Default";
        Args.DisplayName = FText::FromString("Default");
        Args.UserId = InLocalPlayer ? InLocalPlayer->GetPlatformUserId() : FPlatformUserId();
        CreateNewKeyProfile(Args);
    }
}

bool UEnhancedInputUserSettings::RegisterInputMappingContext(const UInputMappingContext* Context)
{
    // Refusing a context that is already registered keeps its mappings from being handed to the
    // profiles twice.
    if (!Context || IsMappingContextRegistered(Context))
    {
        return false;
    }
    // The context is remembered as well as applied: existing profiles get its mappings in the loop
    // below, and later ones get them in CreateNewKeyProfile. Registration and profile creation can
    // therefore happen in either order.
    RegisteredContexts.push_back(Context);
    for (UEnhancedPlayerMappableKeyProfile* Profile : Profiles)
    {
        for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
        {
            Profile->AddDefaultMapping(Mapping);
        }
    }
    return true;
}

bool UEnhancedInputUserSettings::UnregisterInputMappingContext(const UInputMappingContext* Context)
{
    // Only the list of contexts is changed here; the profiles themselves are not touched.
    return std::erase(RegisteredContexts, Context) > 0;
}

bool UEnhancedInputUserSettings::IsMappingContextRegistered(const UInputMappingContext* Context) const
{
    return Context && std::find(RegisteredContexts.begin(), RegisteredContexts.end(), Context) != RegisteredContexts.end();
}

UEnhancedPlayerMappableKeyProfile* UEnhancedInputUserSettings::GetCurrentKeyProfile() const { return CurrentProfile; }

UEnhancedPlayerMappableKeyProfile* UEnhancedInputUserSettings::GetKeyProfileWithIdentifier(const FString& ProfileId) const
{
    const auto Found = std::find_if(Profiles.begin(), Profiles.end(), [&](const auto* Profile) { return Profile->ProfileIdentifier == ProfileId; });
    return Found == Profiles.end() ? nullptr : *Found;
}

UEnhancedPlayerMappableKeyProfile* UEnhancedInputUserSettings::CreateNewKeyProfile(const FPlayerMappableKeyProfileCreationArgs& Args)
{
    // Identifiers must be unique and not empty: lookup returns the first match, and
    // FindProfileForChange reads an empty identifier as the current profile.
    if (Args.ProfileIdentifier.empty() || GetKeyProfileWithIdentifier(Args.ProfileIdentifier))
    {
        QS_LOG(LogEnhancedInput, Warning, "CreateNewKeyProfile: %s", Args.ProfileIdentifier.empty() ? "a key profile needs an identifier"
                                                                   : ("a key profile " + Args.ProfileIdentifier + " exists already").c_str());
        return nullptr;
    }
    UClass* Class = Args.ProfileType.Get() ? Args.ProfileType.Get() : UEnhancedPlayerMappableKeyProfile::StaticClass();
    auto* Profile = NewObject<UEnhancedPlayerMappableKeyProfile>(this, Class);
    Profile->ProfileIdentifier = Args.ProfileIdentifier;
    Profile->DisplayName = Args.DisplayName;
    Profile->OwningUserId = Args.UserId;
    // Catches up with the contexts registered before this profile existed.
    for (const UInputMappingContext* Context : RegisteredContexts)
    {
        for (const FEnhancedActionKeyMapping& Mapping : Context->GetMappings())
        {
            Profile->AddDefaultMapping(Mapping);
        }
    }
    // Must come before SetKeyProfile, which finds the profile by searching this list.
    Profiles.push_back(Profile);
    // The first profile becomes current even if the arguments do not ask for it, so there is a
    // current profile as soon as one exists.
    if (Args.bSetAsCurrentProfile || !CurrentProfile)
    {
        SetKeyProfile(Args.ProfileIdentifier);
    }
    return Profile;
}

bool UEnhancedInputUserSettings::SetKeyProfile(const FString& ProfileId)
{
    UEnhancedPlayerMappableKeyProfile* Profile = GetKeyProfileWithIdentifier(ProfileId);
    if (!Profile)
    {
        return false;
    }
    // Choosing the current profile again succeeds without an event. On a real change the pointer
    // is set first, so listeners that ask for the current profile get the new one.
    if (Profile != CurrentProfile)
    {
        CurrentProfile = Profile;
        OnKeyProfileChanged.Broadcast(Profile);
        OnSettingsChanged.Broadcast();
    }
    return true;
}

UEnhancedPlayerMappableKeyProfile* UEnhancedInputUserSettings::FindProfileForChange(const FString& ProfileId, FString& OutFailureReason) const
{
    // An empty identifier means the current profile, which lets callers change keys without
    // knowing its name. The failure reason is written only when no profile is found.
    UEnhancedPlayerMappableKeyProfile* Profile = ProfileId.empty() ? CurrentProfile : GetKeyProfileWithIdentifier(ProfileId);
    if (!Profile)
    {
        OutFailureReason = "no key profile " + ProfileId;
    }
    return Profile;
}

bool UEnhancedInputUserSettings::ResetKeyProfileToDefault(const FString& ProfileId, FString& OutFailureReason)
{
    UEnhancedPlayerMappableKeyProfile* Profile = FindProfileForChange(ProfileId, OutFailureReason);
    if (!Profile)
    {
        return false;
    }
    Profile->ResetToDefault();
    OnSettingsChanged.Broadcast();
    return true;
}

FPlayerKeyMapping* UEnhancedInputUserSettings::FindSlotForChange(const FMapPlayerKeyArgs& Args, FString& OutFailureReason) const
{
    UEnhancedPlayerMappableKeyProfile* Profile = FindProfileForChange(Args.ProfileIdString, OutFailureReason);
    if (!Profile)
    {
        return nullptr;
    }
    // Checked before the slot lookup so that an unknown mapping name and a missing slot of a known
    // mapping give different reasons.
    if (!Profile->PlayerMappedKeys.contains(Args.MappingName))
    {
        OutFailureReason = "no player-mappable key named " + Args.MappingName.ToString() + " in key profile " + Profile->ProfileIdentifier;
        return nullptr;
    }
    FPlayerKeyMapping* Slot = Profile->FindKeyMapping(Args.MappingName, Args.Slot);
    if (!Slot)
    {
        OutFailureReason = QS::Printf("%s has no slot %s", Args.MappingName.ToString().c_str(),
                                      StaticEnum<EPlayerMappableKeySlot>()->GetNameStringByValue(int64(Args.Slot)).c_str());
    }
    return Slot;
}

bool UEnhancedInputUserSettings::MapPlayerKey(const FMapPlayerKeyArgs& Args, FString& OutFailureReason)
{
    // An invalid key is refused before any lookup, so clearing a slot has to go through
    // UnMapPlayerKey.
    if (!Args.NewKey.IsValid())
    {
        OutFailureReason = "\"" + Args.NewKey.ToString() + "\" is no key (UnMapPlayerKey takes a key away)";
        return false;
    }
    FPlayerKeyMapping* Slot = FindSlotForChange(Args, OutFailureReason);
    if (!Slot)
    {
        return false;
    }
    // Compared before the key is overwritten, and or-ed so that an earlier unsaved change is not
    // forgotten. Mapping E over E leaves the flag as it was; going from E to F and back to E
    // leaves it set, because the comparison is with the last key and not with the saved one.
    Slot->bIsDirty |= Slot->CurrentKey != Args.NewKey;
    Slot->CurrentKey = Args.NewKey;
    Slot->HardwareDeviceId = Args.HardwareDeviceId;
    OnSettingsChanged.Broadcast();
    return true;
}

bool UEnhancedInputUserSettings::UnMapPlayerKey(const FMapPlayerKeyArgs& Args, FString& OutFailureReason)
{
    FPlayerKeyMapping* Slot = FindSlotForChange(Args, OutFailureReason);
    if (!Slot)
    {
        return false;
    }
    // Clearing a slot that is already empty does not mark it dirty, though listeners are still
    // told.
    Slot->bIsDirty |= Slot->CurrentKey.IsValid();
    Slot->CurrentKey = FKey();
    Slot->HardwareDeviceId = FHardwareDeviceIdentifier::Invalid;
    OnSettingsChanged.Broadcast();
    return true;
}

int32 UEnhancedInputUserSettings::QueryPlayerMappedKeys(const FPlayerMappableKeyQueryOptions& Options, std::vector<FKey>& OutKeys) const
{
    // Only the current profile is asked; without one the answer is 0 and OutKeys is left as it
    // came.
    return CurrentProfile ? CurrentProfile->QueryPlayerMappedKeys(Options, OutKeys) : 0;
}

void UEnhancedInputUserSettings::ApplySettings()
{
    ULocalPlayer* Player = LocalPlayer.Get();
    // Without a player or its input subsystem there is nothing to rebuild; the changed keys simply
    // stay in the profile.
    if (auto* Input = Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr)
    {
        Input->RequestRebuildControlMappings();
    }
}

void UEnhancedInputUserSettings::SaveSettings()
{
    // Broadcast before the flags are cleared, so listeners can still see which slots changed since
    // the last save. The loop then covers every profile, as keys can be changed in profiles other
    // than the current one.
    OnSettingsSaved.Broadcast();
    for (UEnhancedPlayerMappableKeyProfile* Profile : Profiles)
    {
        for (auto& [Name, Slots] : Profile->PlayerMappedKeys)
        {
            for (FPlayerKeyMapping& Slot : Slots)
            {
                Slot.bIsDirty = false;
            }
        }
    }
}
