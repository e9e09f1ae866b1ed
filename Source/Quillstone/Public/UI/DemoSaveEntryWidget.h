#pragma once
// The demo save window's entry: a stand-in for the designer's entry script, showing the save's name (or "New save"
// for the new-save entry) and its in-game day.
#include "UISystem/SaveLoad/SaveButtonInterface.h"
#include "UI/UserObjectListEntry.h"
#include "UI/UserWidget.h"

class UDemoSaveEntryWidget : public UUserWidget, public IUserObjectListEntry, public ISaveButtonInterface
{
    QS_CLASS(UDemoSaveEntryWidget, UUserWidget)
public:
    void NativeOnListItemObjectSet(UObject* ListItemObject) override;
    // Hides the widget's own initialisation on purpose: the list's entry scripts call this one.
    void Initialize() override { Shown.clear(); }
    void SetSave(const FUISaveInfo& SaveInfo) override;
    UWidget* GetUWidget() override { return this; }

    // What the entry shows ("ManualSave0, day 3").
    FString Shown;
};
