#pragma once
// A scene component that shows a user widget in the world. Nothing is drawn in this headless build; it keeps the
// class of widget it shows, so that the game can find its components by widget.
#include "Framework/SceneComponent.h"
#include "Object/SubclassOf.h"
#include "UI/UserWidget.h"

class UWidgetComponent : public USceneComponent
{
    QS_CLASS(UWidgetComponent, USceneComponent)
public:
    // Null when none is set, or the class set was no user-widget class.
    UClass* GetWidgetClass() const { return WidgetClass.Get(); }
    void SetWidgetClass(UClass* InWidgetClass) { WidgetClass = InWidgetClass; }

    TSubclassOf<UUserWidget> WidgetClass;
};
