/*
 * Holds the player's key bindings and pushes them into an Enhanced Input key profile. Table rows
 * say which inputs exist and which actions each one drives; presets and the save fill
 * CurrentMappings, whose entries pair a keyboard key with a gamepad key. Edits from RemapActionKey
 * are staged in PendingMappings, where conflicts are resolved, until ApplyPendingKeyboardMappings
 * commits and saves them. Each change to CurrentMappings reaches the game through
 * ApplyMappingsToKeyProfile, which also tells listeners. Initialize loads the table, contexts and
 * presets first and replays the save last, because a saved key is compared with the defaults
 * already in place.
 */
#include "OstraInputMappingSubsystem.h"
#include "OstraGameUserSettings.h"
#include "OstraInputLog.h"
#include "OstraInputMappingSave.h"
#include "OstraInputPreset.h"
#include "OstraInputSettings.h"
#include "OstraKeyProfile.h"
#include "Content/DataTable.h"
#include "Framework/Engine.h"
#include "Framework/GameInstance.h"
#include "Framework/LocalPlayer.h"
#include "Framework/World.h"
#include "Input/EnhancedInputSubsystems.h"
#include "Input/EnhancedInputUserSettings.h"
#include "Input/InputMappingContext.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOstraInputMappingSubsystem, "OstraInput")

namespace
{
const char* const OstraInputSaveSlot = "OstraInput";

// The profile is named after a gameplay tag, and creating, resetting, mapping and selecting it
// must all use this same string.
FString OstraInputProfileId() { return TAG_OstraInput_Profile.GetTag().GetTagName().ToString(); }

UOstraGameUserSettings* OstraInputGameSettings() { return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr; }

// Keyboard keys take the first slot of a mapping, gamepad keys the second.
void MapOstraInputKey(UEnhancedInputUserSettings& UserSettings, FName ActionName, EPlayerMappableKeySlot Slot, const FKey& Key)
{
    FMapPlayerKeyArgs Args;
    Args.MappingName = ActionName;
    Args.Slot = Slot;
    Args.NewKey = Key;
    Args.ProfileIdString = OstraInputProfileId();
    FString Ignored;
    // An empty key is the player's "no key": the slot is unmapped rather than refused.
    if (Key.GetFName().IsNone())
    {
        UserSettings.UnMapPlayerKey(Args, Ignored);
    }
    else
    {
        UserSettings.MapPlayerKey(Args, Ignored);
    }
}
} // namespace

void UOstraInputMappingSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    const UOstraInputSettings* Settings = UOstraInputSettings::Get();
    const UDataTable* Table = Settings->MappedInputsTable.LoadSynchronous();
    // Without the table no input is known, so setup stops here: no presets, settings subscription
    // or save are loaded, and RemapActionKey refuses each name.
    if (!Table)
    {
        return;
    }
    const FString Context = "Input table " + Table->GetName();
    Table->ForeachRow<FOstraInputRow>(Context, [this](FName Name, const FOstraInputRow& Row) {
        // The first row of a name wins. MappedInputOrder keeps the table's order for
        // ForEachMappedInput, which the name-keyed row map would not give.
        if (MappedInputRows.emplace(Name, Row).second)
        {
            MappedInputOrder.push_back(Name);
            InputNamesByConflictGroup[Row.ConflictGroup].insert(Name);
        }
    });

    InputSystem = Collection.InitializeDependency<UEnhancedInputLocalPlayerSubsystem>();
    UEnhancedInputUserSettings* UserSettings = InputSystem ? InputSystem->GetUserSettings() : nullptr;
    for (const TSoftObjectPtr<UInputMappingContext>& Entry : Settings->RebindableMappingContexts)
    {
        if (Entry.IsNull())
        {
            continue;
        }
        if (UInputMappingContext* MappingContext = Entry.LoadSynchronous())
        {
            RebindableContexts.push_back(MappingContext);
            if (UserSettings)
            {
                UserSettings->RegisterInputMappingContext(MappingContext);
            }
        }
    }
    for (const TSoftObjectPtr<UOstraInputPreset>& Entry : Settings->GamepadPresets)
    {
        UOstraInputPreset* Preset = Entry.LoadSynchronous();
        // Presets are keyed by identifier, so a second one with the same identifier is skipped.
        // That also keeps the indexes in PresetOrder, which the layout setting stores, free of
        // repeats.
        if (Preset && !LoadedInputPresets.contains(Preset->Identifier))
        {
            PresetOrder.push_back(Preset->Identifier);
            LoadedInputPresets.emplace(Preset->Identifier, Preset);
        }
    }

    UOstraGameUserSettings* GameSettings = OstraInputGameSettings();
    int32 PresetIndex = 0;
    float StoredPreset = 0.0f;
    if (GameSettings && GameSettings->GetSetting(EOstraSetting::Controls_Controller_LayoutPreset, StoredPreset))
    {
        PresetIndex = UOstraGameUserSettings::SettingValueToInteger(EOstraSetting::Controls_Controller_LayoutPreset, StoredPreset);
    }
    // The profile must exist, with the contexts registered, before it is reset and before any
    // preset writes keys into it.
    GetOrCreateKeyProfile();
    if (UserSettings)
    {
        FString Ignored;
        // Clearing the profile to its defaults first means that what it holds afterwards comes
        // from the presets and the save, not from keys stored earlier.
        UserSettings->ResetKeyProfileToDefault(OstraInputProfileId(), Ignored);
    }
    // The gamepad preset is applied even when no setting could be read; index 0 then picks the
    // first one loaded.
    SetActiveGamepadPresetByIndex(PresetIndex);
    if (GameSettings)
    {
        // The settings object is remembered so that Deinitialize removes the handler from the very
        // object it was added to.
        SubscribedSettings = GameSettings;
        SettingChangedHandle = GameSettings->OnSettingChangedNative.AddUObject(this, &UOstraInputMappingSubsystem::HandleSettingChanged);
    }

    DefaultKeyboardPreset = Settings->DefaultKeyboardPreset.LoadSynchronous();
    if (DefaultKeyboardPreset)
    {
        // This copy stays unchanged by later edits: it answers what a default key is, and decides
        // which bindings are worth saving.
        DefaultKeyboardPreset->GetBuiltPresetMapping(DefaultKeyboardMapping);
        ActivatePreset(DefaultKeyboardPreset);
    }
    LoadMappingSave();
}

void UOstraInputMappingSubsystem::Deinitialize()
{
    if (UOstraGameUserSettings* GameSettings = SubscribedSettings.Get())
    {
        GameSettings->OnSettingChangedNative.Remove(SettingChangedHandle);
    }
    SubscribedSettings.Reset();
    SettingChangedHandle = FDelegateHandle();
}

UOstraInputMappingSubsystem* UOstraInputMappingSubsystem::GetInputMappingSubsystemForContext(const UObject* WorldContextObject)
{
    // Looks up the first local player only, and a missing link anywhere between context object and
    // player gives null.
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    const ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
    return Player ? Player->GetSubsystem<UOstraInputMappingSubsystem>() : nullptr;
}

void UOstraInputMappingSubsystem::GetOrCreateKeyProfile()
{
    UEnhancedInputUserSettings* UserSettings = InputSystem ? InputSystem->GetUserSettings() : nullptr;
    if (!UserSettings)
    {
        return;
    }
    // Contexts are registered before the profile is created, so that the new profile can pick up
    // their mappable keys.
    for (const UInputMappingContext* MappingContext : RebindableContexts)
    {
        if (!UserSettings->IsMappingContextRegistered(MappingContext))
        {
            UserSettings->RegisterInputMappingContext(MappingContext);
        }
    }
    if (!UserSettings->GetKeyProfileWithIdentifier(OstraInputProfileId()))
    {
        FPlayerMappableKeyProfileCreationArgs Args;
        Args.ProfileType = UOstraKeyProfile::StaticClass();
        Args.ProfileIdentifier = OstraInputProfileId();
        if (const ULocalPlayer* Player = GetLocalPlayer())
        {
            Args.UserId = Player->GetPlatformUserId();
        }
        // The profile is not made current here; ApplyMappingsToKeyProfile selects it once the keys
        // are written.
        Args.bSetAsCurrentProfile = false;
        UserSettings->CreateNewKeyProfile(Args);
    }
}

void UOstraInputMappingSubsystem::HandleSettingChanged(EOstraSetting Setting, float Value, EOstraSettingChangeMode)
{
    if (Setting == EOstraSetting::Controls_Controller_LayoutPreset)
    {
        SetActiveGamepadPresetByIndex(UOstraGameUserSettings::SettingValueToInteger(Setting, Value));
    }
}

bool UOstraInputMappingSubsystem::SetActiveGamepadPresetByIndex(int32 Index)
{
    // An empty list has to be turned away first, as the clamp's upper bound would be -1, below its
    // lower bound.
    if (PresetOrder.empty())
    {
        return false;
    }
    // A stored index may no longer fit the preset list: with three presets 7 becomes 2, and -1
    // becomes 0.
    Index = std::clamp(Index, 0, int32(PresetOrder.size()) - 1);
    return ActivatePreset(LoadedInputPresets.at(PresetOrder[size_t(Index)]));
}

bool UOstraInputMappingSubsystem::ActivatePreset(UOstraInputPreset* Preset)
{
    std::map<FName, FOstraPresetMappingSettings> Built;
    // The mapping is built into a local map, so a preset that fails to build leaves the current
    // bindings untouched.
    if (!Preset || !Preset->GetBuiltPresetMapping(Built))
    {
        return false;
    }
    ApplyPresetMapping(Built, Preset->Type);
    if (Preset->Type == EOstraInputPresetType::Gamepad)
    {
        ActiveGamepadInputPreset = Preset;
    }
    OnInputPresetChanged.Broadcast();
    return true;
}

UOstraInputPreset* UOstraInputMappingSubsystem::GetPresetByIdentifier(const FGameplayTag& Identifier) const
{
    const auto Found = LoadedInputPresets.find(Identifier);
    return Found == LoadedInputPresets.end() ? nullptr : Found->second;
}

bool UOstraInputMappingSubsystem::ApplyPresetMapping(const std::map<FName, FOstraPresetMappingSettings>& Mapping, EOstraInputPresetType Type)
{
    for (const auto& [Name, Setting] : Mapping)
    {
        // Only the half that matches the preset's type is written, so changing the gamepad layout
        // keeps the player's keyboard keys and the reverse. A name the preset does not list keeps
        // the key it had.
        FMappedOstraInput& Pair = CurrentMappings[Name];
        (Type == EOstraInputPresetType::Gamepad ? Pair.GamepadKey : Pair.KeyboardKey) = Setting.Key;
    }
    return ApplyMappingsToKeyProfile();
}

bool UOstraInputMappingSubsystem::ApplyMappingsToKeyProfile()
{
    if (UEnhancedInputUserSettings* UserSettings = InputSystem ? InputSystem->GetUserSettings() : nullptr)
    {
        for (const auto& [Name, Pair] : CurrentMappings)
        {
            const auto Row = MappedInputRows.find(Name);
            // Presets may name inputs that the table lacks; these stay in CurrentMappings but have
            // no actions to map.
            if (Row == MappedInputRows.end())
            {
                continue;
            }
            // One row can drive several actions, and each gets both slots: a row with two action
            // names makes four slot changes.
            for (const FName ActionName : Row->second.MappedActionNames)
            {
                MapOstraInputKey(*UserSettings, ActionName, EPlayerMappableKeySlot::First, Pair.KeyboardKey);
                MapOstraInputKey(*UserSettings, ActionName, EPlayerMappableKeySlot::Second, Pair.GamepadKey);
            }
        }
        UserSettings->SetKeyProfile(OstraInputProfileId());
        UserSettings->ApplySettings();
    }
    // Listeners are told even when there are no user settings, because CurrentMappings has changed
    // either way.
    OnMappingsUpdatedNative.Broadcast();
    BPOnMappingsUpdated.Broadcast();
    if (InputSystem)
    {
        FModifyContextOptions Options;
        // Keys held down during the rebuild are ignored until released, so the key just pressed to
        // rebind an input does not trigger its new action. The rebuild is forced to happen now
        // rather than deferred.
        Options.bIgnoreAllPressedKeysUntilRelease = true;
        Options.bForceImmediately = true;
        Options.bNotifyUserSettings = false;
        InputSystem->RequestRebuildControlMappings(Options);
    }
    return true;
}

FMappedOstraInput UOstraInputMappingSubsystem::GetInputForMapping(FName InMappingName, bool bIncludePending) const
{
    if (bIncludePending)
    {
        // A pending entry replaces the current pair as a whole, including the gamepad key copied
        // when the edit was staged.
        if (const auto Pending = PendingMappings.find(InMappingName); Pending != PendingMappings.end())
        {
            return Pending->second;
        }
    }
    const auto Current = CurrentMappings.find(InMappingName);
    return Current == CurrentMappings.end() ? FMappedOstraInput() : Current->second;
}

FOstraInputRow UOstraInputMappingSubsystem::GetMappingInfo(FName InMappingName) const
{
    const auto Row = MappedInputRows.find(InMappingName);
    return Row == MappedInputRows.end() ? FOstraInputRow() : Row->second;
}

void UOstraInputMappingSubsystem::ForEachMappedInput(const std::function<void(FName, const FOstraInputRow&)>& Visitor) const
{
    for (const FName Name : MappedInputOrder)
    {
        Visitor(Name, MappedInputRows.at(Name));
    }
}

QS_IMPLEMENT_STRUCT(FControllerPresetPicker, "OstraInput")

std::vector<FPickerSetting> FControllerPresetPicker::GetPickerSettings(const UObject* WorldContext) const
{
    std::vector<FPickerSetting> Choices;
    const UOstraInputMappingSubsystem* Subsystem = GEngine && WorldContext ? UOstraInputMappingSubsystem::GetInputMappingSubsystemForContext(WorldContext) : nullptr;
    if (Subsystem)
    {
        for (const auto& [Index, Name] : Subsystem->GetGamepadPresetChoices())
        {
            Choices.push_back({Index, Name, true});
        }
    }
    return Choices;
}

std::vector<std::pair<int32, FText>> UOstraInputMappingSubsystem::GetGamepadPresetChoices() const
{
    std::vector<std::pair<int32, FText>> Choices;
    for (size_t Index = 0; Index < PresetOrder.size(); ++Index)
    {
        if (const UOstraInputPreset* Preset = GetPresetByIdentifier(PresetOrder[Index]))
        {
            // The index given out is the position in PresetOrder, the same number
            // SetActiveGamepadPresetByIndex takes, so a skipped preset does not shift those after
            // it.
            Choices.emplace_back(int32(Index), Preset->DisplayName);
        }
    }
    return Choices;
}

FKey UOstraInputMappingSubsystem::GetEffectiveKeyboardKey(FName MappingName) const
{
    if (const auto Pending = PendingMappings.find(MappingName); Pending != PendingMappings.end())
    {
        return Pending->second.KeyboardKey;
    }
    const auto Current = CurrentMappings.find(MappingName);
    return Current == CurrentMappings.end() ? FKey() : Current->second.KeyboardKey;
}

FKey UOstraInputMappingSubsystem::GetDefaultKeyboardKey(FName MappingName) const
{
    const auto Default = DefaultKeyboardMapping.find(MappingName);
    return Default == DefaultKeyboardMapping.end() ? FKey() : Default->second.Key;
}

bool UOstraInputMappingSubsystem::RemapActionKey(FName MappingName, const FKey& Key, bool bNotify)
{
    if (!MappedInputRows.contains(MappingName))
    {
        return false;
    }
    // Choosing the key already in force cancels a staged edit instead of storing a pointless one.
    // If the input is on Q with E pending, asking for Q again drops the pending entry. Conflicts
    // are still checked when notifying, since another input may have been staged onto Q meanwhile.
    if (const auto Current = CurrentMappings.find(MappingName); Current != CurrentMappings.end() && Current->second.KeyboardKey == Key)
    {
        PendingMappings.erase(MappingName);
        if (bNotify)
        {
            ResolveKeyboardConflicts(MappingName);
            BPOnPendingKeysUpdated.Broadcast();
        }
        return true;
    }
    auto Pending = PendingMappings.find(MappingName);
    // Looking up an input without a current entry creates one with empty keys.
    // ResolveKeyboardConflicts walks CurrentMappings, so this also makes the input visible to
    // later conflict checks.
    const FMappedOstraInput& Existing = Pending != PendingMappings.end() ? Pending->second : CurrentMappings[MappingName];
    if (Existing.KeyboardKey == Key)
    {
        return true;
    }
    if (Pending == PendingMappings.end())
    {
        // The staged entry starts as a copy of the current pair, so its gamepad key is right for
        // readers that include pending edits.
        Pending = PendingMappings.emplace(MappingName, CurrentMappings[MappingName]).first;
    }
    Pending->second.KeyboardKey = Key;
    ResolveKeyboardConflicts(MappingName);
    if (bNotify)
    {
        BPOnPendingKeysUpdated.Broadcast();
    }
    return true;
}

void UOstraInputMappingSubsystem::ResolveKeyboardConflicts(FName MappingName)
{
    // Takes the key away from other inputs in the same conflict group, so the latest choice wins.
    // With one input on Q and another on E, moving the second to Q stages an empty key for the
    // first. An empty key conflicts with nothing, and inputs of different groups may share a key.
    const FKey Key = GetEffectiveKeyboardKey(MappingName);
    const auto Row = MappedInputRows.find(MappingName);
    if (Key.GetFName().IsNone() || Row == MappedInputRows.end())
    {
        return;
    }
    const EOstraInputConflictGroup Group = Row->second.ConflictGroup;
    // The loop reads CurrentMappings and edits only PendingMappings, so its iterators stay valid.
    for (const auto& [Other, Pair] : CurrentMappings)
    {
        const auto OtherRow = MappedInputRows.find(Other);
        if (Other == MappingName || OtherRow == MappedInputRows.end() || OtherRow->second.ConflictGroup != Group ||
            GetEffectiveKeyboardKey(Other) != Key)
        {
            continue;
        }
        if (Pair.KeyboardKey.GetFName().IsNone())
        {
            // This input's current key is already empty, so the clash comes from a staged edit;
            // removing that edit restores the empty key.
            PendingMappings.erase(Other);
        }
        else
        {
            // try_emplace keeps an existing staged entry and otherwise copies the current pair; in
            // both cases only the keyboard key is cleared.
            PendingMappings.try_emplace(Other, Pair).first->second.KeyboardKey = FKey();
        }
    }
}

void UOstraInputMappingSubsystem::ResetMappingToDefault(FName MappingName)
{
    const FKey Default = GetDefaultKeyboardKey(MappingName);
    RemapActionKey(MappingName, Default, true);
    ResolveKeyboardConflicts(MappingName);
    const auto Pending = PendingMappings.find(MappingName);
    // The reset input takes effect in the profile at once, whereas inputs that lost their key to
    // it stay pending. Nothing is written to the save here; that happens in
    // ApplyPendingKeyboardMappings.
    CurrentMappings[MappingName].KeyboardKey = Pending != PendingMappings.end() ? Pending->second.KeyboardKey : Default;
    ApplyMappingsToKeyProfile();
}

bool UOstraInputMappingSubsystem::IsMappingAtDefault(FName MappingName) const
{
    const FKey Default = GetDefaultKeyboardKey(MappingName);
    // A staged edit decides the answer before the current key does, so the result matches what the
    // player sees while editing.
    if (const auto Pending = PendingMappings.find(MappingName); Pending != PendingMappings.end())
    {
        return Pending->second.KeyboardKey == Default;
    }
    const auto Current = CurrentMappings.find(MappingName);
    if (DefaultKeyboardMapping.contains(MappingName))
    {
        return Current != CurrentMappings.end() && Current->second.KeyboardKey == Default;
    }
    // An input with no default entry counts as default while it has no key.
    return Current == CurrentMappings.end() || Current->second.KeyboardKey.GetFName().IsNone();
}

bool UOstraInputMappingSubsystem::ApplyPendingKeyboardMappings()
{
    if (PendingMappings.empty())
    {
        return false;
    }
    for (const auto& [Name, Pair] : PendingMappings)
    {
        // Only the keyboard key is committed. The gamepad half was copied when the edit was staged
        // and would undo a layout change made since.
        CurrentMappings[Name].KeyboardKey = Pair.KeyboardKey;
    }
    if (PlayerMappingSave)
    {
        std::map<FName, FKey> Bindings;
        for (const auto& [Name, Pair] : CurrentMappings)
        {
            const auto Default = DefaultKeyboardMapping.find(Name);
            // Only differences from the default are saved, so untouched inputs follow a later
            // change of the defaults. An input whose default is Q and which is now unbound is
            // saved with an empty key, which keeps it unbound after loading.
            if (Default == DefaultKeyboardMapping.end() || Default->second.Key != Pair.KeyboardKey)
            {
                Bindings.emplace(Name, Pair.KeyboardKey);
            }
        }
        PlayerMappingSave->SavedKeyboardBindings = std::move(Bindings);
    }
    // Pending edits are cleared before the broadcasts in ApplyMappingsToKeyProfile, so listeners
    // that ask for keys there read the committed ones.
    PendingMappings.clear();
    ApplyMappingsToKeyProfile();
    if (PlayerMappingSave)
    {
        PlayerMappingSave->SaveGameToSlotForLocalPlayer();
    }
    return true;
}

void UOstraInputMappingSubsystem::LoadMappingSave()
{
    PlayerMappingSave = Cast<UOstraInputMappingSave>(
        ULocalPlayerSaveGame::LoadOrCreateSaveGameForLocalPlayer(UOstraInputMappingSave::StaticClass(), GetLocalPlayer(), OstraInputSaveSlot));
    if (!PlayerMappingSave)
    {
        return;
    }
    // Saved bindings go through the same staging as edits by hand, so conflicts are resolved, but
    // without a broadcast for each one.
    PlayerMappingSave->ForEachReadableBinding([this](FName Name, const FKey& Key) {
        if (!RemapActionKey(Name, Key, false))
        {
            QS_LOG(LogOstraInput, Warning, "OstraInput: the saved binding %s names no mappable input; dropped", Name.ToString().c_str());
        }
    });
    // Commits the replayed bindings in one go. When something was staged this also rewrites the
    // save, leaving out dropped entries; when nothing was, it returns without saving.
    ApplyPendingKeyboardMappings();
}

int32 UOstraInputMappingSubsystem::GetSavedRemapCount() const { return PlayerMappingSave ? int32(PlayerMappingSave->SavedKeyboardBindings.size()) : 0; }
