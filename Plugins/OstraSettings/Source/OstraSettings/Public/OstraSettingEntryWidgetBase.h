#pragma once
// The widget of one settings line: a copy of its row, whether it is the selected line, the lines above and below for
// up/down (skipping disabled lines), left/right and analog input as value changes, a short press of accept or the
// left mouse button as a click for lines with a click handler, and dimming while disabled. The look and the value
// changes of each control kind are its subclasses' (the events below).
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"
#include "OstraSettingEntry.h"
#include "UI/UserWidget.h"

class UOstraSettingEntryWidgetBase : public UUserWidget
{
    QS_CLASS(UOstraSettingEntryWidgetBase, UUserWidget)
public:
    // A press held longer than this is no click.
    static constexpr double MaxClickSeconds = 0.3;
    static constexpr float DisabledOpacity = 0.4f;

    TMulticastDelegate<void(UOstraSettingEntryWidgetBase* SettingWidget)> OnSettingSelected;
    FOstraSettingEntry TargetEntry;
    bool bIsSelected = false;
    TWeakObjectPtr<UWidget> AboveNavNeighbor;
    TWeakObjectPtr<UWidget> BelowNavNeighbor;

    // Selection changes raise OnSelectionStateChanged, then PlayUISelectSound; the same state again raises nothing.
    void SetSettingSelected(bool bInSelected);

    // --- events: subclasses replace these parts ---
    virtual FReply ChangeValueByAnalog(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent) { return FReply::Unhandled(); }
    virtual void PlayUISelectSound() {}
    virtual void OnSelectionStateChanged();
    virtual void SetSettingNeighborWidgets(UWidget* Above, UWidget* Below);
    virtual void Update() {}
    virtual void Setup(const FOstraSettingEntry& InEntry) { TargetEntry = InEntry; }
    // Left or Right on the line.
    virtual void ChangeValueByNavigation(EUINavigation InDirection) {}

    // The first enabled line below (above), skipping disabled lines; the default reply when there is none.
    FNavigationReply GetNavigationBelow(const FNavigationReply& InDefaultReply) const;
    FNavigationReply GetNavigationAbove(const FNavigationReply& InDefaultReply) const;

protected:
    void NativeOnEnabledChanged(bool bNowEnabled) override;
    void NativeOnAddedToFocusPath() override;
    FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
    FReply NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
    FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
    FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
    FReply NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent) override;
    FNavigationReply NativeOnNavigation(const FGeometry& InGeometry, const FNavigationEvent& InNavigationEvent, const FNavigationReply& InDefaultReply) override;

private:
    FNavigationReply FindEnabledNeighbor(TWeakObjectPtr<UWidget> UOstraSettingEntryWidgetBase::*Link, const FNavigationReply& InDefaultReply) const;
    // The click handler's reply when the press began at PressTime and was short enough.
    FReply TryClick(double PressTime);
    static bool IsAcceptKey(const FKey& Key);

    // Platform-clock seconds of the last presses on this line (0 before any).
    double AcceptPressTime = 0.0;
    double MousePressTime = 0.0;
};
