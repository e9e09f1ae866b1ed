#pragma once
// Widgets that play the designer in the widget tests: each writes what happens to it into one shared journal.
#include "UI/CommonActivatableWidget.h"
#include "UI/CommonUI/UIInputConfig.h"
#include "UI/CommonButtonBase.h"
#include "UI/RichTextBlock.h"
#include "UI/TextBlock.h"
#include "UI/UserObjectListEntry.h"
#include "UI/UserWidget.h"

#include <optional>
#include <vector>

// What the test widgets did, oldest first ("Panel.Construct", "Panel.Tick").
std::vector<FString>& UIJournal();
// The journal's lines joined by blanks; the journal is emptied.
FString TakeJournal();

class UJournalWidget : public UUserWidget
{
    QS_CLASS(UJournalWidget, UUserWidget)
public:
    UTextBlock* Title = nullptr;
    UWidgetAnimation* FadeIn = nullptr;
    float TickedSeconds = 0.0f;
    // Removes itself from its parent in the finished event of this animation.
    UWidgetAnimation* LeaveAfter = nullptr;

    void OnFadeFinished() { UIJournal().push_back(GetName() + ".FadeFinished"); }
    void OnFadeStarted() { UIJournal().push_back(GetName() + ".FadeStarted"); }

protected:
    void NativeOnInitialized() override { UIJournal().push_back(GetName() + ".Initialized"); }
    void NativeConstruct() override { UIJournal().push_back(GetName() + ".Construct"); }
    void NativeDestruct() override { UIJournal().push_back(GetName() + ".Destruct"); }
    void NativeTick(const FGeometry&, float DeltaTime) override
    {
        TickedSeconds += DeltaTime;
        UIJournal().push_back(GetName() + ".Tick");
    }
    void OnAnimationFinished(const UWidgetAnimation* Animation) override
    {
        UIJournal().push_back(GetName() + ".Finished");
        if (Animation == LeaveAfter)
        {
            RemoveFromParent();
        }
    }
};

// A widget class whose title is required and whose animation is optional.
class UBoundJournalWidget : public UJournalWidget
{
    QS_CLASS(UBoundJournalWidget, UJournalWidget)
};

// A list entry that writes what its list tells it.
class UJournalListEntry : public UUserWidget, public IUserObjectListEntry
{
    QS_CLASS(UJournalListEntry, UUserWidget)
public:
    UObject* Item = nullptr;
    // Each entry asks for this size.
    FVector2D Size{50.0, 30.0};

protected:
    FVector2D ComputeDesiredSize() const override { return Size; }
    void NativeOnListItemObjectSet(UObject* ListItemObject) override
    {
        Item = ListItemObject;
        UIJournal().push_back(GetName() + ".Set(" + (ListItemObject ? ListItemObject->GetName() : FString("none")) + ")");
    }
    void NativeOnItemSelectionChanged(bool bIsSelected) override { UIJournal().push_back(GetName() + (bIsSelected ? ".Selected" : ".Deselected")); }
    void NativeOnItemHoveredChanged(bool bIsHovered) override { UIJournal().push_back(GetName() + (bIsHovered ? ".Hovered" : ".Unhovered")); }
    void NativeOnEntryReleased() override { UIJournal().push_back(GetName() + ".Released"); }
};

// A designer's decorator of the tag <key id="..."/>: a 20 by 20 spacer.
class UKeyTestDecorator : public URichTextBlockDecorator
{
    QS_CLASS(UKeyTestDecorator, URichTextBlockDecorator)
public:
    std::shared_ptr<FRichTextDecorator> CreateDecorator(URichTextBlock* InOwner) override;
};

// A screen that writes its activation hooks and its destruction under its label.
class UJournalScreen : public UCommonActivatableWidget
{
    QS_CLASS(UJournalScreen, UCommonActivatableWidget)
public:
    FString Label = "Screen";
    // Asked by the back action: handled without deactivating.
    bool bKeepsOnBack = false;
    // Asked by the back action: not handled.
    bool bRefusesBack = false;

protected:
    void NativeOnActivated() override { UIJournal().push_back(Label + ".NativeOnActivated"); }
    void NativeOnDeactivated() override { UIJournal().push_back(Label + ".NativeOnDeactivated"); }
    void NativeDestruct() override { UIJournal().push_back(Label + ".Destruct"); }
    bool NativeOnHandleBackAction() override
    {
        UIJournal().push_back(Label + ".Back");
        return !bRefusesBack && (bKeepsOnBack || UCommonActivatableWidget::NativeOnHandleBackAction());
    }
};

// A screen that asks for an input configuration (none by default) and names a focus target.
class UConfigScreen : public UJournalScreen
{
    QS_CLASS(UConfigScreen, UJournalScreen)
public:
    std::optional<FUIInputConfig> Config;
    UWidget* FocusTarget = nullptr;
    std::optional<FUIInputConfig> GetDesiredInputConfig() const override { return Config; }

protected:
    UWidget* NativeGetDesiredFocusTarget() const override { return FocusTarget; }
};

// A widget that writes the keys it is given and the focus path's changes under its name, and handles keys when asked.
class UKeyJournalWidget : public UUserWidget
{
    QS_CLASS(UKeyJournalWidget, UUserWidget)
public:
    UKeyJournalWidget() { bIsFocusable = true; }
    bool bHandlesKeys = false;
    FVector2D Size{100.0, 40.0};

protected:
    FVector2D ComputeDesiredSize() const override { return Size; }
    FReply NativeOnKeyDown(const FGeometry&, const FKeyEvent& Event) override
    {
        UIJournal().push_back(GetName() + ".KeyDown(" + Event.GetKey().ToString() + ")");
        return bHandlesKeys ? FReply::Handled() : FReply::Unhandled();
    }
    FReply NativeOnKeyUp(const FGeometry&, const FKeyEvent& Event) override
    {
        UIJournal().push_back(GetName() + ".KeyUp(" + Event.GetKey().ToString() + ")");
        return bHandlesKeys ? FReply::Handled() : FReply::Unhandled();
    }
    void NativeOnAddedToFocusPath() override { UIJournal().push_back(GetName() + ".FocusPath+"); }
    void NativeOnRemovedFromFocusPath() override { UIJournal().push_back(GetName() + ".FocusPath-"); }
};

class UJournalButton : public UCommonButtonBase
{
    QS_CLASS(UJournalButton, UCommonButtonBase)
protected:
    void NativeDestruct() override { UIJournal().push_back(GetName() + ".Destruct"); }
};

// A button of a fixed size that writes its events and its hold's progress under its name.
class UInputTestButton : public UCommonButtonBase
{
    QS_CLASS(UInputTestButton, UCommonButtonBase)
public:
    FVector2D Size{120.0, 40.0};
    float LastProgress = 0.0f;

protected:
    FVector2D ComputeDesiredSize() const override { return Size; }
    void NativeOnInitialized() override
    {
        for (auto [Event, Name] : {std::pair{&OnClicked, "Clicked"}, std::pair{&OnDoubleClicked, "DoubleClicked"}, std::pair{&OnPressed, "Pressed"},
                                   std::pair{&OnReleased, "Released"}, std::pair{&OnHovered, "Hovered"}, std::pair{&OnUnhovered, "Unhovered"}})
        {
            Event->AddLambda([Name](UCommonButtonBase* Button) { UIJournal().push_back(Button->GetName() + "." + Name); });
        }
    }
    void NativeOnActionProgress(float HeldPercent) override { LastProgress = HeldPercent; }
};
