// Settings lines as the screens ask them: names and their fallbacks, visibility, editability, pickers' choices and
// current choice, sliders' ranges and labels, writing through a line, and the visible rows of a page's table.
#include "OstraSettingEntry.h"
#include "OstraSettingsUIBlueprintFunctionLibrary.h"
#include "OstraSettingsUIDeveloperSettings.h"
#include "SettingsTestFixture.h"
#include "Content/DataTable.h"
#include "Content/StringTable.h"
#include "Framework/UpscalerLibraries.h"
#include "UI/UserWidget.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
using RS = EOstraSetting;
using RM = EOstraSettingChangeMode;
using RN = ENumericValueType;
using RowLib = UOstraSettingsUIBlueprintFunctionLibrary;

class SettingRows : public FSettingsTest
{
protected:
    void SetUp() override
    {
        FSettingsTest::SetUp();
        Tick();
        // Holds only two texts. A label whose key is absent shows the key itself, which is why the
        // tests expect On beside Option_Off.
        Options = NewObject<UStringTable>(Engine());
        FPropertyImportContext Context;
        ASSERT_TRUE(Options->ImportFromJson(FJson::parse(R"({"TableId": "SettingRowsOptions", "Entries": {"Option_On": "On", "PercentageValueFormat": "{value}%"}})"), Context));
        // The library finds its texts through these defaults, so the table has to be in place
        // before a test asks for a label.
        ChangeDefaults<UOstraSettingsUIDeveloperSettings>()->GenericOptionsStringTable = TSoftObjectPtr<UStringTable>(Options);
    }

    // Builds a line with just a control and its settings, leaving the other fields at their
    // defaults. Without settings the line has nothing to read or write except a handler that a
    // test adds.
    template <typename TControl>
    static FOstraSettingEntry Row(const TControl& Control, std::vector<EOstraSetting> Settings = {})
    {
        FOstraSettingEntry Entry;
        Entry.ControlType = FInstancedStruct::Make(Control);
        Entry.UnderlyingSettings = std::move(Settings);
        return Entry;
    }
    // Turns choices into text such as "0 On", with " (off)" after a disabled one, so that one
    // comparison covers the index, the label, the enabled state and the order.
    static std::vector<FString> Labels(const std::vector<FPickerSetting>& Choices)
    {
        std::vector<FString> Result;
        for (const FPickerSetting& Choice : Choices)
        {
            Result.push_back(QS::Printf("%d %s%s", Choice.SettingIndex, Choice.DisplayLabel.ToString().c_str(), Choice.bEnabled ? "" : " (off)"));
        }
        return Result;
    }

    UStringTable* Options = nullptr;
};

// Answers 2.7 so that a reader which cuts to an integer can be told from one which keeps the
// fraction, and accepts only values above zero so that a refusal can be provoked.
struct FCountingHandler : public FOstraSettingCustomHandler
{
    QS_DERIVED_STRUCT(FCountingHandler, FOstraSettingCustomHandler)
    float GetHandlerValue() const override { return 2.7f; }
    bool SetHandlerValue(float Value) const override { return Value > 0.0f; }
};
} // namespace
QS_IMPLEMENT_STRUCT(FCountingHandler, "OstraSettingsTests")

TEST_F(SettingRows, NamesFallBackToTheFirstSettingThenTheHandlerThenInvalidAndPlatformTextsWin)
{
    FOstraSettingEntry Empty;
    EXPECT_EQ(RowLib::GetSettingName(Empty).ToString(), "INVALID SETTING");
    FOstraSettingEntry Master;
    // With two settings the first one gives the name, so their order matters to a line without a
    // display name.
    Master.UnderlyingSettings = {RS::Audio_Volume_Master, RS::Audio_Volume_Music};
    // The fallback carries the enum's name in front, unlike the bare name from
    // GetNameStringByValue.
    EXPECT_EQ(RowLib::GetSettingName(Master).ToString(), "EOstraSetting::Audio_Volume_Master");
    FOstraSettingEntry Handled;
    Handled.CustomHandler = FInstancedStruct::Make(FCountingHandler());
    EXPECT_EQ(RowLib::GetSettingName(Handled).ToString(), "CountingHandler");

    FOstraSettingEntry Named;
    Named.DisplayName = FText::FromString("Volume");
    Named.SettingDescription = FText::FromString("Loudness");
    EXPECT_EQ(RowLib::GetSettingName(Named).ToString(), "Volume");
    // Keyed by the platform the test runs on, so the override has to win over the display name
    // already set.
    Named.PlatformNameOverrides[UOstraBlueprintFunctionLibrary::GetCurrentPlatformType()] = FText::FromString("Desk volume");
    // An override for another platform must not leak in, so the plain description still shows
    // below.
    Named.PlatformDescriptionOverrides[EOstraPlatformType::PS5] = FText::FromString("Console loudness");
    EXPECT_EQ(RowLib::GetSettingName(Named).ToString(), "Desk volume");
    EXPECT_EQ(RowLib::GetSettingDescription(Named).ToString(), "Loudness");
    // An empty override is taken as it stands: the description is never replaced by a fallback.
    Named.PlatformDescriptionOverrides[UOstraBlueprintFunctionLibrary::GetCurrentPlatformType()] = FText();
    EXPECT_EQ(RowLib::GetSettingDescription(Named).ToString(), "");
}

TEST_F(SettingRows, VisibilityFollowsShippingThePlatformGroupAndTheRegion)
{
    FOstraSettingEntry Entry;
    // A default entry is visible, so each later refusal comes from the one field changed before
    // it.
    EXPECT_TRUE(RowLib::IsSettingVisible(Entry));
    Entry.PlatformMask = uint8(EOstraSettingPlatformGroup::Console);
    EXPECT_FALSE(RowLib::IsSettingInCurrentPlatformGroup(Entry));
    EXPECT_FALSE(RowLib::IsSettingVisible(Entry));
    Entry.PlatformMask = uint8(EOstraSettingPlatformGroup::Desktop);
    EXPECT_TRUE(RowLib::IsSettingVisible(Entry));
    // Uses the region in force, so the check does not depend on where the tests run.
    Entry.HideInRegions = {UOstraBlueprintFunctionLibrary::GetSKURegion()};
    EXPECT_FALSE(RowLib::IsSettingVisibleInCurrentRegion(Entry));
    // Replaces the list with a region other than the current one, and the line comes back.
    Entry.HideInRegions = {EOstraSKURegion::Japan2};
    EXPECT_TRUE(RowLib::IsSettingVisible(Entry));
    Entry.bHideInShipping = true;
    // The entry was visible just before, so the shipping flag alone hides it.
    EXPECT_FALSE(RowLib::IsSettingVisible(Entry));
}

TEST_F(SettingRows, FixedPickersListTheirLabelsInOrder)
{
    // The inverted picker puts On at index 0, so its index is the opposite of the usual off and on
    // value.
    EXPECT_EQ(Labels(RowLib::GetPickerSettingInfo(Engine(), Row(FInvertedOnOffPicker()))), (std::vector<FString>{"0 On", "1 Option_Off"}));
    // Neither label ends in (off), so both choices are open in the state the fixture sets up.
    EXPECT_EQ(Labels(RowLib::GetPickerSettingInfo(Engine(), Row(FOnOffPickerBlockedByDLSS()))), (std::vector<FString>{"0 Option_Off", "1 On"}));
    FQualityPresetPicker Preset;
    EXPECT_EQ(RowLib::GetPickerSettingInfo(Engine(), Row(Preset)).size(), 4u);
    Preset.bShowCustom = true;
    const std::vector<FPickerSetting> Custom = RowLib::GetPickerSettingInfo(Engine(), Row(Preset));
    ASSERT_EQ(Custom.size(), 5u);
    // Custom is added after the four presets and takes the next index, 4, so the others keep
    // theirs.
    EXPECT_EQ(Custom.back().SettingIndex, 4);
    EXPECT_EQ(Custom.back().DisplayLabel.ToString(), "Option_Quality_Custom");
    EXPECT_EQ(Labels(RowLib::GetPickerSettingInfo(Engine(), Row(FCombatCameraDistancePicker()))),
              (std::vector<FString>{"0 Option_CameraNear", "1 Option_CameraRegular", "2 Option_CameraFar"}));
    // No picker, no choices; a slider's current choice is 0.
    EXPECT_TRUE(RowLib::GetPickerSettingInfo(Engine(), Row(FNumericValueControl())).empty());
    // The line has a setting, but its control is no picker, so the setting's value is not used.
    EXPECT_EQ(RowLib::GetPickerValue(Row(FNumericValueControl(), {RS::Audio_Volume_Master})), 0);
}

TEST_F(SettingRows, FrameGenerationModesSkipThreeAndAreOffWithoutAProvider)
{
    // Without a provider the mode line cannot be edited: every choice is listed, disabled, and Auto is shown.
    Settings()->SetSetting(RS::Video_Framegen_Provider, 0.0f, RM::Regular);
    // Proves that the model really holds 0. If it had kept another provider, the checks below
    // would be about a different state.
    ASSERT_EQ(SettingValue(*Settings(), RS::Video_Framegen_Provider), 0.0f);
    const FOstraSettingEntry Mode = Row(FFramegenModePicker(), {RS::Video_Framegen_Mode});
    EXPECT_FALSE(RowLib::IsSettingEditable(Mode));
    EXPECT_EQ(RowLib::GetPickerValue(Mode), 0);
    for (const FPickerSetting& Choice : RowLib::GetPickerSettingInfo(Engine(), Mode))
    {
        // The choices stay in the list, so the picker can still show a label while none of them
        // can be taken.
        EXPECT_FALSE(Choice.bEnabled) << Choice.SettingIndex;
    }
    // The provider's own picker still begins with Off, so its list is not empty on a machine
    // without frame generation.
    EXPECT_EQ(RowLib::GetPickerSettingInfo(Engine(), Row(FFramegenTechPicker())).front().DisplayLabel.ToString(), "Option_Off");
}

TEST_F(SettingRows, OnAFrameGenerationMachineTheModesIndexFourXAsFourAndFSRNeedsAnUpscaler)
{
    // Stands in for what the upscaler library reports about the machine, and has to be set before
    // the choices are asked for.
    UpscalerLibraryRecords().bDLSSGSupported = true;
    UpscalerLibraryRecords().DLSSGModes = {EStreamlineDLSSGMode::Off, EStreamlineDLSSGMode::Auto, EStreamlineDLSSGMode::On2X,
                                           EStreamlineDLSSGMode::On3X, EStreamlineDLSSGMode::On4X};
    Settings()->SetSetting(RS::Video_Framegen_Provider, 2.0f, RM::Regular);
    const FOstraSettingEntry Mode = Row(FFramegenModePicker(), {RS::Video_Framegen_Mode});
    std::vector<int32> Indices;
    for (const FPickerSetting& Choice : RowLib::GetPickerSettingInfo(Engine(), Mode))
    {
        Indices.push_back(Choice.SettingIndex);
        EXPECT_TRUE(Choice.bEnabled);
    }
    // Off is not offered as a mode. Auto, 2X and 3X take 0, 1 and 2, and 4X takes 4, so an index
    // here is not a position in the list.
    EXPECT_EQ(Indices, (std::vector<int32>{0, 1, 2, 4}));
    EXPECT_EQ(RowLib::GetPickerSettingInfo(Engine(), Row(FFramegenTechPicker())).size(), 3u);

    // FSR frame generation runs on an upscaler: the None technology cannot be chosen with it.
    Settings()->SetSetting(RS::Video_Framegen_Provider, 1.0f, RM::Regular);
    for (const FPickerSetting& Choice : RowLib::GetPickerSettingInfo(Engine(), Row(FUpscalingTechnologyPicker())))
    {
        // Checks both ways: None is disabled, and each other technology offered stays enabled.
        EXPECT_EQ(Choice.bEnabled, Choice.SettingIndex != UOstraGameUserSettings::GetTechnologyValue(EOstraUpscalerType::None)) << Choice.SettingIndex;
    }
    // The records are not part of the fixture, so they are put back by hand. The checks above are
    // EXPECTs, which carry on after a failure, so this is still reached; an ASSERT added above
    // would skip it.
    UpscalerLibraryRecords() = FUpscalerLibraryRecords();
}

TEST_F(SettingRows, PickerValuesComeFromTheSelectionThenTheSettingThenTheHandler)
{
    ASSERT_TRUE(Settings()->SetSetting(RS::Video_Display_WindowMode, 2.0f, RM::Regular));
    const FOstraSettingEntry Window = Row(FWindowModePicker(), {RS::Video_Display_WindowMode});
    EXPECT_EQ(RowLib::GetPickerValue(Window), 2);
    EXPECT_EQ(Labels(RowLib::GetPickerSettingInfo(Engine(), Window)).front(), "0 WindowMode_Fullscreen");

    FOstraSettingEntry Handled = Row(FOnOffPicker());
    Handled.CustomHandler = FInstancedStruct::Make(FCountingHandler());
    // The handler's 2.7 is cut to index 2, not rounded to 3.
    EXPECT_EQ(RowLib::GetPickerValue(Handled), 2);
    // With neither a setting nor a handler the picker falls back to index 0.
    EXPECT_EQ(RowLib::GetPickerValue(Row(FOnOffPicker())), 0);

    // In windowed full screen the resolution is the desktop's and cannot be changed.
    const FOstraSettingEntry Resolution = Row(FResolutionPicker(), {RS::Video_Display_Resolution});
    EXPECT_TRUE(RowLib::IsSettingEditable(Resolution));
    ASSERT_TRUE(Settings()->SetSetting(RS::Video_Display_WindowMode, 1.0f, RM::Regular));
    // The same line could be edited one step earlier, so the window mode alone blocks it.
    EXPECT_FALSE(RowLib::IsSettingEditable(Resolution));
    const std::vector<FIntPoint> Resolutions = Settings()->GetSupportedResolutions();
    const auto Desktop = std::ranges::find(Resolutions, UGameUserSettings::GetDesktopResolution());
    // Has to stop the test: if the desktop's size were missing, the subtraction below would give
    // the length of the list, which is no index.
    ASSERT_NE(Desktop, Resolutions.end());
    // The value is a position in the supported resolutions, not a size, so it changes meaning when
    // that list does.
    EXPECT_EQ(RowLib::GetPickerValue(Resolution), int32(Desktop - Resolutions.begin()));
    const FIntPoint First = Resolutions.front();
    // The choices follow the order of the supported resolutions, which is what lets the index
    // above point at the right label.
    EXPECT_EQ(RowLib::GetPickerSettingInfo(Engine(), Resolution).front().DisplayLabel.ToString(), QS::Printf("%i x %i", First.X, First.Y));
}

TEST_F(SettingRows, SlidersAnswerTheirRangeTypeAndLabels)
{
    // An empty control still gets a usable number type rather than an error.
    EXPECT_EQ(RowLib::GetSliderType(FInstancedStruct()), RN::DecimalTwoPlaces);
    // A picker has no range, so its maximum is 0.
    EXPECT_EQ(RowLib::GetSliderMaximumValue(FInstancedStruct::Make(FOnOffPicker())), 0.0f);
    // The same lower bound to which the model raises a smaller FPS, so the slider cannot offer a
    // value that the model would change.
    EXPECT_EQ(RowLib::GetSliderMinimumValue(FInstancedStruct::Make(FFPSControl())), 30.0f);
    EXPECT_EQ(RowLib::GetSliderMaximumValue(FInstancedStruct::Make(FColorblindSeverityStrenghtControl())), 10.0f);
    EXPECT_EQ(RowLib::GetNumericControlLabelForEntry(1.0f, Row(FOnOffPicker())).ToString(), "[INV]");

    struct FCase
    {
        RN Type;
        float Value;
        const char* Label;
    };
    // DecimalPercentage takes a fraction and multiplies it by 100, while IntegerPercentage takes a
    // number that is a percentage already, so 0.5 gives 50% in one and 0% in the other. Halves do
    // not go up here: 2.5 shows 2 and 0.25 shows 0.2. Thousands are separated by a comma, and the
    // percent sign comes from the format text in the fixture's table.
    for (const FCase& Case : {FCase{RN::DecimalPercentage, 0.5f, "50%"}, FCase{RN::IntegerPercentage, 0.5f, "0%"}, FCase{RN::Integer, 2.5f, "2"},
                              FCase{RN::Integer, 1234.0f, "1,234"}, FCase{RN::DecimalOnePlace, 0.25f, "0.2"}, FCase{RN::DecimalTwoPlaces, 1.0f, "1.00"}})
    {
        FNumericValueControl Slider;
        Slider.Type = Case.Type;
        EXPECT_EQ(RowLib::GetNumericControlLabelForEntry(Case.Value, Row(Slider)).ToString(), Case.Label) << int(Case.Type) << " " << Case.Value;
    }

    FNumericValueControl Gamma;
    Gamma.Minimum = 0.5f;
    Gamma.Maximum = 1.5f;
    FRemapValueDisplay Remap;
    Remap.PresentedMinimum = 0.0f;
    Remap.PresentedMaximum = 100.0f;
    Gamma.CustomDisplayClass = FInstancedStruct::Make(Remap);
    // The value's place in its own range is carried over to the presented one: (1.0 - 0.5) / (1.5
    // - 0.5) is 0.5, and half of 0 to 100 is 50.
    EXPECT_EQ(RowLib::GetNumericControlLabelForEntry(1.0f, Row(Gamma)).ToString(), "50");
    // A value beyond the slider's range is held to its end, so 9 shows 100 and not 850.
    EXPECT_EQ(RowLib::GetNumericControlLabelForEntry(9.0f, Row(Gamma)).ToString(), "100");
    // A slider of one value shows the presented minimum rather than dividing by zero.
    Gamma.Maximum = 0.5f;
    EXPECT_EQ(RowLib::GetNumericControlLabelForEntry(0.5f, Row(Gamma)).ToString(), "0");
}

TEST_F(SettingRows, SliderValuesIncludeUnconfirmedChangesAndHandlersWin)
{
    FNumericValueControl Volume;
    Volume.Maximum = 100.0f;
    ASSERT_TRUE(Settings()->SetSetting(RS::Audio_Volume_Master, 40.0f, RM::Regular));
    // The 40 was set but never confirmed, and the slider shows it all the same.
    EXPECT_EQ(RowLib::GetSliderValue(Row(Volume, {RS::Audio_Volume_Master})), 40.0f);
    // The mirror of the picker case: a control that is no slider answers 0 whatever its setting
    // holds.
    EXPECT_EQ(RowLib::GetSliderValue(Row(FOnOffPicker(), {RS::Audio_Volume_Master})), 0.0f);
    FOstraSettingEntry Handled = Row(Volume, {RS::Audio_Volume_Master});
    Handled.CustomHandler = FInstancedStruct::Make(FCountingHandler());
    // The setting still holds 40, so the handler comes first, and its fraction is kept, unlike in
    // a picker.
    EXPECT_FLOAT_EQ(RowLib::GetSliderValue(Handled), 2.7f);
}

TEST_F(SettingRows, UpdatesWriteEveryUnderlyingSettingUnlessTheLineIsBlocked)
{
    FNumericValueControl Volume;
    Volume.Maximum = 100.0f;
    // One write has to reach both settings, not just the first, which is the one that names the
    // line.
    EXPECT_TRUE(RowLib::UpdateSettings(Row(Volume, {RS::Audio_Volume_Master, RS::Audio_Volume_Music}), 70.0f));
    EXPECT_EQ(SettingValue(*Settings(), RS::Audio_Volume_Master), 70.0f);
    EXPECT_EQ(SettingValue(*Settings(), RS::Audio_Volume_Music), 70.0f);
    // Held to the setting's range by the model's entry checks.
    EXPECT_TRUE(RowLib::UpdateSettings(Row(Volume, {RS::Audio_Volume_Master}), 250.0f));
    // The update reports success although the stored value is 100 and not 250: a clamped write is
    // still a write.
    EXPECT_EQ(SettingValue(*Settings(), RS::Audio_Volume_Master), 100.0f);
    // A line with nothing to write to is no failure.
    EXPECT_TRUE(RowLib::UpdateSettings(Row(Volume), 1.0f));

    FOstraSettingEntry Handled = Row(Volume, {RS::Audio_Volume_Master});
    Handled.CustomHandler = FInstancedStruct::Make(FCountingHandler());
    // The handler refuses -1 and its answer is the result. Had the value gone on to the setting,
    // it would have been clamped to 0, so the 100 below shows that nothing was written.
    EXPECT_FALSE(RowLib::UpdateSettings(Handled, -1.0f));
    EXPECT_EQ(SettingValue(*Settings(), RS::Audio_Volume_Master), 100.0f);

    // FSR frame generation holds the frame-rate settings.
    ASSERT_TRUE(Settings()->SetSetting(RS::Video_Framegen_Provider, 1.0f, RM::Regular));
    // Read after the provider is switched, so that an effect of the switch on the FPS is not
    // mistaken for a write through the line.
    const float Fps = SettingValue(*Settings(), RS::Video_Display_FPS);
    const FOstraSettingEntry FpsRow = Row(FNumericValueControl(), {RS::Video_Display_FPS});
    EXPECT_FALSE(RowLib::IsSettingEditable(FpsRow));
    // Ten above the current value, so a write that slipped through would change the number
    // compared below.
    EXPECT_FALSE(RowLib::UpdateSettings(FpsRow, Fps + 10.0f));
    EXPECT_EQ(SettingValue(*Settings(), RS::Video_Display_FPS), Fps);
}

TEST_F(SettingRows, ControlsAnswerTheirKindAndCustomWidget)
{
    // An entry without a control is Invalid, which the foreign struct further down has to match.
    EXPECT_EQ(RowLib::GetControlTypeForEntry(FOstraSettingEntry()), EOstraSettingControlType::Invalid);
    EXPECT_EQ(RowLib::GetControlTypeForEntry(Row(FKeybindControl())), EOstraSettingControlType::Binding);
    EXPECT_EQ(RowLib::GetControlTypeForEntry(Row(FFPSControl())), EOstraSettingControlType::Slider);
    EXPECT_EQ(RowLib::GetControlTypeForEntry(Row(FGenericPicker())), EOstraSettingControlType::Picker);
    FCustomControl Custom;
    Custom.CustomDisplayClass = UUserWidget::StaticClass();
    EXPECT_EQ(RowLib::GetCustomWidgetForEntry(Row(Custom)).Get(), UUserWidget::StaticClass());
    // A control without a widget of its own gives an empty class, not a default one.
    EXPECT_EQ(RowLib::GetCustomWidgetForEntry(Row(FOnOffPicker())).Get(), nullptr);
    // A control struct that is no control kind counts as none.
    EXPECT_TRUE(RowLib::IsControlEditable(FInstancedStruct::Make(FPickerSetting())));
    EXPECT_EQ(RowLib::GetControlTypeForEntry(Row(FPickerSetting())), EOstraSettingControlType::Invalid);

    // The FPS slider only with a limit, the severity only with a colour-blind mode.
    Settings()->SetSetting(RS::Video_Display_LimitFramerate, 0.0f, RM::Regular);
    // Makes sure the limit is really off, since the refusal below is meant to come from it.
    ASSERT_EQ(SettingValue(*Settings(), RS::Video_Display_LimitFramerate), 0.0f);
    EXPECT_FALSE(RowLib::IsControlEditable(FInstancedStruct::Make(FFPSControl())));
    Settings()->SetSetting(RS::Video_Accessibility_ColorblindMode, 0.0f, RM::Regular);
    ASSERT_EQ(SettingValue(*Settings(), RS::Video_Accessibility_ColorblindMode), 0.0f);
    // The severity is refused at mode 0 and allowed at mode 2 below, with the control unchanged,
    // so the answer follows the setting's current value.
    EXPECT_FALSE(RowLib::IsControlEditable(FInstancedStruct::Make(FColorblindSeverityStrenghtControl())));
    ASSERT_TRUE(Settings()->SetSetting(RS::Video_Accessibility_ColorblindMode, 2.0f, RM::Regular));
    EXPECT_TRUE(RowLib::IsControlEditable(FInstancedStruct::Make(FColorblindSeverityStrenghtControl())));
}

TEST_F(SettingRows, ValidRowNamesCollapseSeparatorsAndSkipHiddenRowsAndOtherTables)
{
    auto* Table = NewObject<UDataTable>(Engine());
    // The row struct is what marks a table as one of settings lines; the lookup at the end of the
    // test depends on it.
    Table->SetRowStruct(FOstraSettingEntry::StaticStruct());
    FOstraSettingEntry Separator;
    Separator.Type = EOstraSettingEntryType::Separator;
    FOstraSettingEntry Hidden;
    Hidden.bHideInShipping = true;
    // Lead, First and Second follow one another, so only the last of them, the one next to a
    // visible line, is kept. Gone is hidden, and Trailing is dropped because no visible line comes
    // after it. That leaves Second and Setting, in table order.
    Table->AddRow("Lead", Separator);
    Table->AddRow("First", Separator);
    Table->AddRow("Second", Separator);
    Table->AddRow("Setting", FOstraSettingEntry());
    Table->AddRow("Gone", Hidden);
    Table->AddRow("Trailing", Separator);
    EXPECT_EQ(RowLib::CollectValidEntryNamesFromTable(Table), (std::vector<FName>{"Second", "Setting"}));

    auto* Other = NewObject<UDataTable>(Engine());
    // The rows are of another struct, so reading them as settings lines would misread their
    // memory. The table has to be turned away by its row struct.
    Other->SetRowStruct(FPickerSetting::StaticStruct());
    Other->AddRow("Choice", FPickerSetting());
    EXPECT_TRUE(RowLib::CollectValidEntryNamesFromTable(Other).empty());
    // A page without a table gives no rows rather than failing.
    EXPECT_TRUE(RowLib::CollectValidEntryNamesFromTable(nullptr).empty());
}
