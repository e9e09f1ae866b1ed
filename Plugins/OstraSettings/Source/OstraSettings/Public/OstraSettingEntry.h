#pragma once
// One line of a settings page, as a row of a settings table: which settings it edits, how it is drawn (the control
// kinds: pickers, sliders, a key binding, a widget of its own), what it is called on each platform and when it is
// hidden; and the custom handlers a line may carry instead of the settings model. Every kind is held in an instanced
// structure, so content names the kind and the screens ask it through the settings UI library.
#include "Content/DataTable.h"
#include "Core/Text.h"
#include "Object/InstancedStruct.h"
#include "Object/SoftObjectPtr.h"
#include "Object/SubclassOf.h"
#include "OstraBlueprintFunctionLibrary.h"
#include "OstraSettingsTypes.h"
#include "UI/Reply.h"

#include <map>
#include <vector>

class UObject;
class UTexture2D;
class UUserWidget;

// A line that edits settings, a separator between sections, or the place where the page lists one line per
// rebindable input.
QS_ENUM(EOstraSettingEntryType, uint8, Setting = 0, Separator = 1, Keybindings = 2)
QS_ENUM(EOstraSettingControlType, uint8, Invalid = 0, Slider = 1, Picker = 2, Binding = 3, Custom = 4)
QS_ENUM(ENumericValueType, uint8, Integer = 0, IntegerPercentage = 1, DecimalOnePlace = 2, DecimalTwoPlaces = 3, DecimalPercentage = 4)
// The bits of a row's PlatformMask.
QS_ENUM(EOstraSettingPlatformGroup, uint8, Desktop = 1, Console = 2)
QS_ENUM(EOstraSettingConsolePlatformMask, uint8, XSS = 1, XSX = 2, PS5 = 4, PS5Pro = 8)

// One choice of a picker: the value choosing it writes and its label.
struct FPickerSetting
{
    QS_STRUCT(FPickerSetting)
    int32 SettingIndex = 0;
    FText DisplayLabel;
    bool bEnabled = true;
};

// --- control kinds ---

struct FOstraSettingControlType
{
    QS_STRUCT(FOstraSettingControlType)
    virtual ~FOstraSettingControlType() = default;
    virtual bool IsEditable() const { return true; }
    // Every family answers its own; a bare control is no control.
    virtual EOstraSettingControlType GetControlType() const { return EOstraSettingControlType::Invalid; }
};

struct FPickerControlBase : public FOstraSettingControlType
{
    QS_DERIVED_STRUCT(FPickerControlBase, FOstraSettingControlType)
    EOstraSettingControlType GetControlType() const override { return EOstraSettingControlType::Picker; }
    // -1: the line shows its setting's value.
    virtual int32 GetSelectedIndex() const { return -1; }
    virtual std::vector<FPickerSetting> GetPickerSettings(const UObject* WorldContext) const { return {}; }
};

struct FCustomNumericDisplay;

struct FSliderControl : public FOstraSettingControlType
{
    QS_DERIVED_STRUCT(FSliderControl, FOstraSettingControlType)
    EOstraSettingControlType GetControlType() const override { return EOstraSettingControlType::Slider; }
    // Only its concrete kinds are used.
    virtual float GetMinimum() const { return 0.0f; }
    virtual float GetMaximum() const { return 0.0f; }
    virtual ENumericValueType GetNumericType() const { return ENumericValueType::Integer; }

    // Empty, or one FCustomNumericDisplay kind that shows the value instead of the numeric type.
    FInstancedStruct CustomDisplayClass;
};

struct FCustomControl : public FOstraSettingControlType
{
    QS_DERIVED_STRUCT(FCustomControl, FOstraSettingControlType)
    EOstraSettingControlType GetControlType() const override { return EOstraSettingControlType::Custom; }
    TSubclassOf<UUserWidget> CustomDisplayClass;
};

struct FKeybindControl : public FOstraSettingControlType
{
    QS_DERIVED_STRUCT(FKeybindControl, FOstraSettingControlType)
    EOstraSettingControlType GetControlType() const override { return EOstraSettingControlType::Binding; }
    FName MappingName;
};

// --- pickers: labels are keys of the generic-options string table ---

// Choices listed in the row itself.
struct FGenericPicker : public FPickerControlBase
{
    QS_DERIVED_STRUCT(FGenericPicker, FPickerControlBase)
    std::vector<FPickerSetting> GetPickerSettings(const UObject* WorldContext) const override { return Settings; }
    std::vector<FPickerSetting> Settings;
};

// Fixed choices: each label key in order, its index its position.
struct FFixedChoicePicker : public FPickerControlBase
{
    QS_DERIVED_STRUCT(FFixedChoicePicker, FPickerControlBase)
    std::vector<FPickerSetting> GetPickerSettings(const UObject* WorldContext) const override;
    virtual std::vector<const char*> GetLabelKeys() const { return {}; }
};

#define QS_OSTRA_FIXED_PICKER(Name, ...)                                                                               \
    struct Name : public FFixedChoicePicker                                                                            \
    {                                                                                                                  \
        QS_DERIVED_STRUCT(Name, FFixedChoicePicker)                                                                    \
        std::vector<const char*> GetLabelKeys() const override { return {__VA_ARGS__}; }                             \
    };
QS_OSTRA_FIXED_PICKER(FOnOffPicker, "Option_Off", "Option_On")
QS_OSTRA_FIXED_PICKER(FInvertedOnOffPicker, "Option_On", "Option_Off")
QS_OSTRA_FIXED_PICKER(FRegularInvertedPicker, "Option_Regular", "Option_Inverted")
QS_OSTRA_FIXED_PICKER(FCameraDistancePicker, "Option_CameraNear", "Option_CameraFar")
QS_OSTRA_FIXED_PICKER(FCombatCameraDistancePicker, "Option_CameraNear", "Option_CameraRegular", "Option_CameraFar")
QS_OSTRA_FIXED_PICKER(FQualityPicker, "Option_Quality_Low", "Option_Quality_Medium", "Option_Quality_High", "Option_Quality_Ultra")
QS_OSTRA_FIXED_PICKER(FConsoleQualityPresetPicker, "Options_ConsolePreset_Quality", "Options_ConsolePreset_Balanced",
                      "Options_ConsolePreset_Performance")
QS_OSTRA_FIXED_PICKER(FColorblindModePicker, "Option_Colorblind_NormalVision", "Option_Colorblind_Deuteranope",
                      "Option_Colorblind_Protanope", "Option_Colorblind_Tritanope")
#undef QS_OSTRA_FIXED_PICKER

// The on/off picker of lines that the upscaler can block; it behaves as the plain one.
struct FOnOffPickerBlockedByDLSS : public FOnOffPicker
{
    QS_DERIVED_STRUCT(FOnOffPickerBlockedByDLSS, FOnOffPicker)
};

struct FQualityPresetPicker : public FQualityPicker
{
    QS_DERIVED_STRUCT(FQualityPresetPicker, FQualityPicker)
    std::vector<const char*> GetLabelKeys() const override;
    bool bShowCustom = false;
};

// The display's resolutions, "W x H"; fixed to the desktop's in windowed full screen.
struct FResolutionPicker : public FPickerControlBase
{
    QS_DERIVED_STRUCT(FResolutionPicker, FPickerControlBase)
    bool IsEditable() const override;
    int32 GetSelectedIndex() const override;
    std::vector<FPickerSetting> GetPickerSettings(const UObject* WorldContext) const override;
};

struct FWindowModePicker : public FPickerControlBase
{
    QS_DERIVED_STRUCT(FWindowModePicker, FPickerControlBase)
    std::vector<FPickerSetting> GetPickerSettings(const UObject* WorldContext) const override;
};

// The offered languages, labelled from the language string table by their codes.
struct FLanguagePicker : public FPickerControlBase
{
    QS_DERIVED_STRUCT(FLanguagePicker, FPickerControlBase)
    std::vector<FPickerSetting> GetPickerSettings(const UObject* WorldContext) const override;
    EOstraLanguageType Type = EOstraLanguageType::Text;
};

struct FUpscalingTechnologyPicker : public FPickerControlBase
{
    QS_DERIVED_STRUCT(FUpscalingTechnologyPicker, FPickerControlBase)
    std::vector<FPickerSetting> GetPickerSettings(const UObject* WorldContext) const override;
};

struct FUpscailingModePicker : public FPickerControlBase
{
    QS_DERIVED_STRUCT(FUpscailingModePicker, FPickerControlBase)
    bool IsEditable() const override;
    std::vector<FPickerSetting> GetPickerSettings(const UObject* WorldContext) const override;
};

struct FFramegenTechPicker : public FPickerControlBase
{
    QS_DERIVED_STRUCT(FFramegenTechPicker, FPickerControlBase)
    std::vector<FPickerSetting> GetPickerSettings(const UObject* WorldContext) const override;
};

// Editable only with a frame-generation provider; with none it shows Auto.
struct FFramegenModePicker : public FPickerControlBase
{
    QS_DERIVED_STRUCT(FFramegenModePicker, FPickerControlBase)
    bool IsEditable() const override;
    int32 GetSelectedIndex() const override;
    std::vector<FPickerSetting> GetPickerSettings(const UObject* WorldContext) const override;
};

// --- sliders ---

struct FNumericValueControl : public FSliderControl
{
    QS_DERIVED_STRUCT(FNumericValueControl, FSliderControl)
    float GetMinimum() const override { return Minimum; }
    float GetMaximum() const override { return Maximum; }
    ENumericValueType GetNumericType() const override { return Type; }
    float Minimum = 0.0f;
    float Maximum = 0.0f;
    ENumericValueType Type = ENumericValueType::Integer;
};

// 30 up to the default FPS; editable only while the frame rate is limited.
struct FFPSControl : public FSliderControl
{
    QS_DERIVED_STRUCT(FFPSControl, FSliderControl)
    bool IsEditable() const override;
    float GetMinimum() const override { return 30.0f; }
    float GetMaximum() const override;
    ENumericValueType GetNumericType() const override { return ENumericValueType::Integer; }
};

// 0 to 10; editable only with a colour-blind mode.
struct FColorblindSeverityStrenghtControl : public FSliderControl
{
    QS_DERIVED_STRUCT(FColorblindSeverityStrenghtControl, FSliderControl)
    bool IsEditable() const override;
    float GetMinimum() const override { return 0.0f; }
    float GetMaximum() const override { return 10.0f; }
    ENumericValueType GetNumericType() const override { return ENumericValueType::Integer; }
};

// --- how a slider shows its value ---

struct FCustomNumericDisplay
{
    QS_STRUCT(FCustomNumericDisplay)
    virtual ~FCustomNumericDisplay() = default;
    virtual FText FormatValue(float Value, const FSliderControl& Slider) const { return FText(); }
};

// The slider's range shown as PresentedMinimum..PresentedMaximum.
struct FRemapValueDisplay : public FCustomNumericDisplay
{
    QS_DERIVED_STRUCT(FRemapValueDisplay, FCustomNumericDisplay)
    FText FormatValue(float Value, const FSliderControl& Slider) const override;
    float PresentedMinimum = 0.0f;
    float PresentedMaximum = 0.0f;
    ENumericValueType RemappedType = ENumericValueType::Integer;
};

struct FFPSValueDisplay : public FCustomNumericDisplay
{
    QS_DERIVED_STRUCT(FFPSValueDisplay, FCustomNumericDisplay)
    FText FormatValue(float Value, const FSliderControl& Slider) const override;
};

// --- custom handlers ---

// Stands in for the settings model on its line. The base tracks no state and writes nothing: a line whose handler
// keeps no value of its own (a click, a screen to open) has nothing to set, nothing unapplied and no default, so its
// false answers send the page to the settings model. Handlers that hold a value (the presets, the key bindings)
// answer these themselves.
struct FOstraSettingCustomHandler
{
    QS_STRUCT(FOstraSettingCustomHandler)
    virtual ~FOstraSettingCustomHandler() = default;
    virtual float GetHandlerValue() const { return 0.0f; }
    virtual bool SetHandlerValue(float Value) const { return false; }
    virtual bool TracksAppliedState(const UObject* WorldContext) const { return false; }
    virtual bool HasUnappliedValue(const UObject* WorldContext) const { return false; }
    virtual bool RevertToApplied(const UObject* WorldContext) const { return false; }
    virtual bool TracksDefaultState(const UObject* WorldContext) const { return false; }
    virtual bool IsAtDefault(const UObject* WorldContext) const { return false; }
    virtual bool RevertToDefault(const UObject* WorldContext) const { return false; }
};

// A handler of lines that act on a click (open a screen, ask a question).
struct FClickCustomHandler : public FOstraSettingCustomHandler
{
    QS_DERIVED_STRUCT(FClickCustomHandler, FOstraSettingCustomHandler)
    // Context: an object of the world whose player clicked (the row's widget). The base handles nothing.
    virtual FReply OnRowClicked(UObject* Context) { return FReply::Unhandled(); }
};

// The video preset line: the preset the values form (unconfirmed ones included), Low 0 .. Epic 3, or 4, the custom
// choice; a choice previews its preset. It is never at its default: the default is the machine's, which only the
// benchmark tells (a reset asks for it).
struct FQualityPresetCustomHandler : public FOstraSettingCustomHandler
{
    QS_DERIVED_STRUCT(FQualityPresetCustomHandler, FOstraSettingCustomHandler)
    float GetHandlerValue() const override;
    bool SetHandlerValue(float Value) const override;
    bool TracksDefaultState(const UObject* WorldContext) const override { return true; }
    bool IsAtDefault(const UObject* WorldContext) const override { return false; }
    bool RevertToDefault(const UObject* WorldContext) const override;
};

// The console preset line (Quality, Balanced, Performance): unapplied while the shown preset differs from the
// confirmed one; reverting applies the confirmed preset, the default is Quality (Low).
struct FConsoleQualityPresetCustomHandler : public FQualityPresetCustomHandler
{
    QS_DERIVED_STRUCT(FConsoleQualityPresetCustomHandler, FQualityPresetCustomHandler)
    bool TracksAppliedState(const UObject* WorldContext) const override { return true; }
    bool HasUnappliedValue(const UObject* WorldContext) const override;
    bool RevertToApplied(const UObject* WorldContext) const override;
    bool IsAtDefault(const UObject* WorldContext) const override;
    bool RevertToDefault(const UObject* WorldContext) const override;
};

// The difficulty preset line: the preset's ordinal, Story 0 .. Nightmare 4, or 5, the custom choice; a choice
// previews its preset, and the custom choice (or any other value) writes nothing.
struct FDifficultyPresetCustomHandler : public FOstraSettingCustomHandler
{
    QS_DERIVED_STRUCT(FDifficultyPresetCustomHandler, FOstraSettingCustomHandler)
    float GetHandlerValue() const override;
    bool SetHandlerValue(float Value) const override;
};

struct FOstraSettingEntry : public FTableRowBase
{
    QS_DERIVED_STRUCT(FOstraSettingEntry, FTableRowBase)

    EOstraSettingEntryType Type = EOstraSettingEntryType::Setting;
    bool bHideInShipping = false;
    std::vector<EOstraSKURegion> HideInRegions;
    // EOstraSettingPlatformGroup bits.
    uint8 PlatformMask = 0xFF;
    // EOstraSettingConsolePlatformMask bits, for the screens.
    uint8 ConsolePlatformMask = 0xFF;
    FText DisplayName;
    std::map<EOstraPlatformType, FText> PlatformNameOverrides;
    FText SettingDescription;
    std::map<EOstraPlatformType, FText> PlatformDescriptionOverrides;
    TSoftObjectPtr<UTexture2D> SettingPreviewImage;
    // Empty, or one FOstraSettingControlType kind.
    FInstancedStruct ControlType;
    // The first is the one read; all are written.
    std::vector<EOstraSetting> UnderlyingSettings;
    // Empty, or one FOstraSettingCustomHandler kind.
    FInstancedStruct CustomHandler;
    // For the screens.
    std::vector<EOstraSetting> DependsOn;
};
