#pragma once
// The bundled settings screen, a stand-in for the designer's scripts: the pause menu's settings entry opens it on the
// menu layer; it shows one settings page (the page of its tab tag in the settings subsystem), one navigable line per
// visible setting under the page's section titles, and its confirm key confirms every changed setting and saves
// them. Each line is a UDemoSettingRow: left and right step a slider by a tenth of its range or move a picker to the
// next choice; the line that becomes selected plays the settings' select sound. Game thread only.
#include "OstraSettingEntryWidgetBase.h"
#include "UISystem/Settings/SettingTabWidget.h"
#include "Content/DataTable.h"
#include "Object/SubclassOf.h"
#include "Tags/GameplayTagContainer.h"

#include <vector>

class UPanelWidget;
class UTextBlock;

class UDemoSettingRow : public UOstraSettingEntryWidgetBase
{
    QS_CLASS(UDemoSettingRow, UOstraSettingEntryWidgetBase)
public:
    // A slider's step as a share of its range (0.1: ten steps from end to end).
    float SliderStepFraction = 0.1f;

    // Bound when the row's look has them: the line's name and its value as shown.
    UTextBlock* Label = nullptr;
    UTextBlock* Value = nullptr;

    void Setup(const FOstraSettingEntry& InEntry) override;
    // Shows the line's name and its current value again.
    void Update() override;
    void PlayUISelectSound() override;
    // Left lowers, Right raises: a slider by one step held to its range, a picker to the nearest enabled choice that
    // way, without wrapping. Nothing for a line that cannot be edited, and nothing is written when the value stays.
    void ChangeValueByNavigation(EUINavigation InDirection) override;

    // The value the line writes for a step in Direction (-1 or 1) from Current; nullopt when it stays.
    static std::optional<float> SteppedSliderValue(float Current, float Minimum, float Maximum, float StepFraction, int32 Direction);
    static std::optional<int32> SteppedPickerValue(const std::vector<FPickerSetting>& Choices, int32 Current, int32 Direction);
};

class UDemoSettingsScreen : public USettingTabWidget
{
    QS_CLASS(UDemoSettingsScreen, USettingTabWidget)
public:
    // The page shown: a tab tag of the settings subsystem's pages.
    FGameplayTag SettingsTabTag;
    TSubclassOf<UOstraSettingEntryWidgetBase> RowWidgetClass;
    // Confirms and saves the changed settings, while the screen is active.
    FDataTableRowHandle ConfirmInputAction;
    // The panel the lines go into, top to bottom.
    UPanelWidget* Rows = nullptr;

    // Builds the page from its table again (also on every activation).
    void BuildPage();
    // Confirms every unconfirmed setting and saves them; the lines show the confirmed values.
    void ConfirmChanges();

    const FText& GetPageName() const { return PageName; }
    const std::vector<UOstraSettingEntryWidgetBase*>& GetRowWidgets() const { return RowWidgets; }

    void CreateSettingWidget(const FOstraSettingEntry& InEntry) override;

protected:
    void NativeOnActivated() override;
    UWidget* NativeGetDesiredFocusTarget() const override;

private:
    FText PageName;
    std::vector<UOstraSettingEntryWidgetBase*> RowWidgets;
    FUIActionBindingHandle ConfirmBinding;
};
