#pragma once
// A player's enhanced-input settings: the mapping contexts whose player-mappable mappings the player may rebind, and
// the player's key profiles (EnhancedPlayerMappableKeyProfile.h), one of them current. The local player's enhanced
// input subsystem makes them for its player (GetUserSettings), of the class the "Input" configuration names:
//   [/Script/EnhancedInput.EnhancedInputDeveloperSettings] UserSettingsClass=/Script/Module.Class
// and a first profile, "Default", current.
//
// A change of a key (MapPlayerKey, UnMapPlayerKey, a profile reset or switch) changes the profile only: the player's
// mappings take it at the next input pass after ApplySettings (or the subsystem's RequestRebuildControlMappings),
// never inside the call. SaveSettings writes nothing of its own: it tells OnSettingsSaved, for the game's own save.
#include "Core/Delegate.h"
#include "Input/EnhancedPlayerMappableKeyProfile.h"
#include "Object/SubclassOf.h"

#include <vector>

class UInputMappingContext;
class ULocalPlayer;

struct FMapPlayerKeyArgs
{
    FName MappingName;
    EPlayerMappableKeySlot Slot = EPlayerMappableKeySlot::First;
    FKey NewKey;
    // The profile to change; empty: the current one.
    FString ProfileIdString;
    // The device the key is for; Invalid when unknown.
    FHardwareDeviceIdentifier HardwareDeviceId;
};

struct FPlayerMappableKeyProfileCreationArgs
{
    // A key profile class (null: the plain one).
    TSubclassOf<UEnhancedPlayerMappableKeyProfile> ProfileType;
    FString ProfileIdentifier;
    FPlatformUserId UserId;
    FText DisplayName;
    bool bSetAsCurrentProfile = true;
};

class UEnhancedInputUserSettings : public UObject
{
    QS_CLASS(UEnhancedInputUserSettings, UObject)
public:
    // From the subsystem: the settings of the player, with their first profile.
    void Initialize(ULocalPlayer* InLocalPlayer);
    ULocalPlayer* GetLocalPlayer() const { return LocalPlayer.Get(); }

    // --- contexts ---
    // Every profile gets the slots of the context's player-mappable mappings. False for none or one registered already.
    bool RegisterInputMappingContext(const UInputMappingContext* Context);
    bool UnregisterInputMappingContext(const UInputMappingContext* Context);
    bool IsMappingContextRegistered(const UInputMappingContext* Context) const;
    const std::vector<const UInputMappingContext*>& GetRegisteredInputMappingContexts() const { return RegisteredContexts; }

    // --- profiles ---
    UEnhancedPlayerMappableKeyProfile* GetCurrentKeyProfile() const;
    UEnhancedPlayerMappableKeyProfile* GetKeyProfileWithIdentifier(const FString& ProfileId) const;
    const std::vector<UEnhancedPlayerMappableKeyProfile*>& GetAllKeyProfiles() const { return Profiles; }
    // A profile of the class, with the slots of the registered contexts at their defaults; null (with a warning) for an
    // identifier that a profile has already or that is empty.
    UEnhancedPlayerMappableKeyProfile* CreateNewKeyProfile(const FPlayerMappableKeyProfileCreationArgs& Args);
    // False for an identifier no profile has.
    bool SetKeyProfile(const FString& ProfileId);
    bool ResetKeyProfileToDefault(const FString& ProfileId, FString& OutFailureReason);
    TMulticastDelegate<void(UEnhancedPlayerMappableKeyProfile* NewProfile)> OnKeyProfileChanged;

    // --- keys ---
    // False with the reason, changing nothing, for an unknown profile, mapping name or slot, or a key that is none.
    bool MapPlayerKey(const FMapPlayerKeyArgs& Args, FString& OutFailureReason);
    // The slot loses its key: the mapping it stands for is dropped at the next rebuild.
    bool UnMapPlayerKey(const FMapPlayerKeyArgs& Args, FString& OutFailureReason);
    // The current profile's keys that match the options.
    int32 QueryPlayerMappedKeys(const FPlayerMappableKeyQueryOptions& Options, std::vector<FKey>& OutKeys) const;
    // Raised after every change of a key or a profile.
    TMulticastDelegate<void()> OnSettingsChanged;

    // The player's mappings take the current profile at the next input pass.
    void ApplySettings();
    // Writes nothing: tells OnSettingsSaved (the game writes its own save) and clears the keys' dirty marks.
    void SaveSettings();
    TMulticastDelegate<void()> OnSettingsSaved;

private:
    UEnhancedPlayerMappableKeyProfile* FindProfileForChange(const FString& ProfileId, FString& OutFailureReason) const;
    FPlayerKeyMapping* FindSlotForChange(const FMapPlayerKeyArgs& Args, FString& OutFailureReason) const;

    TWeakObjectPtr<ULocalPlayer> LocalPlayer;
    std::vector<const UInputMappingContext*> RegisteredContexts;
    std::vector<UEnhancedPlayerMappableKeyProfile*> Profiles;
    UEnhancedPlayerMappableKeyProfile* CurrentProfile = nullptr;
};
