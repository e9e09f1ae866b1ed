#pragma once
// A container of activatable widgets that shows one of them at a time, the displayed one, which it keeps active while
// it shows it (the others it holds are inactive). Showing another deactivates the one shown before, then activates
// the new one. A shown widget that deactivates itself (its back action, say) leaves the container, which then shows
// the next; a hidden one asked to deactivate (closing while covered) leaves quietly. Everything happens at once, on
// the game thread, in the order stated by the subclass.
//
// AddWidget makes a widget of the class (for the container's player), runs the init callback on it, adds it and, as
// the container's kind says, shows and activates it; a class that is no activatable-widget class makes nothing and
// answers null with a warning. The init callback may add or remove widgets of the same container: the container is
// consistent after it, and the new widget goes on as if added after those changes.
//
// Layout: the displayed widget fills the container, which asks for its desired size; the others are live (they
// construct with the container) but neither laid out nor ticked. A container that leaves the screen keeps its
// widgets (the shown one deactivates as it destructs) and activates the shown one again when it comes back.
#include "Core/Delegate.h"
#include "Object/SubclassOf.h"
#include "UI/CommonUI/CommonWidgetTransition.h"
#include "UI/Widget.h"

#include <functional>
#include <vector>

class UCommonActivatableWidget;

class UCommonActivatableWidgetContainerBase : public UWidget
{
    QS_CLASS(UCommonActivatableWidgetContainerBase, UWidget)
public:
    UCommonActivatableWidgetContainerBase();

    UCommonActivatableWidget* AddWidget(UClass* WidgetClass, const std::function<void(UCommonActivatableWidget&)>& Init = {});
    template <typename T>
    T* AddWidget(TSubclassOf<T> WidgetClass, const std::function<void(T&)>& Init = {})
    {
        return static_cast<T*>(AddWidget(WidgetClass.Get(), Init ? [&Init](UCommonActivatableWidget& Widget) { Init(static_cast<T&>(Widget)); }
                                                                 : std::function<void(UCommonActivatableWidget&)>()));
    }
    // Takes the widget out: the displayed one is deactivated first and the next is shown; another leaves quietly.
    void RemoveWidget(UCommonActivatableWidget& Widget);
    void ClearWidgets();
    // The widget shown; null when the container holds none.
    UCommonActivatableWidget* GetActiveWidget() const { return DisplayedWidget; }
    const std::vector<UCommonActivatableWidget*>& GetWidgetList() const { return Widgets; }
    int32 GetNumWidgets() const { return int32(Widgets.size()); }

    // Seconds a switch of the shown widget takes (0: none).
    float TransitionDuration = 0.0f;
    bool IsTransitioning() const { return Transition.IsTransitioning(); }

    // After each change of the shown widget, with the one shown now (null for none).
    TMulticastDelegate<void(UCommonActivatableWidget* Widget)> OnDisplayedWidgetChanged;
    TMulticastDelegate<void(UCommonActivatableWidgetContainerBase* Container, bool bIsTransitioning)> OnTransitioningChanged;

protected:
    // The container's kind: which widget to show after one was added, and after the shown one left.
    virtual UCommonActivatableWidget* ChooseAfterAdd(UCommonActivatableWidget& Added) const = 0;
    virtual UCommonActivatableWidget* ChooseAfterRemove() const = 0;

    FVector2D ComputeDesiredSize() const override;
    void ArrangeChildren(const FVector2D& AllottedSize) override;
    void ForEachLayoutChild(TFunctionRef<void(UWidget&)> Visitor) const override;
    void ForEachShownChild(TFunctionRef<void(UWidget&)> Visitor) const override;
    void OnLiveChanged(bool bNowLive) override;

private:
    void SetDisplayedWidget(UCommonActivatableWidget* Widget);
    void HandleWidgetDeactivated(UCommonActivatableWidget* Widget);
    bool Holds(const UCommonActivatableWidget* Widget) const;

    std::vector<UCommonActivatableWidget*> Widgets;
    UCommonActivatableWidget* DisplayedWidget = nullptr;
    // The widget the container itself is deactivating (its own deactivation event is no request to leave).
    UCommonActivatableWidget* DeactivatingWidget = nullptr;
    FCommonWidgetTransition Transition;
};
