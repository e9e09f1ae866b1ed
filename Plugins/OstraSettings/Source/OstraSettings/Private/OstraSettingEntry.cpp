/*
 * Supplies the choices, locks, displayed values and preset handling behind the lines of a settings
 * screen, and registers the structs that describe those lines. The functions hold no copy of a
 * setting: they fetch the settings object on each call, and the shared reader includes unconfirmed
 * changes, so one line's answer follows an edit made on another. Preset handlers translate between
 * a picker's float and a quality or difficulty that stands for many settings at once. Without a
 * settings object, the lists that need one come back empty and preset writes return false.
 */
#include "OstraSettingEntry.h"
#include "Content/StringTable.h"
#include "Content/Texture2D.h"
#include "Object/ClassRegistration.h"
#include "OstraGameUserSettings.h"
#include "OstraSettingsUIBlueprintFunctionLibrary.h"
#include "OstraSettingsUIDeveloperSettings.h"
#include "UI/UserWidget.h"

#include <algorithm>
#include <optional>

// Entries are built below by position as index, label and enabled, so that order must hold. A
// blocked choice stays in its list with bEnabled false, which keeps the other choices in place.
QS_IMPLEMENT_STRUCT(FPickerSetting, "OstraSettings", [](auto& S) {
    QS_PROPERTY(S, SettingIndex);
    QS_PROPERTY(S, DisplayLabel);
    QS_PROPERTY(S, bEnabled);
})

QS_IMPLEMENT_STRUCT(FOstraSettingControlType, "OstraSettings")
QS_IMPLEMENT_STRUCT(FPickerControlBase, "OstraSettings")
QS_IMPLEMENT_STRUCT(FSliderControl, "OstraSettings", [](auto& S) { QS_PROPERTY(S, CustomDisplayClass); })
QS_IMPLEMENT_STRUCT(FCustomControl, "OstraSettings", [](auto& S) { QS_PROPERTY(S, CustomDisplayClass); })
QS_IMPLEMENT_STRUCT(FKeybindControl, "OstraSettings", [](auto& S) { QS_PROPERTY(S, MappingName); })
QS_IMPLEMENT_STRUCT(FGenericPicker, "OstraSettings", [](auto& S) { QS_PROPERTY(S, Settings); })
QS_IMPLEMENT_STRUCT(FFixedChoicePicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FOnOffPicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FOnOffPickerBlockedByDLSS, "OstraSettings")
QS_IMPLEMENT_STRUCT(FInvertedOnOffPicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FRegularInvertedPicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FCameraDistancePicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FCombatCameraDistancePicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FQualityPicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FQualityPresetPicker, "OstraSettings", [](auto& S) { QS_PROPERTY(S, bShowCustom); })
QS_IMPLEMENT_STRUCT(FConsoleQualityPresetPicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FColorblindModePicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FResolutionPicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FWindowModePicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FLanguagePicker, "OstraSettings", [](auto& S) { QS_PROPERTY(S, Type); })
QS_IMPLEMENT_STRUCT(FUpscalingTechnologyPicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FUpscailingModePicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FFramegenTechPicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FFramegenModePicker, "OstraSettings")
QS_IMPLEMENT_STRUCT(FNumericValueControl, "OstraSettings", [](auto& S) {
    // FRemapValueDisplay asks a slider for its range through GetMinimum and GetMaximum, not
    // through these fields. That matters because a control may compute an end of its range, as
    // FFPSControl does.
    QS_PROPERTY(S, Minimum);
    QS_PROPERTY(S, Maximum);
    QS_PROPERTY(S, Type);
})
QS_IMPLEMENT_STRUCT(FFPSControl, "OstraSettings")
QS_IMPLEMENT_STRUCT(FColorblindSeverityStrenghtControl, "OstraSettings")
QS_IMPLEMENT_STRUCT(FCustomNumericDisplay, "OstraSettings")
QS_IMPLEMENT_STRUCT(FRemapValueDisplay, "OstraSettings", [](auto& S) {
    // The presented range may run backwards, with the minimum above the maximum; FormatValue sorts
    // the two ends before it clamps.
    QS_PROPERTY(S, PresentedMinimum);
    QS_PROPERTY(S, PresentedMaximum);
    QS_PROPERTY(S, RemappedType);
})
QS_IMPLEMENT_STRUCT(FFPSValueDisplay, "OstraSettings")
QS_IMPLEMENT_STRUCT(FOstraSettingCustomHandler, "OstraSettings")
QS_IMPLEMENT_STRUCT(FClickCustomHandler, "OstraSettings")
QS_IMPLEMENT_STRUCT(FQualityPresetCustomHandler, "OstraSettings")
QS_IMPLEMENT_STRUCT(FConsoleQualityPresetCustomHandler, "OstraSettings")
QS_IMPLEMENT_STRUCT(FDifficultyPresetCustomHandler, "OstraSettings")
QS_IMPLEMENT_STRUCT(FOstraSettingEntry, "OstraSettings", [](auto& S) {
    QS_PROPERTY(S, Type);
    QS_PROPERTY(S, bHideInShipping);
    QS_PROPERTY(S, HideInRegions);
    QS_PROPERTY(S, PlatformMask);
    QS_PROPERTY(S, ConsolePlatformMask);
    QS_PROPERTY(S, DisplayName);
    QS_PROPERTY(S, PlatformNameOverrides);
    QS_PROPERTY(S, SettingDescription);
    QS_PROPERTY(S, PlatformDescriptionOverrides);
    QS_PROPERTY(S, SettingPreviewImage);
    QS_PROPERTY(S, ControlType);
    QS_PROPERTY(S, UnderlyingSettings);
    // The type of handler stored here decides what the line can do. The row widget asks for an
    // FClickCustomHandler and ignores clicks when the entry holds none.
    QS_PROPERTY(S, CustomHandler);
    QS_PROPERTY(S, DependsOn);
})

namespace
{
using S = EOstraSetting;

// The setting's value with unconfirmed changes, when it can be read.
std::optional<float> SettingEntryValue(EOstraSetting Setting)
{
    float Value = 0.0f;
    const UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    // A failed read must stay distinct from 0, because 0 is a real value to the callers: provider
    // 0, for example, locks the frame-generation mode.
    if (Settings && Settings->GetSetting(Setting, Value))
    {
        return Value;
    }
    return std::nullopt;
}

// Keeps each choice's own value as its index, so the values may have gaps: choices valued 0 and 2
// stay 0 and 2. Numbering them by position would select the wrong setting value. Each choice comes
// out enabled.
std::vector<FPickerSetting> SettingEntryChoices(const std::vector<FOstraSettingChoice>& Choices)
{
    std::vector<FPickerSetting> Result;
    for (const FOstraSettingChoice& Choice : Choices)
    {
        Result.push_back({Choice.Value, UOstraSettingsUIDeveloperSettings::GetGenericOption(Choice.Label), true});
    }
    return Result;
}

// Must stay equal to the value that the window-mode setting uses for windowed fullscreen; the
// resolution line's lock and selection both rest on it.
constexpr int32 SettingEntryWindowedFullscreen = 1;

// An unreadable window mode counts as not windowed fullscreen, which leaves the resolution line
// editable.
bool IsWindowedFullscreen()
{
    const std::optional<float> Mode = SettingEntryValue(S::Video_Display_WindowMode);
    return Mode && UOstraGameUserSettings::SettingValueToInteger(S::Video_Display_WindowMode, *Mode) == SettingEntryWindowedFullscreen;
}

// No provider: frame generation is off.
bool HasFramegenProvider()
{
    const std::optional<float> Provider = SettingEntryValue(S::Video_Framegen_Provider);
    // Only a provider that reads as 0 gives false. An unreadable one gives true, so the mode line
    // is not locked on missing information.
    return !Provider || UOstraGameUserSettings::SettingValueToInteger(S::Video_Framegen_Provider, *Provider) != 0;
}
} // namespace

// The index is the list's size before the push, so three keys become 0, 1 and 2. The order of
// GetLabelKeys therefore decides which value each label writes, and reordering the keys changes
// the meaning of stored values.
std::vector<FPickerSetting> FFixedChoicePicker::GetPickerSettings(const UObject*) const
{
    std::vector<FPickerSetting> Result;
    for (const char* Key : GetLabelKeys())
    {
        Result.push_back({int32(Result.size()), UOstraSettingsUIDeveloperSettings::GetGenericOption(Key), true});
    }
    return Result;
}

std::vector<const char*> FQualityPresetPicker::GetLabelKeys() const
{
    std::vector<const char*> Keys = FQualityPicker::GetLabelKeys();
    if (bShowCustom)
    {
        // Appended last so that the quality keys keep their positions. After four quality keys at
        // 0 to 3 it lands on 4, the value of CustomVideoPresetChoice, which has to match.
        Keys.push_back("Option_Quality_Custom");
    }
    return Keys;
}

// In windowed fullscreen the desktop decides the resolution, so the line is locked and
// GetSelectedIndex shows the desktop's entry instead.
bool FResolutionPicker::IsEditable() const { return !IsWindowedFullscreen(); }

int32 FResolutionPicker::GetSelectedIndex() const
{
    const UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    if (!Settings || !IsWindowedFullscreen())
    {
        // No index to impose: -1 stands for the ordinary case, in which this picker does not
        // override the selection.
        return -1;
    }
    return Settings->GetSupportedResolutionIndex(UGameUserSettings::GetDesktopResolution());
}

std::vector<FPickerSetting> FResolutionPicker::GetPickerSettings(const UObject*) const
{
    std::vector<FPickerSetting> Result;
    if (const UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings())
    {
        for (const FIntPoint& Resolution : Settings->GetSupportedResolutions())
        {
            // The index is the position in the supported list, the same list GetSelectedIndex
            // searches, so neither may be filtered or sorted alone. A size of 2560 by 1440 reads
            // "2560 x 1440".
            Result.push_back({int32(Result.size()), FText::FromString(QS::Printf("%i x %i", Resolution.X, Resolution.Y)), true});
        }
    }
    return Result;
}

std::vector<FPickerSetting> FWindowModePicker::GetPickerSettings(const UObject*) const
{
    std::vector<FOstraSettingChoice> Choices;
    // A static call, so the window modes are listed even when there is no settings object.
    UOstraGameUserSettings::GetWindowModeChoices(Choices);
    return SettingEntryChoices(Choices);
}

std::vector<FPickerSetting> FLanguagePicker::GetPickerSettings(const UObject*) const
{
    std::vector<FPickerSetting> Result;
    const UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    if (!Settings)
    {
        return Result;
    }
    // The labels come from this table under each language's ISO code, so a newly supported
    // language needs a row with its code there.
    const FName Table = UOstraSettingsUIDeveloperSettings::GetStringTableId(GetDefault<UOstraSettingsUIDeveloperSettings>()->LanguageStringTable);
    for (EOstraLanguage Language : Settings->GetSupportedLanguages(Type))
    {
        // Numbered by position in the list for this Type. The same language can have a different
        // index in a picker of another type, so an index must not be carried from one to the
        // other.
        Result.push_back({int32(Result.size()), FText::FromStringTable(Table, UOstraGameUserSettings::GetLanguageISOCode(Language)), true});
    }
    return Result;
}

std::vector<FPickerSetting> FUpscalingTechnologyPicker::GetPickerSettings(const UObject*) const
{
    // Frame generation by FSR needs an upscaler to run on.
    const std::optional<float> Provider = SettingEntryValue(S::Video_Framegen_Provider);
    // Provider 1 is the FSR case. An unreadable provider blocks nothing.
    const bool bNoneBlocked = Provider && UOstraGameUserSettings::SettingValueToInteger(S::Video_Framegen_Provider, *Provider) == 1;
    std::vector<FPickerSetting> Result;
    for (const FOstraUpscalerTechnologyEntry& Entry : UOstraGameUserSettings::GetUpscalerTechnologies())
    {
        // With provider 1 the None entry gets false and the rest true; with provider 0 the inner
        // test is false throughout, so all entries are enabled.
        Result.push_back({Entry.Value, UOstraSettingsUIDeveloperSettings::GetGenericOption(Entry.Label),
                          !(bNoneBlocked && Entry.Type == EOstraUpscalerType::None)});
    }
    return Result;
}

// Locked when there is no settings object, unlike the resolution line, which stays editable then.
bool FUpscailingModePicker::IsEditable() const
{
    const UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    return Settings && Settings->IsUpscalerModeChoiceEditable();
}

std::vector<FPickerSetting> FUpscailingModePicker::GetPickerSettings(const UObject*) const
{
    std::vector<FOstraSettingChoice> Choices;
    if (const UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings())
    {
        Settings->GetUpscalerModeChoices(Choices);
    }
    return SettingEntryChoices(Choices);
}

// Choices keep the values the settings object gives them, which are the numbers tested elsewhere
// in this file, 0 for no provider and 1 for FSR.
std::vector<FPickerSetting> FFramegenTechPicker::GetPickerSettings(const UObject*) const
{
    std::vector<FOstraSettingChoice> Choices;
    if (const UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings())
    {
        Settings->GetFramegenProviderChoices(Choices);
    }
    return SettingEntryChoices(Choices);
}

bool FFramegenModePicker::IsEditable() const { return HasFramegenProvider(); }

// Without a provider the locked line is pinned to index 0, whatever mode is stored; with one, -1
// leaves the selection alone. The lock and the pin share one test so that they cannot disagree.
int32 FFramegenModePicker::GetSelectedIndex() const { return HasFramegenProvider() ? -1 : 0; }

// The provider is not checked here; IsEditable does the locking, and the list is whatever the
// settings object offers.
std::vector<FPickerSetting> FFramegenModePicker::GetPickerSettings(const UObject*) const
{
    std::vector<FOstraSettingChoice> Choices;
    if (const UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings())
    {
        Settings->GetFramegenModeChoices(Choices);
    }
    return SettingEntryChoices(Choices);
}

// The frame rate can be edited only while the limit setting reads as non-zero; an unreadable limit
// locks it.
bool FFPSControl::IsEditable() const
{
    const std::optional<float> Limit = SettingEntryValue(S::Video_Display_LimitFramerate);
    return Limit && UOstraGameUserSettings::SettingValueToInteger(S::Video_Display_LimitFramerate, *Limit) != 0;
}

float FFPSControl::GetMaximum() const
{
    float Default = 0.0f;
    const UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    // Both the settings object and a readable default are needed; if either is lacking, the slider
    // ends at 30. The setting's default thus doubles as its upper limit.
    return Settings && Settings->GetDefaultSetting(S::Video_Display_FPS, Default) ? Default : 30.0f;
}

bool FColorblindSeverityStrenghtControl::IsEditable() const
{
    const std::optional<float> Mode = SettingEntryValue(S::Video_Accessibility_ColorblindMode);
    // The fraction is cut off before the clamp: 0.9 becomes 0 and locks the severity, 7 becomes 3
    // and leaves it editable, and -1 becomes 0 and locks it.
    return Mode && std::clamp(int32(*Mode), 0, 3) != 0;
}

// Maps the slider's range linearly onto the presented one. On a slider from 0 to 2 presented as 0
// to 100, the value 0.5 gives 100 * 0.5 / 2 + 0 = 25.
FText FRemapValueDisplay::FormatValue(float Value, const FSliderControl& Slider) const
{
    const float Span = Slider.GetMaximum() - Slider.GetMinimum();
    // A slider of one value has nothing to spread over the presented range.
    float Shown = PresentedMinimum;
    if (Span != 0.0f)
    {
        Shown = (PresentedMaximum - PresentedMinimum) * (Value - Slider.GetMinimum()) / Span + PresentedMinimum;
    }
    // std::clamp is undefined when its low bound exceeds its high one, hence the sorting. A range
    // presented as 100 to 0 works this way: a quarter along the slider gives -100 * 0.25 + 100 =
    // 75.
    Shown = std::clamp(Shown, std::min(PresentedMinimum, PresentedMaximum), std::max(PresentedMinimum, PresentedMaximum));
    return UOstraSettingsUIBlueprintFunctionLibrary::FormatNumericValue(Shown, RemappedType);
}

// Shows the slider's value unscaled, in the slider's own numeric type.
FText FFPSValueDisplay::FormatValue(float Value, const FSliderControl& Slider) const
{
    return UOstraSettingsUIBlueprintFunctionLibrary::FormatNumericValue(Value, Slider.GetNumericType());
}

// --- the preset lines ---

namespace
{
// Reported when the values form no preset. It has to equal the position of the custom entry in the
// preset picker's list.
constexpr float CustomVideoPresetChoice = 4.0f;
// The difficulty counterpart. SetHandlerValue refuses it only while it is not below
// EOstraGameDifficulty::MAX, so adding a difficulty means checking this number too.
constexpr float CustomDifficultyPresetChoice = 5.0f;

// The video preset the values form, with or without unconfirmed changes; none without settings or for custom values.
std::optional<EOstraQuality> RecognisedVideoPreset(bool bAcceptUnconfirmed)
{
    const UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    EOstraQuality Quality = EOstraQuality::MAX;
    return Settings && Settings->GetCurrentVideoPreset(Quality, bAcceptUnconfirmed) ? std::optional(Quality) : std::nullopt;
}
} // namespace

// Includes unconfirmed changes, so moving one setting away from its preset turns this line to
// custom before anything is confirmed. A preset that cannot be converted to a float also reads as
// custom.
float FQualityPresetCustomHandler::GetHandlerValue() const
{
    float Value = CustomVideoPresetChoice;
    const std::optional<EOstraQuality> Preset = RecognisedVideoPreset(true);
    return Preset && UOstraGameUserSettings::ConvertQualityToFloat(*Preset, Value) ? Value : CustomVideoPresetChoice;
}

bool FQualityPresetCustomHandler::SetHandlerValue(float Value) const
{
    UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    EOstraQuality Quality = EOstraQuality::MAX;
    // The order matters: the conversion fills Quality before the preview reads it, and a failed
    // conversion stops the chain, so the MAX placeholder is never previewed.
    return Settings && UOstraGameUserSettings::ConvertFloatToQuality(Value, Quality) && Settings->PreviewVideoPreset(Quality);
}

bool FQualityPresetCustomHandler::RevertToDefault(const UObject*) const
{
    UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    if (!Settings)
    {
        return false;
    }
    Settings->RequestApplyDefaultVideoPreset();
    // True means that the request was made; it does not report whether a preset was applied.
    return true;
}

// Compares presets, not single settings: when either the shown or the confirmed values form no
// preset, the answer is false even if settings differ.
bool FConsoleQualityPresetCustomHandler::HasUnappliedValue(const UObject*) const
{
    const std::optional<EOstraQuality> Shown = RecognisedVideoPreset(true);
    const std::optional<EOstraQuality> Confirmed = RecognisedVideoPreset(false);
    return Shown && Confirmed && *Shown != *Confirmed;
}

// Goes back by applying the confirmed preset as a whole. If the confirmed values form no preset
// there is nothing to return to, and the result is false.
bool FConsoleQualityPresetCustomHandler::RevertToApplied(const UObject*) const
{
    UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    const std::optional<EOstraQuality> Confirmed = RecognisedVideoPreset(false);
    return Settings && Confirmed && Settings->ApplyVideoPreset(*Confirmed);
}

bool FConsoleQualityPresetCustomHandler::IsAtDefault(const UObject*) const
{
    const std::optional<EOstraQuality> Shown = RecognisedVideoPreset(true);
    // Values that form no preset count as being at the default. Low has to stay the same preset
    // that RevertToDefault applies, or a line just reverted would not read as default.
    return !Shown || *Shown == EOstraQuality::Low;
}

bool FConsoleQualityPresetCustomHandler::RevertToDefault(const UObject*) const
{
    UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    return Settings && Settings->ApplyVideoPreset(EOstraQuality::Low);
}

// The enum's ordinal is the picker's value, so the picker's labels must follow the order of
// EOstraGameDifficulty.
float FDifficultyPresetCustomHandler::GetHandlerValue() const
{
    const UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    EOstraGameDifficulty Difficulty = EOstraGameDifficulty::MAX;
    return Settings && Settings->GetCurrentDifficultyPreset(Difficulty, true) ? float(Difficulty) : CustomDifficultyPresetChoice;
}

bool FDifficultyPresetCustomHandler::SetHandlerValue(float Value) const
{
    UOstraGameUserSettings* Settings = UOstraSettingsUIBlueprintFunctionLibrary::GetSettings();
    // The preset lookup would read any value past Immersive as Nightmare: the custom choice must not write it.
    const int32 Ordinal = FMath::TruncToInt32(Value);
    // The range is checked before the cast, so only declared ordinals reach the preview. A value
    // of 1.9 selects ordinal 1, and -1 is refused.
    return Settings && Ordinal >= 0 && Ordinal < int32(EOstraGameDifficulty::MAX) && Settings->PreviewDifficultyPreset(EOstraGameDifficulty(Ordinal));
}
