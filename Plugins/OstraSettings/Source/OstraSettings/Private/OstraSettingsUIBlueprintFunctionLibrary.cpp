/*
 * Answers the settings menu's questions about one table entry: whether it shows, what it is
 * called, which control it has, what value it holds and how that value reads as text.
 * CollectValidEntryNamesFromTable picks the rows to show, the getters then read through the
 * entry's control, its custom handler or the user settings, and UpdateSettings writes a new value
 * back. The functions keep no state of their own; values live in the engine's user settings object
 * or behind the handler. When a control, handler or settings object is absent, the value getters
 * fall back to a neutral answer.
 */
#include "OstraSettingsUIBlueprintFunctionLibrary.h"
#include "UI/Slider.h"
#include "Content/DataTable.h"
#include "Framework/Engine.h"
#include "Object/ClassRegistration.h"
#include "OstraGameUserSettings.h"
#include "OstraSettingsUIDeveloperSettings.h"
#include "UI/UserWidget.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOstraSettingsUIBlueprintFunctionLibrary, "OstraSettings")

namespace
{
using FLibrary = UOstraSettingsUIBlueprintFunctionLibrary;

// Returns a reference to one of its two arguments' texts, so the result lives only as long as the
// entry it came from. An override for the current platform wins even when its text is empty.
const FText& SettingsUIPlatformText(const std::map<EOstraPlatformType, FText>& Overrides, const FText& Fallback)
{
    const auto Found = Overrides.find(UOstraBlueprintFunctionLibrary::GetCurrentPlatformType());
    return Found != Overrides.end() ? Found->second : Fallback;
}

// These three give null when the entry holds nothing of the requested type, and their callers use
// that as the test for the kind of entry.
const FPickerControlBase* SettingsUIPicker(const FOstraSettingEntry& Entry) { return Entry.ControlType.GetPtr<FPickerControlBase>(); }
const FSliderControl* SettingsUISlider(const FInstancedStruct& Control) { return Control.GetPtr<FSliderControl>(); }
const FOstraSettingCustomHandler* SettingsUIHandler(const FOstraSettingEntry& Entry) { return Entry.CustomHandler.GetPtr<FOstraSettingCustomHandler>(); }
} // namespace

UOstraGameUserSettings* UOstraSettingsUIBlueprintFunctionLibrary::GetSettings()
{
    return GEngine ? Cast<UOstraGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
}

// Takes the first name available: the platform's or general display name, the first underlying
// setting's enumerator, the handler's struct name, then a fixed marker. An unnamed entry for
// Game_UserInterface_Scale therefore reads "EOstraSetting::Game_UserInterface_Scale". The
// fallbacks are culture invariant, as they are identifiers and not text to translate.
FText UOstraSettingsUIBlueprintFunctionLibrary::GetSettingName(const FOstraSettingEntry& InEntry)
{
    const FText& Name = SettingsUIPlatformText(InEntry.PlatformNameOverrides, InEntry.DisplayName);
    if (!Name.IsEmpty())
    {
        return Name;
    }
    if (!InEntry.UnderlyingSettings.empty())
    {
        return FText::AsCultureInvariant("EOstraSetting::" + StaticEnum<EOstraSetting>()->GetNameStringByValue(int64(InEntry.UnderlyingSettings.front())));
    }
    if (const UScriptStruct* Handler = InEntry.CustomHandler.GetScriptStruct())
    {
        return FText::AsCultureInvariant(Handler->GetName());
    }
    return FText::AsCultureInvariant("INVALID SETTING");
}

FText UOstraSettingsUIBlueprintFunctionLibrary::GetSettingDescription(const FOstraSettingEntry& InEntry)
{
    return SettingsUIPlatformText(InEntry.PlatformDescriptionOverrides, InEntry.SettingDescription);
}

// The mask holds one bit for each platform group. A mask of 0 hides the entry on every platform
// listed here, while a platform the switch does not list shows every entry whatever its mask.
bool UOstraSettingsUIBlueprintFunctionLibrary::IsSettingInCurrentPlatformGroup(const FOstraSettingEntry& Entry)
{
    using P = EOstraPlatformType;
    switch (UOstraBlueprintFunctionLibrary::GetCurrentPlatformType())
    {
    case P::Windows:
    case P::Mac:
    case P::Linux:
    case P::SteamDeck:
    case P::PCHandheld:
        return (Entry.PlatformMask & uint8(EOstraSettingPlatformGroup::Desktop)) != 0;
    case P::Switch:
    case P::XboxSeries:
    case P::PS5:
        return (Entry.PlatformMask & uint8(EOstraSettingPlatformGroup::Console)) != 0;
    default:
        return true;
    }
}

bool UOstraSettingsUIBlueprintFunctionLibrary::IsSettingVisibleInCurrentRegion(const FOstraSettingEntry& Entry)
{
    // An empty region list hides the entry nowhere.
    return std::ranges::find(Entry.HideInRegions, UOstraBlueprintFunctionLibrary::GetSKURegion()) == Entry.HideInRegions.end();
}

bool UOstraSettingsUIBlueprintFunctionLibrary::IsSettingVisible(const FOstraSettingEntry& Entry)
{
    return !Entry.bHideInShipping && IsSettingInCurrentPlatformGroup(Entry) && IsSettingVisibleInCurrentRegion(Entry);
}

bool UOstraSettingsUIBlueprintFunctionLibrary::IsControlEditable(const FInstancedStruct& InControlType)
{
    const FOstraSettingControlType* Control = InControlType.GetPtr<FOstraSettingControlType>();
    // An entry without a control counts as editable here, so the block by frame generation still
    // decides in IsSettingEditable.
    return !Control || Control->IsEditable();
}

bool UOstraSettingsUIBlueprintFunctionLibrary::IsSettingEditable(const FOstraSettingEntry& InEntry)
{
    if (!IsControlEditable(InEntry.ControlType))
    {
        return false;
    }
    const UOstraGameUserSettings* Settings = GetSettings();
    // One blocked setting locks the whole entry, since UpdateSettings writes the same value to all
    // of them. Without a settings object the control alone decides.
    return !Settings || std::ranges::none_of(InEntry.UnderlyingSettings, [Settings](EOstraSetting Setting) { return Settings->IsSettingBlockedByFramegen(Setting); });
}

EOstraSettingControlType UOstraSettingsUIBlueprintFunctionLibrary::GetControlTypeForEntry(const FOstraSettingEntry& Entry)
{
    const FOstraSettingControlType* Control = Entry.ControlType.GetPtr<FOstraSettingControlType>();
    return Control ? Control->GetControlType() : EOstraSettingControlType::Invalid;
}

TSubclassOf<UUserWidget> UOstraSettingsUIBlueprintFunctionLibrary::GetCustomWidgetForEntry(const FOstraSettingEntry& Entry)
{
    const FCustomControl* Custom = Entry.ControlType.GetPtr<FCustomControl>();
    // The type is checked as well as the struct, so a control derived from FCustomControl that
    // reports another type gets no widget.
    return Custom && Custom->GetControlType() == EOstraSettingControlType::Custom ? Custom->CustomDisplayClass : TSubclassOf<UUserWidget>();
}

std::vector<FPickerSetting> UOstraSettingsUIBlueprintFunctionLibrary::GetPickerSettingInfo(const UObject* InWorldContext, const FOstraSettingEntry& Entry)
{
    const FPickerControlBase* Picker = SettingsUIPicker(Entry);
    if (!GEngine || !Picker)
    {
        return {};
    }
    std::vector<FPickerSetting> Choices = Picker->GetPickerSettings(InWorldContext);
    // A locked entry keeps its choices in the list, merely disabled, so the current one can still
    // be displayed.
    if (!IsSettingEditable(Entry))
    {
        for (FPickerSetting& Choice : Choices)
        {
            Choice.bEnabled = false;
        }
    }
    return Choices;
}

// Asks the sources in a fixed order: the upscaler exception, the picker's own selection, the first
// underlying setting, then the handler. The handler is reached only when the entry has no
// underlying settings.
int32 UOstraSettingsUIBlueprintFunctionLibrary::GetPickerValue(const FOstraSettingEntry& Entry)
{
    const FPickerControlBase* Picker = SettingsUIPicker(Entry);
    if (!Picker)
    {
        return 0;
    }
    const UOstraGameUserSettings* Settings = GetSettings();
    // With no upscaler chosen, the mode picker offers a single choice, so a mode stored earlier
    // must not be taken for the selection.
    if (Settings && std::ranges::find(Entry.UnderlyingSettings, EOstraSetting::Video_Upscaler_Mode) != Entry.UnderlyingSettings.end()
        && Settings->GetUpscalerType() == EOstraUpscalerType::None)
    {
        return 0;
    }
    // An answer of -1 means that the picker does not track a selection itself; 0 is a real
    // selection and is returned.
    if (const int32 Selected = Picker->GetSelectedIndex(); Selected != -1)
    {
        return Selected;
    }
    if (!Entry.UnderlyingSettings.empty())
    {
        float Value = 0.0f;
        return Settings && Settings->GetSetting(Entry.UnderlyingSettings.front(), Value)
            ? UOstraGameUserSettings::SettingValueToInteger(Entry.UnderlyingSettings.front(), Value)
            : 0;
    }
    const FOstraSettingCustomHandler* Handler = SettingsUIHandler(Entry);
    // The cast cuts the fraction off: a handler value of 2.9 selects 2.
    return Handler ? int32(Handler->GetHandlerValue()) : 0;
}

float UOstraSettingsUIBlueprintFunctionLibrary::GetSliderMinimumValue(const FInstancedStruct& InSlider)
{
    const FSliderControl* Slider = SettingsUISlider(InSlider);
    // A struct that holds no slider gives 0 for both ends of the range.
    return Slider ? Slider->GetMinimum() : 0.0f;
}

float UOstraSettingsUIBlueprintFunctionLibrary::GetSliderMaximumValue(const FInstancedStruct& InSlider)
{
    const FSliderControl* Slider = SettingsUISlider(InSlider);
    return Slider ? Slider->GetMaximum() : 0.0f;
}

ENumericValueType UOstraSettingsUIBlueprintFunctionLibrary::GetSliderType(const FInstancedStruct& InSlider)
{
    const FSliderControl* Slider = SettingsUISlider(InSlider);
    return Slider ? Slider->GetNumericType() : ENumericValueType::DecimalTwoPlaces;
}

float UOstraSettingsUIBlueprintFunctionLibrary::GetSliderValue(const FOstraSettingEntry& Entry)
{
    // The handler answers first, whether or not the entry's control is a slider, which matches the
    // order in which UpdateSettings writes.
    if (const FOstraSettingCustomHandler* Handler = SettingsUIHandler(Entry))
    {
        return Handler->GetHandlerValue();
    }
    const UOstraGameUserSettings* Settings = GetSettings();
    float Value = 0.0f;
    // GetSetting comes last because the tests before it guard the null settings object and the
    // empty list that it would use.
    if (!SettingsUISlider(Entry.ControlType) || Entry.UnderlyingSettings.empty() || !Settings || !Settings->GetSetting(Entry.UnderlyingSettings.front(), Value))
    {
        return 0.0f;
    }
    return Value;
}

// Turns a value into text in the current number format. DecimalPercentage takes a fraction and
// IntegerPercentage a value already in percent, so 0.25 and 25 both give the number 25 before the
// percentage pattern is applied.
FText UOstraSettingsUIBlueprintFunctionLibrary::FormatNumericValue(float Value, ENumericValueType Type)
{
    using N = ENumericValueType;
    // Both percentage types and whole numbers fall through to 0 digits.
    const int32 Digits = Type == N::DecimalOnePlace ? 1 : Type == N::DecimalTwoPlaces ? 2 : 0;
    FNumberFormattingOptions Options;
    Options.SetUseGrouping(true)
        .SetAlwaysSign(false)
        .SetRoundingMode(ERoundingMode::HalfToEven)
        .SetMinimumIntegralDigits(1)
        .SetMaximumIntegralDigits(324)
        .SetMinimumFractionalDigits(Digits)
        .SetMaximumFractionalDigits(Digits);
    const FText Number = FText::AsNumber(Type == N::DecimalPercentage ? double(Value) * 100.0 : double(Value), &Options);
    if (Type != N::IntegerPercentage && Type != N::DecimalPercentage)
    {
        return Number;
    }
    // The sign and its place come from the string table's pattern, so a translation can move them
    // around {value}.
    return FText::FormatNamed(UOstraSettingsUIDeveloperSettings::GetGenericOption("PercentageValueFormat"), {{"value", Number}});
}

FText UOstraSettingsUIBlueprintFunctionLibrary::GetNumericControlLabelForEntry(float Value, const FOstraSettingEntry& InEntry)
{
    const FSliderControl* Slider = SettingsUISlider(InEntry.ControlType);
    if (!Slider)
    {
        return FText::AsCultureInvariant("[INV]");
    }
    // A custom display replaces the standard formatting entirely and receives the slider to read
    // its properties.
    if (const FCustomNumericDisplay* Display = Slider->CustomDisplayClass.GetPtr<FCustomNumericDisplay>())
    {
        return Display->FormatValue(Value, *Slider);
    }
    return FormatNumericValue(Value, Slider->GetNumericType());
}

// Writes one value to everything behind the entry. With a handler, the underlying settings are not
// touched here. An entry with neither a handler nor settings returns true, as nothing failed.
bool UOstraSettingsUIBlueprintFunctionLibrary::UpdateSettings(const FOstraSettingEntry& Entry, float NewValue)
{
    if (!IsSettingEditable(Entry))
    {
        return false;
    }
    if (const FOstraSettingCustomHandler* Handler = SettingsUIHandler(Entry))
    {
        return Handler->SetHandlerValue(NewValue);
    }
    UOstraGameUserSettings* Settings = GetSettings();
    bool bAll = true;
    for (EOstraSetting Setting : Entry.UnderlyingSettings)
    {
        // bAll stands last so that a failure does not stop the later settings from being written.
        // SetSetting also answers false for an unchanged value, so a false result does not mean
        // that nothing was written.
        bAll = Settings && Settings->SetSetting(Setting, NewValue, EOstraSettingChangeMode::Regular) && bAll;
    }
    return bAll;
}

// Lists the visible rows in table order and thins out the separators. With S for a separator, the
// rows A, S1, S2, B, S3 give A, S2, B. A separator at the very start stays.
std::vector<FName> UOstraSettingsUIBlueprintFunctionLibrary::CollectValidEntryNamesFromTable(const UDataTable* InTable)
{
    std::vector<FName> Names;
    // The row struct must be exactly FOstraSettingEntry, because the rows are read as that type
    // below.
    if (!InTable || InTable->GetRowStruct() != FOstraSettingEntry::StaticStruct())
    {
        return Names;
    }
    bool bLastWasSeparator = false;
    InTable->ForeachRow<FOstraSettingEntry>("CollectValidEntryNamesFromTable", [&](FName RowName, const FOstraSettingEntry& Entry) {
        if (!IsSettingVisible(Entry))
        {
            // A hidden row leaves bLastWasSeparator alone, so two separators with nothing but
            // hidden rows between them still merge into one.
            return;
        }
        const bool bSeparator = Entry.Type == EOstraSettingEntryType::Separator;
        if (bSeparator && bLastWasSeparator)
        {
            // The earlier separator goes and the later one stays, directly above the rows it
            // introduces.
            Names.pop_back();
        }
        Names.push_back(RowName);
        bLastWasSeparator = bSeparator;
    });
    // The flag is set only right after a push, so the list cannot be empty here.
    if (bLastWasSeparator)
    {
        Names.pop_back();
    }
    return Names;
}

FReply UOstraSettingsUIBlueprintFunctionLibrary::BP_UpdateAnalogSliderValue(USlider* SliderWidget, const FGeometry& MyGeometry,
                                                                            const FAnalogInputEvent& InAnalogInputEvent)
{
    return IsValid(SliderWidget) ? SliderWidget->NativeOnAnalogValueChanged(MyGeometry, InAnalogInputEvent) : FReply::Unhandled();
}
