#pragma once
// A scene component that shows a user widget in the world. Nothing is drawn in this headless build; it keeps the
// class of widget it shows, so that the game can find its components by widget, and at begin play it creates the
// widget (InitWidget), telling subclasses through OnWidgetCreated.
#include "Framework/SceneComponent.h"
#include "Object/SubclassOf.h"
#include "UI/UserWidget.h"

// Drawn in the world at the component, or over the screen at its projection.
QS_ENUM(EWidgetSpace, uint8, World, Screen)
// When the widget ticks: always, only while rendered, automatically (while it needs to), or never.
QS_ENUM(EWidgetTickMode, uint8, Disabled, Enabled, Automatic)

class UWidgetComponent : public USceneComponent
{
    QS_CLASS(UWidgetComponent, USceneComponent)
public:
    EWidgetSpace Space = EWidgetSpace::World;
    void SetWidgetSpace(EWidgetSpace InSpace) { Space = InSpace; }
    // Sized to the widget's own desired size rather than the component's draw size.
    bool bDrawAtDesiredSize = false;
    void SetDrawAtDesiredSize(bool bValue) { bDrawAtDesiredSize = bValue; }
    EWidgetTickMode TickMode = EWidgetTickMode::Enabled;
    void SetTickMode(EWidgetTickMode InTickMode) { TickMode = InTickMode; }

    // Null when none is set, or the class set was no user-widget class.
    UClass* GetWidgetClass() const { return WidgetClass.Get(); }
    void SetWidgetClass(UClass* InWidgetClass) { WidgetClass = InWidgetClass; }

    TSubclassOf<UUserWidget> WidgetClass;

    void BeginPlay() override;
    // Creates the widget of WidgetClass once (owned by this component), then OnWidgetCreated; nothing without a class.
    void InitWidget();
    // The widget InitWidget created, or null.
    UUserWidget* GetUserWidgetObject() const { return Widget; }
    // Visible and holding a widget.
    virtual bool IsWidgetVisible() const { return IsVisible() && Widget != nullptr; }

protected:
    virtual void OnWidgetCreated() {}

private:
    UUserWidget* Widget = nullptr;
};
