/*
 * Builds a settings page from a data table and lets the player change its values with left and
 * right. UDemoSettingsScreen rebuilds its rows at each activation, links them for up and down, and
 * confirms the changes on an input action. UDemoSettingRow reads its value through the settings
 * library, computes the neighbouring one, and redraws when the library accepts it. Rows keep no
 * copy of the value, so Update can be called at any time to catch up with the settings.
 */
#include "UI/DemoSettingsScreen.h"
#include "Framework/WorldContextSubsystem.h"
#include "OstraGameUserSettings.h"
#include "OstraSettingsSubsystem.h"
#include "OstraSettingsUIBlueprintFunctionLibrary.h"
#include "UISystem/Audio/VantrelUIAudio.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonUI/UIActionBinding.h"
#include "UI/PanelWidget.h"
#include "UI/TextBlock.h"
#include "UI/WidgetTree.h"

#include <algorithm>
#include <cmath>

QS_IMPLEMENT_CLASS(UDemoSettingRow, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SliderStepFraction);
    QS_BIND_WIDGET_OPTIONAL(C, Label);
    QS_BIND_WIDGET_OPTIONAL(C, Value);
})
QS_IMPLEMENT_CLASS(UDemoSettingsScreen, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, SettingsTabTag);
    QS_PROPERTY(C, RowWidgetClass);
    QS_PROPERTY(C, ConfirmInputAction);
    QS_BIND_WIDGET(C, Rows);
})

using FDemoSettingsLibrary = UOstraSettingsUIBlueprintFunctionLibrary;

// --- one line ---

void UDemoSettingRow::Setup(const FOstraSettingEntry& InEntry)
{
    // The calls below read TargetEntry and not InEntry, so the base class has to take the entry
    // first.
    Super::Setup(InEntry);
    SetIsFocusable(true);
    // A disabled row stays on the page but is passed over by NativeGetDesiredFocusTarget.
    SetIsEnabled(FDemoSettingsLibrary::IsSettingEditable(TargetEntry));
    Update();
}

void UDemoSettingRow::Update()
{
    if (Label)
    {
        Label->SetText(FDemoSettingsLibrary::GetSettingName(TargetEntry));
    }
    if (!Value)
    {
        return;
    }
    switch (FDemoSettingsLibrary::GetControlTypeForEntry(TargetEntry))
    {
    case EOstraSettingControlType::Slider:
        Value->SetText(FDemoSettingsLibrary::GetNumericControlLabelForEntry(FDemoSettingsLibrary::GetSliderValue(TargetEntry), TargetEntry));
        break;
    case EOstraSettingControlType::Picker:
    {
        const int32 Current = FDemoSettingsLibrary::GetPickerValue(TargetEntry);
        const std::vector<FPickerSetting> Choices = FDemoSettingsLibrary::GetPickerSettingInfo(this, TargetEntry);
        const auto Chosen = std::ranges::find(Choices, Current, &FPickerSetting::SettingIndex);
        // A stored value that matches no choice is shown as its bare number, so the row is not
        // left blank.
        Value->SetText(Chosen != Choices.end() ? Chosen->DisplayLabel : FText::AsNumber(double(Current)));
        break;
    }
    default:
        // Clears text left from an earlier entry, since other control types have no value to
        // print.
        Value->SetText(FText::GetEmpty());
        break;
    }
}

void UDemoSettingRow::PlayUISelectSound()
{
    // Keeps the hover sound to the selected row.
    if (bIsSelected)
    {
        UVantrelUIAudio::PlayUISound(EUIAudioCategory::Settings, EUIAudioWidgetType::GenericWidget, EUIAudioWidgetAction::Hover, this, this);
    }
}

// Returns the value one step away, or nothing when it would not change. For a range of 0 to 100
// and a fraction of 0.05 the step is 5: going right, 98 becomes 100, and 100 gives nothing. A
// value outside the range is pulled in first, so 120 going right becomes 100.
std::optional<float> UDemoSettingRow::SteppedSliderValue(float Current, float Minimum, float Maximum, float StepFraction, int32 Direction)
{
    // NaN or infinite input, an empty range or a step that is not positive gives no value, which
    // keeps bad numbers out of the settings and std::clamp within its rule that the minimum must
    // not exceed the maximum.
    if (!std::isfinite(Current) || !std::isfinite(Minimum) || !std::isfinite(Maximum) || !std::isfinite(StepFraction) || Maximum <= Minimum ||
        StepFraction <= 0.0f)
    {
        return std::nullopt;
    }
    const float Step = (Maximum - Minimum) * StepFraction;
    const float Next = std::clamp(std::clamp(Current, Minimum, Maximum) + float(Direction) * Step, Minimum, Maximum);
    return Next != Current ? std::optional<float>(Next) : std::nullopt;
}

// Returns the SettingIndex of the next enabled choice in the given direction, or nothing at the
// end of the list. With choices 0, 1 and 2 where 1 is disabled, going right from 0 gives 2, and
// from 2 gives nothing. Direction must be 1 or -1, because zero would not move the loop along.
std::optional<int32> UDemoSettingRow::SteppedPickerValue(const std::vector<FPickerSetting>& Choices, int32 Current, int32 Direction)
{
    const auto Here = std::ranges::find(Choices, Current, &FPickerSetting::SettingIndex);
    // A value that matches no choice starts from before the first (right) or after the last (left).
    int32 Index = Here != Choices.end() ? int32(Here - Choices.begin()) : (Direction > 0 ? -1 : int32(Choices.size()));
    for (Index += Direction; Index >= 0 && Index < int32(Choices.size()); Index += Direction)
    {
        if (Choices[size_t(Index)].bEnabled)
        {
            return Choices[size_t(Index)].SettingIndex;
        }
    }
    return std::nullopt;
}

void UDemoSettingRow::ChangeValueByNavigation(EUINavigation InDirection)
{
    // Up and down are left to the neighbour links that BuildPage sets.
    if (InDirection != EUINavigation::Left && InDirection != EUINavigation::Right)
    {
        return;
    }
    const int32 Direction = InDirection == EUINavigation::Right ? 1 : -1;
    std::optional<float> Next;
    switch (FDemoSettingsLibrary::GetControlTypeForEntry(TargetEntry))
    {
    case EOstraSettingControlType::Slider:
        Next = SteppedSliderValue(FDemoSettingsLibrary::GetSliderValue(TargetEntry), FDemoSettingsLibrary::GetSliderMinimumValue(TargetEntry.ControlType),
                                  FDemoSettingsLibrary::GetSliderMaximumValue(TargetEntry.ControlType), SliderStepFraction, Direction);
        break;
    case EOstraSettingControlType::Picker:
        if (const std::optional<int32> Choice =
                SteppedPickerValue(FDemoSettingsLibrary::GetPickerSettingInfo(this, TargetEntry), FDemoSettingsLibrary::GetPickerValue(TargetEntry), Direction))
        {
            // The picker's index travels as a float because both kinds of control share the one
            // UpdateSettings call.
            Next = float(*Choice);
        }
        break;
    default:
        break;
    }
    // The text is redrawn only after the library reports success, so a refused change leaves the
    // old value showing.
    if (Next && FDemoSettingsLibrary::UpdateSettings(TargetEntry, *Next))
    {
        Update();
    }
}

// --- the page ---

void UDemoSettingsScreen::NativeOnActivated()
{
    Super::NativeOnActivated();
    BuildPage();
    if (!ConfirmBinding.IsValid())
    {
        ConfirmBinding = RegisterUIActionBinding(FBindUIActionArgs(ConfirmInputAction, TDelegate<void()>::CreateUObject(this, &UDemoSettingsScreen::ConfirmChanges)));
    }
}

void UDemoSettingsScreen::BuildPage()
{
    if (Rows)
    {
        Rows->ClearChildren();
    }
    // The pointers must go together with the children cleared above, or focus and confirmation
    // would still reach rows of the previous page.
    RowWidgets.clear();
    PageName = FText::GetEmpty();
    const auto* Settings = GetSubsystem<UOstraSettingsSubsystem>(this);
    UDataTable* Table = Settings ? Settings->GetSettingTabTable(SettingsTabTag) : nullptr;
    if (Settings)
    {
        const auto& Pages = Settings->GetSettingCategories();
        const auto Page = std::ranges::find(Pages, SettingsTabTag, &FSettingCategory::SettingTabTag);
        // A tab that is not among the categories is titled with its tag name.
        PageName = Page != Pages.end() ? Page->CategoryName : FText::FromName(SettingsTabTag.GetTagName());
    }
    // Runs even when the table is null. RowWidgets, which CreateSettingWidget fills, must be
    // complete before the loop below links the rows.
    SetupPanelFromTable(Table);
    // Up and down go from line to line; the ends stay put.
    for (size_t Index = 0; Index < RowWidgets.size(); ++Index)
    {
        RowWidgets[Index]->SetSettingNeighborWidgets(Index > 0 ? RowWidgets[Index - 1] : nullptr, Index + 1 < RowWidgets.size() ? RowWidgets[Index + 1] : nullptr);
    }
}

void UDemoSettingsScreen::CreateSettingWidget(const FOstraSettingEntry& InEntry)
{
    if (!Rows)
    {
        return;
    }
    // A separator becomes a plain heading and is not added to RowWidgets, so navigation goes
    // straight from the row above it to the row below.
    if (InEntry.Type == EOstraSettingEntryType::Separator)
    {
        auto* Title = NewObject<UTextBlock>(WidgetTree ? static_cast<UObject*>(WidgetTree) : this);
        Title->SetText(FDemoSettingsLibrary::GetSettingName(InEntry));
        Rows->AddChild(Title);
        return;
    }
    // Without a configured class the row falls back to UDemoSettingRow.
    UClass* RowClass = RowWidgetClass.Get() ? RowWidgetClass.Get() : UDemoSettingRow::StaticClass();
    auto* Row = CreateWidget<UOstraSettingEntryWidgetBase>(GetOwningPlayer() ? static_cast<UObject*>(GetOwningPlayer()) : this, RowClass);
    if (!Row)
    {
        return;
    }
    // Setup comes before the row joins the panel, so it is added with its text and enabled state
    // in place.
    Row->Setup(InEntry);
    Rows->AddChild(Row);
    RowWidgets.push_back(Row);
}

void UDemoSettingsScreen::ConfirmChanges()
{
    if (UOstraGameUserSettings* Settings = FDemoSettingsLibrary::GetSettings())
    {
        Settings->ConfirmSettings(true);
    }
    // Confirming may leave a setting at another value than the row last showed, so all rows read
    // theirs again.
    for (UOstraSettingEntryWidgetBase* Row : RowWidgets)
    {
        Row->Update();
    }
}

UWidget* UDemoSettingsScreen::NativeGetDesiredFocusTarget() const
{
    // Focus goes to the first editable row. On an empty page, or one where no row is enabled,
    // there is no target.
    const auto First = std::ranges::find_if(RowWidgets, [](const UOstraSettingEntryWidgetBase* Row) { return Row->GetIsEnabled(); });
    return First != RowWidgets.end() ? *First : nullptr;
}
