// The value store and its change flow: reading, SetSetting, confirmation, revert and reset, the window-mode popup
// protocol and the save of the confirmed values.
#include "OstraGameUserSettings.h"
#include "OstraSettingsLog.h"
#include "OstraSettingsSave.h"
#include "Core/ConsoleManager.h"
#include "Core/Math.h"

#include <algorithm>
#include <cmath>

namespace
{
using FInit = EOstraSettingsInitState;

// Read through ApplyOnSet, which compares with 1 only, so 0 and any other number both mean
// applying on confirm. The value is looked up again at each use; a change of it in the middle of a
// session therefore takes effect with the next SetSetting or ConfirmSetting.
TAutoConsoleVariable<int32> CVarEngineApplyOnSet(
    "ov.settings.Default.EngineApplyOnSet", 0,
    "Change the behavior of when the settings which require engine apply (see UOstraGameUserSettings::SettingsRequiringEngineApply) are actually applied to the renderer:\n"
    "0 - only apply when Confirming the setting, changing it with the slider will not actually push the changes to the engine\n"
    "1 - only apply when Setting the setting, subsequent Confirm does not change anything\n"
    "NOTE: Using 0 produces less hitches, but causes desynchronization between behavior, depending on the setting.\n"
    "\t\tMost settings will work and apply their full state on Setting still, only the options which need additional processing on the engine side will be delayed till the Confirm.\n"
    "\t\tThose are usually only scalability settings. So changing audio volume will work instantly, but changing shadow quality will not, it will require Confirm.\n"
    "\t\tMake sure to pick the right one based on your project needs. In projects where the quality settings menu does not show game or any preview, this is acceptable.\n"
    "\t\tIn games where you expect real time preview of the option before settling onto one, this will lead the player to confusion.");

bool ApplyOnSet() { return CVarEngineApplyOnSet.GetValueOnGameThread() == 1; }

// Two values are one when they differ by at most 1e-8.
bool SameSettingValue(float A, float B) { return std::fabs(A - B) <= 1e-8f; }
// Uses the same 1e-8 tolerance as SameSettingValue, so a value that counts as equal to zero there
// also counts as off here.
bool IsNonZeroSettingValue(float Value) { return std::fabs(Value) > 1e-8f; }

// Override changes come from outside the player's own choice: SetSetting does not test them
// against the frame-generation block and does not record them as unconfirmed.
bool IsOverrideMode(EOstraSettingChangeMode Mode)
{
    return Mode == EOstraSettingChangeMode::OverrideActivate || Mode == EOstraSettingChangeMode::OverrideDeactivate;
}

// The pointer leads into the map itself and is null for a missing setting. It outlives insertions
// of other settings, but not the erasing of its own entry, so callers copy the value before they
// erase.
const float* FindSettingValue(const std::map<EOstraSetting, float>& Map, EOstraSetting Setting)
{
    const auto It = Map.find(Setting);
    return It != Map.end() ? &It->second : nullptr;
}
} // namespace

// --- reading ---

bool UOstraGameUserSettings::IsInitialized() const
{
    // The other flags, such as EngineApplyPending or VideoModeConfirmationPending, do not count
    // here: the store stays initialised while work or a popup is outstanding.
    return !InitializationState.HasAny({FInit::NotStarted, FInit::Loading, FInit::FirstLaunch, FInit::LoadedSaved});
}

// NotStarted is left out on purpose of the test, so before the start both this and IsInitialized
// answer false; the two are not opposites.
bool UOstraGameUserSettings::IsInitializing() const { return InitializationState.HasAny({FInit::Loading, FInit::FirstLaunch, FInit::LoadedSaved}); }

// Gives the value in effect, which may be an override's or one not yet confirmed. On false the
// output keeps what the caller put there, and several callers rely on that by presetting a
// fallback.
bool UOstraGameUserSettings::GetSetting(EOstraSetting InSetting, float& OutSettingValue) const
{
    const float* Value = IsSettingValid(InSetting) ? FindSettingValue(CurrentSettings, InSetting) : nullptr;
    if (!Value)
    {
        return false;
    }
    OutSettingValue = *Value;
    return true;
}

// Gives the player's own value underneath an active override. With bIncludeUnconfirmed it is the
// latest one chosen, otherwise the last confirmed one. The output is left alone on false.
bool UOstraGameUserSettings::GetBaseSetting(EOstraSetting InSetting, float& OutSettingValue, bool bIncludeUnconfirmed) const
{
    if (!IsSettingValid(InSetting))
    {
        return false;
    }
    const float* Value = nullptr;
    if (const float* Kept = FindSettingValue(OverrideSettings, InSetting))
    {
        // Under an override the maps work the other way round from below: OverrideSettings holds
        // the player's kept value and UnconfirmedOverrideSettings the newer one waiting for
        // confirmation.
        const float* Pending = bIncludeUnconfirmed ? FindSettingValue(UnconfirmedOverrideSettings, InSetting) : nullptr;
        Value = Pending ? Pending : Kept;
    }
    else
    {
        // UnconfirmedSettings holds the old, confirmed value of a changed setting, while
        // CurrentSettings has the new one. After a change from 2 to 3 this finds 2 without
        // unconfirmed values and 3 with them.
        const float* Confirmed = bIncludeUnconfirmed ? nullptr : FindSettingValue(UnconfirmedSettings, InSetting);
        Value = Confirmed ? Confirmed : FindSettingValue(CurrentSettings, InSetting);
    }
    if (!Value)
    {
        return false;
    }
    OutSettingValue = *Value;
    return true;
}

bool UOstraGameUserSettings::GetSettingAsBool(EOstraSetting InSetting, bool& OutSettingBool) const
{
    float Value = 0.0f;
    if (!GetSetting(InSetting, Value))
    {
        return false;
    }
    OutSettingBool = IsNonZeroSettingValue(Value);
    return true;
}

bool UOstraGameUserSettings::GetSettingAsInt(EOstraSetting InSetting, int32& OutSettingInt) const
{
    float Value = 0.0f;
    if (!GetSetting(InSetting, Value))
    {
        return false;
    }
    OutSettingInt = SettingValueToInteger(InSetting, Value);
    return true;
}

bool UOstraGameUserSettings::GetSettingAsDifficulty(EOstraSetting InSetting, EOstraGameDifficulty& OutDifficulty) const
{
    float Value = 0.0f;
    return IsSettingFromSettingGroup(InSetting, EOstraSettingGroup::Game_Difficulty) && GetSetting(InSetting, Value) &&
           ConvertFloatToDifficulty(Value, OutDifficulty);
}

// Answers for the two language settings alone. For those it returns true even when no value is
// stored, since GetCurrentLanguage then falls back to English.
bool UOstraGameUserSettings::GetSettingAsLanguage(EOstraSetting InSetting, EOstraLanguage& OutLanguage) const
{
    if (!IsSettingFromSettingGroup(InSetting, EOstraSettingGroup::Game_Language))
    {
        return false;
    }
    if (InSetting == EOstraSetting::Game_Language_Audio)
    {
        OutLanguage = GetCurrentLanguage(EOstraLanguageType::Audio);
        return true;
    }
    if (InSetting == EOstraSetting::Game_Language_Text)
    {
        OutLanguage = GetCurrentLanguage(EOstraLanguageType::Text);
        return true;
    }
    return false;
}

// The stored value is a position in the supported languages of that type. English is the answer
// during initialisation, for a missing value and for a position outside the list: with three
// languages, 2 is the last valid position and 3 gives English.
EOstraLanguage UOstraGameUserSettings::GetCurrentLanguage(EOstraLanguageType InLanguageType) const
{
    float Value = 0.0f;
    const EOstraSetting Setting = InLanguageType == EOstraLanguageType::Audio ? EOstraSetting::Game_Language_Audio : EOstraSetting::Game_Language_Text;
    if (IsInitializing() || !GetSetting(Setting, Value))
    {
        return EOstraLanguage::English;
    }
    const std::vector<EOstraLanguage> Languages = GetSupportedLanguages(InLanguageType);
    const int32 Index = SettingValueToInteger(Setting, Value);
    return Index >= 0 && Index < int32(Languages.size()) ? Languages[size_t(Index)] : EOstraLanguage::English;
}

bool UOstraGameUserSettings::GetSettingAsQuality(EOstraSetting InSetting, EOstraQuality& OutQuality, bool bInUseBaseSetting) const
{
    float Value = 0.0f;
    // The order matters: Value is filled by the middle call and converted only if that succeeded.
    // The base variant asks for the last confirmed value under any override.
    return IsSettingFromSettingGroup(InSetting, EOstraSettingGroup::Video_Quality) &&
           (bInUseBaseSetting ? GetBaseSetting(InSetting, Value, false) : GetSetting(InSetting, Value)) && ConvertFloatToQuality(Value, OutQuality);
}

// Compares the player's own latest value, confirmed or not, with the default. A setting without a
// value or without a default answers true, as there is nothing to put back.
bool UOstraGameUserSettings::IsSettingSetToDefault(EOstraSetting InSetting) const
{
    if (IsSettingFromSettingGroup(InSetting, EOstraSettingGroup::Video_Quality))
    {
        // Quality settings have no single default to compare with here; ResetSettingToDefault puts
        // them back together through the default video preset.
        return false;
    }
    float Base = 0.0f;
    float Default = 0.0f;
    return !GetBaseSetting(InSetting, Base, true) || !GetDefaultSetting(InSetting, Default) || SameSettingValue(Base, Default);
}

// Only the frame-rate limit, its FPS value and VSync can be blocked. The decision rests on the
// player's own provider, including an unconfirmed choice, and not on the one an override shows;
// without a stored provider nothing is blocked.
bool UOstraGameUserSettings::IsSettingBlockedByFramegen(EOstraSetting InSetting) const
{
    using S = EOstraSetting;
    if (InSetting != S::Video_Display_LimitFramerate && InSetting != S::Video_Display_FPS && InSetting != S::Video_Display_VSync)
    {
        return false;
    }
    const float* Provider = nullptr;
    if (const float* Kept = FindSettingValue(OverrideSettings, S::Video_Framegen_Provider))
    {
        const float* Pending = FindSettingValue(UnconfirmedOverrideSettings, S::Video_Framegen_Provider);
        Provider = Pending ? Pending : Kept;
    }
    else
    {
        Provider = FindSettingValue(CurrentSettings, S::Video_Framegen_Provider);
    }
    return Provider && SettingValueToInteger(S::Video_Framegen_Provider, *Provider) == 1;
}

// --- writing ---

bool UOstraGameUserSettings::SetSetting(EOstraSetting InSetting, float InSettingValue, EOstraSettingChangeMode InSettingChangeMode)
{
    using S = EOstraSetting;
    using M = EOstraSettingChangeMode;
    // An invalid setting must be turned away before the maps are touched, because the subscript
    // accesses below would create an entry for it.
    if (!IsSettingValid(InSetting))
    {
        return false;
    }
    const std::optional<float> Checked = CheckSettingValue(InSetting, InSettingValue, "UOstraGameUserSettings::SetSetting");
    if (!Checked)
    {
        return false;
    }
    // From here on only the checked value is used, never the raw argument.
    const float Value = *Checked;
    const M Mode = InSettingChangeMode;
    // A blocked setting can only be set to zero, and a blocked frame-rate limit not at all.
    if (!IsOverrideMode(Mode) && Mode != M::ResetUnconfirmed && IsSettingBlockedByFramegen(InSetting) &&
        (InSetting == S::Video_Display_FPS || IsNonZeroSettingValue(Value)))
    {
        // Zero has to get through for VSync and the limit: FinishChange switches them off by way
        // of SetSetting when the provider is already stored and already blocks them.
        // ResetUnconfirmed gets through too, so an old non-zero value can return before the
        // provider itself has been put back.
        return false;
    }
    const bool bOverridden = OverrideSettings.contains(InSetting);
    if (bOverridden && !IsOverrideMode(Mode) && ApplyOnSet())
    {
        // The player's own value changes under the override; what is shown stays the override's.
        OverrideSettings[InSetting] = Value;
        // No engine steps, because the value in effect is still the override's. Nothing is
        // recorded as unconfirmed on this path either.
        FinishChange(InSetting, Value, Mode, false);
        return true;
    }
    // A setting without a stored value starts from 0. Its first change after initialisation
    // therefore keeps 0 as the confirmed value to go back to.
    CurrentSettings.try_emplace(InSetting, 0.0f);
    float Old = CurrentSettings[InSetting];
    if (bOverridden)
    {
        // Under an override the value to compare with is the player's own latest one, not the
        // override's value in CurrentSettings.
        const float* Pending = FindSettingValue(UnconfirmedOverrideSettings, InSetting);
        Old = Pending ? *Pending : OverrideSettings[InSetting];
    }
    // Until initialisation is over, values are stored without confirmation bookkeeping, so loading
    // does not leave settings unconfirmed.
    if (IsInitialized())
    {
        // An unchanged value ends here without any event. ForcedChange goes on regardless, so that
        // it applies and announces the value again.
        if (!bOverridden && Mode != M::ForcedChange && SameSettingValue(Old, Value))
        {
            return false;
        }
        if (!IsOverrideMode(Mode))
        {
            // The first confirmed value is kept through further changes. From a confirmed 2,
            // setting 3 records 2, setting 4 leaves that 2 in place, and setting 2 again erases
            // the entry, so the setting no longer counts as unconfirmed. ResetUnconfirmed relies
            // on this last step to clear its entry.
            if (const float* Confirmed = FindSettingValue(UnconfirmedSettings, InSetting))
            {
                if (SameSettingValue(*Confirmed, Value))
                {
                    UnconfirmedSettings.erase(InSetting);
                }
            }
            else if (!SameSettingValue(Old, Value))
            {
                UnconfirmedSettings[InSetting] = Old;
            }
        }
        if (!IsOverrideMode(Mode) && bOverridden)
        {
            // Kept aside until confirmed; the override's value stays what is shown. Answered false on purpose.
            if (!SameSettingValue(Value, OverrideSettings[InSetting]))
            {
                // With a kept value of 2, setting 3 puts 3 here and 2 in UnconfirmedSettings.
                // ConfirmSetting later moves the 3 into OverrideSettings; setting 2 again before
                // that clears both entries.
                UnconfirmedOverrideSettings[InSetting] = Value;
            }
            else
            {
                UnconfirmedOverrideSettings.erase(InSetting);
            }
            FinishChange(InSetting, Value, Mode, false);
            // False here means that the value in effect did not change. Events have still been
            // sent and the player's pending value may be new.
            return false;
        }
    }
    // Must come before FinishChange: the frame-generation block is worked out from the stored
    // provider, and listeners that call GetSetting are to read the new value.
    CurrentSettings[InSetting] = Value;
    ApplySettingToEngine(InSetting, Value, Mode);
    FinishChange(InSetting, Value, Mode, true);
    return true;
}

// The common end of SetSetting for every accepted change. It handles what follows from a new
// provider, marks engine work as pending and sends the change events. bEngineSteps is false when
// only the player's value under an override changed, since the engine then has nothing new to
// apply.
void UOstraGameUserSettings::FinishChange(EOstraSetting InSetting, float InValue, EOstraSettingChangeMode InMode, bool bEngineSteps)
{
    using S = EOstraSetting;
    using M = EOstraSettingChangeMode;
    if (InSetting == S::Video_Framegen_Provider)
    {
        // VSync stands for all the blocked settings here, as the answer depends on the provider
        // alone. ResetUnconfirmed and the override modes do not switch the two settings off.
        if ((InMode == M::Regular || InMode == M::ResetToDefault || InMode == M::ForcedChange) && IsSettingBlockedByFramegen(S::Video_Display_VSync))
        {
            // Passing the same mode on means these changes are recorded as unconfirmed like the
            // provider's own, and can be reverted like it. The calls nest one level only, because
            // neither setting is the provider. Their events go out before the provider's.
            SetSetting(S::Video_Display_VSync, 0.0f, InMode);
            SetSetting(S::Video_Display_LimitFramerate, 0.0f, InMode);
        }
        // Sent for any provider change, since settings may have become blocked or free again.
        OnGameUserSettingsUINeedsUpdate.Broadcast();
    }
    if (bEngineSteps)
    {
        // VSync and the frame-rate limit count as frame-generation settings only while
        // FramegenKind is 2. ConfirmSetting makes the same test, and the two have to stay alike.
        const bool bFramegenSetting = InSetting == S::Video_Framegen_Provider || InSetting == S::Video_Framegen_Mode ||
                                      ((InSetting == S::Video_Display_LimitFramerate || InSetting == S::Video_Display_VSync) && FramegenKind == 2);
        if (IsInitialized() && bFramegenSetting && (ApplyOnSet() || InMode == M::ForcedChange))
        {
            // Only a mark; ApplyNonResolutionSettings clears it.
            FramegenApplyPending = 1;
        }
        // With the console variable at 0, Regular and ResetToDefault changes wait for
        // ConfirmSetting to raise the flag. The other modes raise it at once, as they are not
        // necessarily followed by a confirmation.
        if (SettingsRequiringEngineApply.contains(InSetting) && (ApplyOnSet() || InMode == M::OverrideActivate || InMode == M::OverrideDeactivate ||
                                                                 InMode == M::ResetUnconfirmed || InMode == M::ForcedChange))
        {
            InitializationState.Add(FInit::EngineApplyPending);
        }
    }
    // The events come last, when the values and pending flags are in place, so a listener may read
    // settings or set others from its handler.
    OnSettingChangedNative.Broadcast(InSetting, InValue, InMode);
    OnSettingChanged.Broadcast(InSetting, InValue, InMode);
}

void UOstraGameUserSettings::ApplySettingToEngine(EOstraSetting, float, EOstraSettingChangeMode) {} // until the engine application exists

bool UOstraGameUserSettings::SetSettingAsBool(EOstraSetting InSetting, bool InSettingBool, EOstraSettingChangeMode InSettingChangeMode)
{
    return SetSetting(InSetting, InSettingBool ? 1.0f : 0.0f, InSettingChangeMode);
}

bool UOstraGameUserSettings::SetSettingAsDifficulty(EOstraSetting InSetting, EOstraGameDifficulty InDifficulty, EOstraSettingChangeMode InSettingChangeMode)
{
    // The group test keeps a difficulty number from being written into a setting of another kind.
    return IsSettingFromSettingGroup(InSetting, EOstraSettingGroup::Game_Difficulty) && SetSetting(InSetting, float(InDifficulty), InSettingChangeMode);
}

// --- confirming and reverting ---

bool UOstraGameUserSettings::CanConfirmUpscalerFramegenSettings() const { return true; } // until the engine application exists

void UOstraGameUserSettings::RefreshUpscalerAfterConfirm() {} // until upscaling exists

// Confirming means dropping the old value from UnconfirmedSettings, as CurrentSettings already has
// the new one. True means that an entry was dropped in the ordinary branch; window mode and
// resolution answer false even when their popup opens. The confirmed events are sent whether or
// not there was anything to confirm.
bool UOstraGameUserSettings::ConfirmSetting(EOstraSetting InSetting, bool bInSave)
{
    using S = EOstraSetting;
    if (!IsSettingValid(InSetting) ||
        (IsInitialized() && (InSetting == S::Video_Upscaler_Technology || InSetting == S::Video_Framegen_Provider) && !CanConfirmUpscalerFramegenSettings()))
    {
        return false;
    }
    bool bConfirmed = false;
    if (InSetting == S::Video_Display_WindowMode || InSetting == S::Video_Display_Resolution)
    {
        // These two confirm through the popup (ConfirmWindowModeAndResolution); here only when none is needed.
        if (IsSettingUnconfirmed(InSetting) && !ApplyWindowModeAndResolution())
        {
            UnconfirmedSettings.erase(S::Video_Display_WindowMode);
            UnconfirmedSettings.erase(S::Video_Display_Resolution);
        }
    }
    else if (UnconfirmedSettings.erase(InSetting) > 0)
    {
        bConfirmed = true;
        if (IsSettingOverrideActive(InSetting) && !ApplyOnSet())
        {
            // The pending value becomes the player's kept value, which returns once the override
            // ends being consulted for reads; the value in effect does not change here. With the
            // console variable at 1 SetSetting has already written it there.
            if (const float* Pending = FindSettingValue(UnconfirmedOverrideSettings, InSetting))
            {
                OverrideSettings[InSetting] = *Pending;
                UnconfirmedOverrideSettings.erase(InSetting);
            }
        }
        const bool bFramegenSetting = InSetting == S::Video_Framegen_Provider || InSetting == S::Video_Framegen_Mode ||
                                      ((InSetting == S::Video_Display_LimitFramerate || InSetting == S::Video_Display_VSync) && FramegenKind == 2);
        // With the console variable at 1, FinishChange has already raised these two marks when the
        // value was set, so they are raised here only in the other case.
        if (bFramegenSetting && !ApplyOnSet())
        {
            FramegenApplyPending = 1;
        }
        if (SettingsRequiringEngineApply.contains(InSetting) && !ApplyOnSet())
        {
            InitializationState.Add(FInit::EngineApplyPending);
        }
        if (bInSave)
        {
            // Has to follow the erase above: SaveSettings prefers an entry in UnconfirmedSettings
            // and would otherwise write the old value.
            SaveSettings();
        }
    }
    if (SettingsRequiringEngineRestart.contains(InSetting))
    {
        bShouldSendGameRestartNotification = true;
    }
    OnSettingConfirmedNative.Broadcast(InSetting);
    OnSettingConfirmed.Broadcast(InSetting);
    return bConfirmed;
}

bool UOstraGameUserSettings::ConfirmSettingGroup(EOstraSettingGroup InSettingGroup, bool bInSave)
{
    // Looks at all settings, not just the group's. A group without changes of its own is still
    // walked, and its confirmed events sent, when another group has unconfirmed values.
    if (!HasUnconfirmedSettings())
    {
        return false;
    }
    std::vector<EOstraSetting> Members;
    GetSettingsForSettingGroup(InSettingGroup, Members);
    bool bAny = false;
    for (EOstraSetting Member : Members)
    {
        // The call stands before bAny so that short-circuiting cannot skip the remaining members.
        // They are confirmed without saving, and a single save follows the loop.
        bAny = ConfirmSetting(Member, false) || bAny;
    }
    if (bInSave && bAny)
    {
        SaveSettings();
    }
    return bAny;
}

bool UOstraGameUserSettings::ConfirmSettings(bool bInSave)
{
    using S = EOstraSetting;
    if (!HasUnconfirmedSettings() || (IsInitialized() && !CanConfirmUpscalerFramegenSettings()))
    {
        return false;
    }
    bool bAny = false;
    bool bUpscaler = false;
    // Walked as it shrinks: each step takes the next setting after the last one visited.
    std::optional<EOstraSetting> Last;
    while (true)
    {
        // Searching by the last key works whether or not ConfirmSetting erased that entry.
        // Starting from begin() each time would not end, because a window mode waiting for its
        // popup stays in the map.
        const auto Next = Last ? UnconfirmedSettings.upper_bound(*Last) : UnconfirmedSettings.begin();
        if (Next == UnconfirmedSettings.end())
        {
            break;
        }
        // Copied out of the map, since ConfirmSetting may erase the entry that Next points to.
        const EOstraSetting Setting = Next->first;
        Last = Setting;
        if (ConfirmSetting(Setting, false))
        {
            bAny = true;
            bUpscaler = bUpscaler || Setting == S::Video_Upscaler_Technology || Setting == S::Video_Upscaler_Mode;
        }
    }
    // Done once after the walk, when a changed technology and a changed mode have both been
    // confirmed.
    if (bUpscaler)
    {
        RefreshUpscalerAfterConfirm();
    }
    if (bInSave && bAny)
    {
        SaveSettings();
    }
    // Sent even if bAny is false, for example when the window mode is the only change and waits
    // for its popup.
    OnAllSettingsConfirmedNative.Broadcast();
    OnAllSettingsConfirmed.Broadcast();
    return bAny;
}

bool UOstraGameUserSettings::ResetUnconfirmedSetting(EOstraSetting InSetting)
{
    const float* Confirmed = FindSettingValue(UnconfirmedSettings, InSetting);
    // The old value is passed by value, because SetSetting erases the entry that Confirmed points
    // to.
    return Confirmed && SetSetting(InSetting, *Confirmed, EOstraSettingChangeMode::ResetUnconfirmed);
}

bool UOstraGameUserSettings::ResetUnconfirmedSettings()
{
    // A copy, because each SetSetting below erases from UnconfirmedSettings, which would break a
    // loop over the map itself.
    const std::map<EOstraSetting, float> Confirmed = UnconfirmedSettings;
    bool bAny = false;
    for (const auto& [Setting, Value] : Confirmed)
    {
        bAny = SetSetting(Setting, Value, EOstraSettingChangeMode::ResetUnconfirmed) || bAny;
    }
    return bAny;
}

bool UOstraGameUserSettings::ResetUnconfirmedSettingsFromSet(const std::set<EOstraSetting>& InSettings)
{
    // The old values are collected before the first change, so events raised during the resets
    // cannot alter what is restored. Settings without an unconfirmed value are passed over.
    std::vector<std::pair<EOstraSetting, float>> Confirmed;
    for (EOstraSetting Setting : InSettings)
    {
        if (const float* Value = FindSettingValue(UnconfirmedSettings, Setting))
        {
            Confirmed.emplace_back(Setting, *Value);
        }
    }
    bool bAny = false;
    for (const auto& [Setting, Value] : Confirmed)
    {
        bAny = SetSetting(Setting, Value, EOstraSettingChangeMode::ResetUnconfirmed) || bAny;
    }
    return bAny;
}

// --- resetting to the defaults ---

bool UOstraGameUserSettings::ResetSettingToDefault(EOstraSetting InSetting, bool bInSave)
{
    if (!IsSettingValid(InSetting))
    {
        return false;
    }
    if (IsSettingFromSettingGroup(InSetting, EOstraSettingGroup::Video_Quality))
    {
        // The quality settings go back together, as the default video preset the next tick applies.
        InitializationState.Add(FInit::DefaultVideoPresetRequested);
        // True stands for the request alone: the quality values are still the old ones on return,
        // and bInSave plays no part.
        return true;
    }
    float Default = 0.0f;
    float Current = 0.0f;
    // SetSetting can refuse the default, for instance a non-zero one for a setting blocked by
    // frame generation. The setting then stays as it is and the answer is false.
    if (GetDefaultSetting(InSetting, Default) && GetSetting(InSetting, Current) && !SameSettingValue(Default, Current) &&
        SetSetting(InSetting, Default, EOstraSettingChangeMode::ResetToDefault))
    {
        // Confirmed at once, so ResetUnconfirmedSettings does not bring the former value back.
        return ConfirmSetting(InSetting, bInSave);
    }
    return false;
}

// Takes any range of settings; the callers below pass a vector or a set. Each reset runs without
// saving, so the file is written at most once by this loop.
template <typename TSettings>
bool UOstraGameUserSettings::ResetSettingsToDefaultAndSave(const TSettings& InSettings)
{
    bool bAny = false;
    for (EOstraSetting Setting : InSettings)
    {
        bAny = ResetSettingToDefault(Setting, false) || bAny;
    }
    if (bAny)
    {
        SaveSettings();
    }
    return bAny;
}

bool UOstraGameUserSettings::ResetSettingGroupToDefault(EOstraSettingGroup InSettingGroup)
{
    std::vector<EOstraSetting> Members;
    GetSettingsForSettingGroup(InSettingGroup, Members);
    return ResetSettingsToDefaultAndSave(Members);
}

bool UOstraGameUserSettings::ResetSettingsFromSetToDefault(const std::set<EOstraSetting>& InSettings) { return ResetSettingsToDefaultAndSave(InSettings); }

bool UOstraGameUserSettings::ResetSettingsToDefault()
{
    std::vector<EOstraSetting> All;
    // Runs from 1 up to but not including MAX, the same range that SaveSettings writes.
    for (int32 Id = 1; Id < int32(EOstraSetting::MAX); ++Id)
    {
        All.push_back(EOstraSetting(Id));
    }
    return ResetSettingsToDefaultAndSave(All);
}

// --- window mode and resolution ---

std::vector<FIntPoint> UOstraGameUserSettings::GetSupportedResolutions() const { return {GetDesktopResolution()}; } // until the engine application exists

// Puts the stored mode and resolution on screen on trial and asks for the popup. After true the
// change stays pending until ConfirmWindowModeAndResolution or RevertWindowModeAndResolution is
// called; false means that no trial was started.
bool UOstraGameUserSettings::ApplyWindowModeAndResolution()
{
    using S = EOstraSetting;
    float ModeValue = 0.0f;
    float IndexValue = 0.0f;
    const std::vector<FIntPoint> Resolutions = GetSupportedResolutions();
    if (InitializationState.Has(FInit::VideoModeConfirmationPending) || !GetSetting(S::Video_Display_WindowMode, ModeValue) ||
        !GetSetting(S::Video_Display_Resolution, IndexValue))
    {
        return false;
    }
    const int32 Mode = FMath::TruncToInt32(ModeValue);
    int32 Index = FMath::TruncToInt32(IndexValue);
    // The stored numbers are checked before one is cast to a window mode and the other used as a
    // position in the resolution list.
    if (Mode < 0 || Mode > 3 || Index < 0 || Index >= int32(Resolutions.size()))
    {
        return false;
    }
    if (EWindowMode(Mode) == EWindowMode::WindowedFullscreen)
    {
        // Windowed full screen covers the desktop: the resolution is the desktop's.
        const auto Desktop = std::find(Resolutions.begin(), Resolutions.end(), GetDesktopResolution());
        if (Desktop != Resolutions.end())
        {
            Index = int32(Desktop - Resolutions.begin());
            // Stored as well as used, so that the setting agrees with the screen. If the position
            // differs, SetSetting keeps the earlier one as unconfirmed and a revert brings it
            // back.
            SetSetting(S::Video_Display_Resolution, float(Index), EOstraSettingChangeMode::ForcedChange);
        }
    }
    const FIntPoint Resolution = Resolutions[size_t(Index)];
    // The mode is the confirmed one already, for example after switching away and back, so there
    // is nothing to ask the player.
    if (Resolution == GetLastConfirmedScreenResolution() && EWindowMode(Mode) == GetLastConfirmedFullscreenMode())
    {
        return false;
    }
    // Raised before the screen changes: ConfirmVideoMode does nothing while it is set, which keeps
    // the last confirmed mode available for a revert. It also lets a popup listener confirm or
    // revert from within its handler.
    InitializationState.Add(FInit::VideoModeConfirmationPending);
    SetScreenResolution(Resolution);
    SetFullscreenMode(EWindowMode(Mode));
    ApplyResolutionSettings(false);
    // The dynamic-resolution check follows the new mode: until the engine application exists.
    OnGameUserSettingsUINeedsUpdate.Broadcast();
    OnShowConfirmRevertVideoModePopupNative.Broadcast(Resolution, EWindowMode(Mode));
    OnShowConfirmRevertVideoModePopup.Broadcast(Resolution, EWindowMode(Mode));
    return true;
}

void UOstraGameUserSettings::ConfirmWindowModeAndResolution()
{
    if (!InitializationState.Has(FInit::VideoModeConfirmationPending))
    {
        return;
    }
    // Must go first, because ConfirmVideoMode passes the call to the engine only when the flag is
    // gone.
    InitializationState.Remove(FInit::VideoModeConfirmationPending);
    // Dropped before SaveSettings, which would otherwise write the old mode and resolution.
    UnconfirmedSettings.erase(EOstraSetting::Video_Display_WindowMode);
    UnconfirmedSettings.erase(EOstraSetting::Video_Display_Resolution);
    ConfirmVideoMode();
    SaveSettings();
    OnConfirmVideoModeNative.Broadcast(GetScreenResolution(), GetFullscreenMode());
    OnConfirmVideoMode.Broadcast(GetScreenResolution(), GetFullscreenMode());
}

// Undoes the trial in both places, the stored settings and the engine's screen mode. Nothing is
// saved, since the confirmed values have not changed.
void UOstraGameUserSettings::RevertWindowModeAndResolution()
{
    if (!InitializationState.Has(FInit::VideoModeConfirmationPending))
    {
        return;
    }
    InitializationState.Remove(FInit::VideoModeConfirmationPending);
    // Does nothing for a setting that has no unconfirmed value, so it is fine if only one of the
    // two was changed.
    ResetUnconfirmedSetting(EOstraSetting::Video_Display_WindowMode);
    ResetUnconfirmedSetting(EOstraSetting::Video_Display_Resolution);
    SetFullscreenMode(GetLastConfirmedFullscreenMode());
    SetScreenResolution(GetLastConfirmedScreenResolution());
    ApplyResolutionSettings(false);
    // The dynamic-resolution check follows the old mode: until the engine application exists.
    OnGameUserSettingsUINeedsUpdate.Broadcast();
    OnRevertVideoModeNative.Broadcast(GetScreenResolution(), GetFullscreenMode());
    OnRevertVideoMode.Broadcast(GetScreenResolution(), GetFullscreenMode());
}

// Brings the stored resolution position and the engine's last confirmed resolution into agreement,
// without a popup. If that resolution is no longer in the list, both settings go to their
// defaults; if it is merely at another position, the stored settings win.
void UOstraGameUserSettings::VerifyWindowModeAndResolution()
{
    using S = EOstraSetting;
    const std::vector<FIntPoint> Resolutions = GetSupportedResolutions();
    const auto Confirmed = std::find(Resolutions.begin(), Resolutions.end(), GetLastConfirmedScreenResolution());
    // Starts at -1 so that a failed read matches no position and the range check below leaves the
    // resolution alone.
    float IndexValue = -1.0f;
    if (Confirmed == Resolutions.end())
    {
        float Default = 0.0f;
        if (GetDefaultSetting(S::Video_Display_WindowMode, Default))
        {
            SetSetting(S::Video_Display_WindowMode, Default, EOstraSettingChangeMode::ForcedChange);
        }
        if (GetDefaultSetting(S::Video_Display_Resolution, Default))
        {
            SetSetting(S::Video_Display_Resolution, Default, EOstraSettingChangeMode::ForcedChange);
        }
    }
    else if (GetSetting(S::Video_Display_Resolution, IndexValue) && FMath::TruncToInt32(IndexValue) == int32(Confirmed - Resolutions.begin()))
    {
        return;
    }
    float ModeValue = 0.0f;
    GetSetting(S::Video_Display_WindowMode, ModeValue);
    GetSetting(S::Video_Display_Resolution, IndexValue);
    const int32 Index = FMath::TruncToInt32(IndexValue);
    if (Index >= 0 && Index < int32(Resolutions.size()))
    {
        SetScreenResolution(Resolutions[size_t(Index)]);
    }
    // A missing mode is read as 0, and the clamp keeps a stored number from being cast to
    // something beyond Windowed.
    SetFullscreenMode(EWindowMode(std::clamp(FMath::TruncToInt32(ModeValue), 0, int32(EWindowMode::Windowed))));
    ApplyResolutionSettings(false);
    // Pending first, so that the confirmation goes through.
    InitializationState.Add(FInit::VideoModeConfirmationPending);
    // Also drops the unconfirmed entries the forced changes above may have left, and saves if the
    // store is initialised.
    ConfirmWindowModeAndResolution();
}

// Holds the engine's confirmation back during a trial. Without this the trial mode would become
// the last confirmed one, and a revert would have nothing older to return to.
void UOstraGameUserSettings::ConfirmVideoMode()
{
    if (!InitializationState.Has(FInit::VideoModeConfirmationPending))
    {
        UGameUserSettings::ConfirmVideoMode();
    }
}

// --- the engine's user settings ---

void UOstraGameUserSettings::ApplyNonResolutionSettings()
{
    UGameUserSettings::ApplyNonResolutionSettings();
    if (FramegenApplyPending != 0)
    {
        // The frame-generation settings go to the renderer here: until the engine application exists.
        FramegenApplyPending = 0;
    }
    // Lowered after the base class has applied its settings, which completes the request raised by
    // SetSetting or ConfirmSetting.
    InitializationState.Remove(FInit::EngineApplyPending);
}

void UOstraGameUserSettings::SaveSettings()
{
    // Neither before the initialisation has taken the saved values over nor without the save: an empty save must
    // never go over the player's file.
    if (!IsInitialized() || !SettingsSave)
    {
        return;
    }
    // Kept behind the check above, so the engine's own settings and the plugin's save are written
    // together or not at all.
    UGameUserSettings::SaveSettings();
    std::map<EOstraSetting, float> Saved;
    for (int32 Id = 1; Id < int32(EOstraSetting::MAX); ++Id)
    {
        const EOstraSetting Setting = EOstraSetting(Id);
        // The player's value, never an override's; the last confirmed value, never an unconfirmed one.
        if (const float* Kept = FindSettingValue(OverrideSettings, Setting))
        {
            Saved[Setting] = *Kept;
        }
        else if (const float* Confirmed = FindSettingValue(UnconfirmedSettings, Setting))
        {
            // A change from 2 to 3 that awaits confirmation is saved as 2.
            Saved[Setting] = *Confirmed;
        }
        else if (const float* Current = FindSettingValue(CurrentSettings, Setting))
        {
            // Settings without a value in any of the maps are left out of the save rather than
            // written as 0.
            Saved[Setting] = *Current;
        }
    }
    SettingsSave->StoreSettings(Saved);
    // The event is sent only after a successful write; a failed one is not announced here.
    if (SettingsSave->SaveGameToSlotForLocalPlayer())
    {
        OnSettingsSavedNative.Broadcast(SettingsSave->GetSaveSlotName());
    }
}
