#pragma once
// A scene component that shows a user widget in the world (on a quad of DrawSize at the component) or over the screen
// (at the component's projection for the first player, its Pivot there). Nothing is drawn: it keeps the class of
// widget it shows, so that the game can find its components by widget; at begin play it creates the widget
// (InitWidget, telling subclasses through OnWidgetCreated), which is live while the component plays.
//
// Every component tick, as its tick mode says (Enabled: always; Automatic: while the widget is visible; Disabled:
// never), the widget ticks and is laid out: at its desired size (bDrawAtDesiredSize) or at DrawSize, in screen space at
// the viewport's DPI scale around the projected point (GetScreenPosition; none while the point is behind the camera or
// there is no player).
#include "Framework/SceneComponent.h"
#include "Object/SubclassOf.h"
#include "UI/UserWidget.h"

// Drawn in the world at the component, or over the screen at its projection.
QS_ENUM(EWidgetSpace, uint8, World, Screen)
// When the widget ticks: never, always, or automatically (while it is visible).
QS_ENUM(EWidgetTickMode, uint8, Disabled, Enabled, Automatic)

class UWidgetComponent : public USceneComponent
{
    QS_CLASS(UWidgetComponent, USceneComponent)
public:
    UWidgetComponent();

    EWidgetSpace Space = EWidgetSpace::World;
    void SetWidgetSpace(EWidgetSpace InSpace) { Space = InSpace; }
    // Sized to the widget's own desired size rather than the component's draw size.
    bool bDrawAtDesiredSize = false;
    void SetDrawAtDesiredSize(bool bValue) { bDrawAtDesiredSize = bValue; }
    EWidgetTickMode TickMode = EWidgetTickMode::Enabled;
    void SetTickMode(EWidgetTickMode InTickMode) { TickMode = InTickMode; }
    // Layout units of the widget's quad.
    FVector2D DrawSize{500.0, 500.0};
    void SetDrawSize(FVector2D Size) { DrawSize = Size; }
    FVector2D GetDrawSize() const { return DrawSize; }
    // The fraction of the widget (0.5, 0.5: its centre) that stands at the projected point in screen space.
    FVector2D Pivot{0.5, 0.5};

    // Null when none is set, or the class set was no user-widget class.
    UClass* GetWidgetClass() const { return WidgetClass.Get(); }
    void SetWidgetClass(UClass* InWidgetClass) { WidgetClass = InWidgetClass; }

    TSubclassOf<UUserWidget> WidgetClass;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    // Creates the widget of WidgetClass once (owned by this component), then OnWidgetCreated; nothing without a class.
    void InitWidget();
    // The widget InitWidget created, or null.
    UUserWidget* GetUserWidgetObject() const { return Widget; }
    // Visible and holding a widget.
    virtual bool IsWidgetVisible() const { return IsVisible() && Widget != nullptr; }
    // Screen space: where the component's point was projected at the last tick (pixels), when it was on the screen.
    bool GetScreenPosition(FVector2D& OutPosition) const;

protected:
    virtual void OnWidgetCreated() {}

private:
    UUserWidget* Widget = nullptr;
    FVector2D ScreenPosition;
    bool bOnScreen = false;
};
