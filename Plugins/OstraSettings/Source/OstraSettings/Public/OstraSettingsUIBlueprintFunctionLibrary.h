#pragma once
// What the settings screens ask of a settings line (name, description, visibility, editability, slider range and
// label, picker choices and the current choice) and how they write a new value. Stateless: every call reads the
// engine's settings object afresh.
#include "Input/InputEvents.h"
#include "Object/BlueprintFunctionLibrary.h"
#include "OstraSettingEntry.h"
#include "UI/WidgetTypes.h"

class UDataTable;
class UOstraGameUserSettings;
class USlider;

class UOstraSettingsUIBlueprintFunctionLibrary : public UBlueprintFunctionLibrary
{
    QS_CLASS(UOstraSettingsUIBlueprintFunctionLibrary, UBlueprintFunctionLibrary)
public:
    // The platform's name, else DisplayName; an empty one falls back to the first setting's enumerator
    // ("EOstraSetting::Audio_Volume_Master"), else the handler's structure name, else "INVALID SETTING".
    static FText GetSettingName(const FOstraSettingEntry& InEntry);
    static FText GetSettingDescription(const FOstraSettingEntry& InEntry);
    static bool IsSettingInCurrentPlatformGroup(const FOstraSettingEntry& Entry);
    static bool IsSettingVisibleInCurrentRegion(const FOstraSettingEntry& Entry);
    static bool IsSettingVisible(const FOstraSettingEntry& Entry);
    // Not when the control says so or the frame generation blocks one of its settings.
    static bool IsSettingEditable(const FOstraSettingEntry& InEntry);
    static bool IsControlEditable(const FInstancedStruct& InControlType);
    static EOstraSettingControlType GetControlTypeForEntry(const FOstraSettingEntry& Entry);
    static TSubclassOf<UUserWidget> GetCustomWidgetForEntry(const FOstraSettingEntry& Entry);
    // The choices, each disabled when the line cannot be edited.
    static std::vector<FPickerSetting> GetPickerSettingInfo(const UObject* InWorldContext, const FOstraSettingEntry& Entry);
    static int32 GetPickerValue(const FOstraSettingEntry& Entry);
    static float GetSliderMinimumValue(const FInstancedStruct& InSlider);
    static float GetSliderMaximumValue(const FInstancedStruct& InSlider);
    static ENumericValueType GetSliderType(const FInstancedStruct& InSlider);
    static float GetSliderValue(const FOstraSettingEntry& Entry);
    // A slider row's analog input, handed to its slider; unhandled without one.
    static FReply BP_UpdateAnalogSliderValue(USlider* SliderWidget, const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent);
    // "[INV]" for a line that is no slider.
    static FText GetNumericControlLabelForEntry(float Value, const FOstraSettingEntry& InEntry);
    // Through the handler, else every underlying setting; false, changing nothing, when the line cannot be edited.
    static bool UpdateSettings(const FOstraSettingEntry& Entry, float NewValue);
    // The visible rows in order, runs of separators kept as their last and a trailing one dropped.
    static std::vector<FName> CollectValidEntryNamesFromTable(const UDataTable* InTable);

    // A value in a numeric type's form (percentages through "PercentageValueFormat").
    static FText FormatNumericValue(float Value, ENumericValueType Type);
    // The engine's settings object, or null before the engine or after it.
    static UOstraGameUserSettings* GetSettings();
};
