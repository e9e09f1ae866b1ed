#pragma once
// A user interface widget; nothing is drawn in this headless build, widgets keep their state for tests.
#include "Object/Object.h"

class APlayerController;

class UUserWidget : public UObject
{
    QS_CLASS(UUserWidget, UObject)
public:
    APlayerController* GetOwningPlayer() const { return OwningPlayer; }
    void SetOwningPlayer(APlayerController* Player) { OwningPlayer = Player; }
    void AddToViewport(int32 ZOrder = 0) { bInViewport = true; }
    void RemoveFromParent() { bInViewport = false; }
    bool IsInViewport() const { return bInViewport; }

private:
    APlayerController* OwningPlayer = nullptr;
    bool bInViewport = false;
};
