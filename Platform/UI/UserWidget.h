#pragma once
// A user interface widget; nothing is drawn in this headless build, widgets keep their state for tests.
#include "Object/Object.h"

#include <memory>

class APlayerController;
class SWidget;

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

protected:
    virtual void NativeConstruct() {}
    virtual void NativeDestruct() {}

private:
    APlayerController* OwningPlayer = nullptr;
    bool bConstructed = false;
    bool bInViewport = false;
    int32 ZOrder = 0;
    std::shared_ptr<SWidget> CachedWidget;
};

// A widget of the class owned by Owner (a game instance, a player controller, another widget); null (with an
// error) for a class that is not a widget class.
template <typename T = UUserWidget>
T* CreateWidget(UObject* Owner, UClass* WidgetClass)
{
    return NewObject<T>(Owner, WidgetClass);
}
