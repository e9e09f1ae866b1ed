#pragma once
// A user interface widget; nothing is drawn in this headless build, widgets keep their state for tests.
#include "Object/Object.h"

#include <functional>
#include <memory>
#include <vector>

class APlayerController;
class SWidget;
class UPanelSlot;
class UWidgetAnimation;
class UWidgetTree;

// Whether a widget shows and takes clicks (values the engine's widgets use).
QS_ENUM(ESlateVisibility, uint8, Visible = 0, Collapsed = 1, Hidden = 2, HitTestInvisible = 3, SelfHitTestInvisible = 4)

class UUserWidget : public UObject
{
    QS_CLASS(UUserWidget, UObject)
public:
    APlayerController* GetOwningPlayer() const { return OwningPlayer; }
    void SetOwningPlayer(APlayerController* Player) { OwningPlayer = Player; }
    // Adding constructs the widget (NativeConstruct) the first time; removing destructs it (NativeDestruct).
    void AddToViewport(int32 InZOrder = 0);
    void RemoveFromParent();
    bool IsInViewport() const { return bInViewport; }
    // Higher is drawn above lower.
    int32 GetZOrder() const { return ZOrder; }
    // The toolkit widget, made on first take; GetCachedWidget is null until then.
    SWidget& TakeWidget();
    SWidget* GetCachedWidget() const { return CachedWidget.get(); }

    virtual void SetVisibility(ESlateVisibility InVisibility) { Visibility = InVisibility; }
    ESlateVisibility GetVisibility() const { return Visibility; }
    // Nothing is animated headless: the widget records what it was asked to play, oldest first, for tests.
    void PlayAnimation(UWidgetAnimation* Animation);
    const std::vector<UWidgetAnimation*>& GetPlayedAnimations() const { return PlayedAnimations; }
    // The widgets a panel holds, in order; none for a widget that is no panel.
    virtual void ForEachChild(const std::function<void(UUserWidget&)>& Visitor) const {}

    // The layout's widgets of a user widget, as its designer built them; null for none.
    UWidgetTree* WidgetTree = nullptr;
    // The slot of the panel that holds the widget (its placement there); null outside a panel.
    UPanelSlot* Slot = nullptr;

protected:
    virtual void NativeConstruct() {}
    virtual void NativeDestruct() {}

private:
    APlayerController* OwningPlayer = nullptr;
    bool bConstructed = false;
    bool bInViewport = false;
    int32 ZOrder = 0;
    ESlateVisibility Visibility = ESlateVisibility::Visible;
    std::vector<UWidgetAnimation*> PlayedAnimations;
    std::shared_ptr<SWidget> CachedWidget;
};

// A designer's animation of a widget; only its play range matters here (seconds).
class UWidgetAnimation : public UObject
{
    QS_CLASS(UWidgetAnimation, UObject)
public:
    float StartTime = 0.0f;
    float EndTime = 0.0f;
    float GetStartTime() const { return StartTime; }
    float GetEndTime() const { return EndTime; }
};

// A panel that stacks its children top to bottom, in the order they were added.
class UVerticalBox : public UUserWidget
{
    QS_CLASS(UVerticalBox, UUserWidget)
public:
    void AddChild(UUserWidget* Child) { Children.push_back(Child); }
    void ClearChildren() { Children.clear(); }
    const std::vector<UUserWidget*>& GetChildren() const { return Children; }
    void ForEachChild(const std::function<void(UUserWidget&)>& Visitor) const override;

private:
    std::vector<UUserWidget*> Children;
};

// A widget of the class owned by Owner (a game instance, a player controller, another widget); null (with an
// error) for a class that is not a widget class.
template <typename T = UUserWidget>
T* CreateWidget(UObject* Owner, UClass* WidgetClass)
{
    return NewObject<T>(Owner, WidgetClass);
}
