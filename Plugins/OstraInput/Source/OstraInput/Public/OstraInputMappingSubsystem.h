#pragma once
// The player's bindings: a keyboard and a gamepad key per mapping of the input table. Gamepad keys come from the
// active gamepad preset, which follows Controls_Controller_LayoutPreset; keyboard keys from the keyboard preset and the
// player's remaps, held pending (resolved against conflicts within a group) until applied and saved in "OstraInput".
// Applying writes every key into the key profile "OstraInput.Profile". Failures answer false; nothing is logged.
#include "OstraInputTypes.h"
#include "OstraSettingEntry.h"
#include "OstraSettingsTypes.h"
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

class UEnhancedInputLocalPlayerSubsystem;
class UInputMappingContext;
class UOstraGameUserSettings;
class UOstraInputMappingSave;
class UOstraInputPreset;

class UOstraInputMappingSubsystem : public ULocalPlayerSubsystem
{
    QS_CLASS(UOstraInputMappingSubsystem, ULocalPlayerSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void Deinitialize() override;

    // The subsystem of the first local player of the context's game instance.
    static UOstraInputMappingSubsystem* GetInputMappingSubsystemForContext(const UObject* WorldContextObject);

    bool ApplyPendingKeyboardMappings();
    UOstraInputPreset* GetActiveGamepadPreset() const { return ActiveGamepadInputPreset; }
    // The pending pair when asked and there is one, else the applied pair, else two empty keys.
    FMappedOstraInput GetInputForMapping(FName InMappingName, bool bIncludePending) const;
    // The row; an empty row for a name the table does not have.
    FOstraInputRow GetMappingInfo(FName InMappingName) const;

    // Sets the pending keyboard key (the key leaves the other mappings of the conflict group); false for a name the
    // table does not have.
    bool RemapActionKey(FName MappingName, const FKey& Key, bool bNotify);
    void ResolveKeyboardConflicts(FName MappingName);
    bool HasPendingMapping(FName MappingName) const { return PendingMappings.contains(MappingName); }
    // Drops the mapping's pending key; false when it had none.
    bool RemovePendingMapping(FName MappingName) { return PendingMappings.erase(MappingName) > 0; }
    void ResetMappingToDefault(FName MappingName);
    bool IsMappingAtDefault(FName MappingName) const;
    // Index held to the loaded presets.
    bool SetActiveGamepadPresetByIndex(int32 Index);
    bool ActivatePreset(UOstraInputPreset* Preset);
    UOstraInputPreset* GetPresetByIdentifier(const FGameplayTag& Identifier) const;
    void ForEachMappedInput(const std::function<void(FName, const FOstraInputRow&)>& Visitor) const;
    // The loaded gamepad presets as (position in the settings' list, display name).
    std::vector<std::pair<int32, FText>> GetGamepadPresetChoices() const;

    UOstraInputMappingSave* GetPlayerMappingSave() const { return PlayerMappingSave; }
    const UOstraInputPreset* GetDefaultKeyboardPreset() const { return DefaultKeyboardPreset; }
    // Keyboard remaps carried by the save (keys that differ from the keyboard preset).
    int32 GetSavedRemapCount() const;

    TMulticastDelegate<void()> OnInputPresetChanged;
    TMulticastDelegate<void()> OnMappingsUpdatedNative;
    TMulticastDelegate<void()> BPOnMappingsUpdated;
    TMulticastDelegate<void()> BPOnPendingKeysUpdated;

private:
    void HandleSettingChanged(EOstraSetting Setting, float Value, EOstraSettingChangeMode Mode);
    void GetOrCreateKeyProfile();
    bool ApplyPresetMapping(const std::map<FName, FOstraPresetMappingSettings>& Mapping, EOstraInputPresetType Type);
    bool ApplyMappingsToKeyProfile();
    void LoadMappingSave();
    FKey GetEffectiveKeyboardKey(FName MappingName) const;
    FKey GetDefaultKeyboardKey(FName MappingName) const;

    UOstraInputMappingSave* PlayerMappingSave = nullptr;
    UEnhancedInputLocalPlayerSubsystem* InputSystem = nullptr;
    std::vector<FGameplayTag> PresetOrder;
    std::vector<UInputMappingContext*> RebindableContexts;
    std::map<FGameplayTag, UOstraInputPreset*> LoadedInputPresets;
    UOstraInputPreset* DefaultKeyboardPreset = nullptr;
    UOstraInputPreset* ActiveGamepadInputPreset = nullptr;

    // Table order is kept for the visitors; the map finds a row by name.
    std::vector<FName> MappedInputOrder;
    std::map<FName, FOstraInputRow> MappedInputRows;
    std::map<EOstraInputConflictGroup, std::set<FName>> InputNamesByConflictGroup;
    std::map<FName, FOstraPresetMappingSettings> DefaultKeyboardMapping;
    std::map<FName, FMappedOstraInput> PendingMappings;
    std::map<FName, FMappedOstraInput> CurrentMappings;

    // The settings object outlives every player's subsystem: the subscription is removed when the subsystem ends.
    TWeakObjectPtr<UOstraGameUserSettings> SubscribedSettings;
    FDelegateHandle SettingChangedHandle;
};

// The settings line's gamepad layouts: the context's player's loaded presets by their place in the settings' order.
struct FControllerPresetPicker : public FPickerControlBase
{
    QS_DERIVED_STRUCT(FControllerPresetPicker, FPickerControlBase)
    std::vector<FPickerSetting> GetPickerSettings(const UObject* WorldContext) const override;
};
