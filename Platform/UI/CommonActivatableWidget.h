#pragma once
// A widget that a stack activates and deactivates; subclasses hook both. Nothing is drawn.
#include "UI/UserWidget.h"

class UCommonActivatableWidget : public UUserWidget
{
    QS_CLASS(UCommonActivatableWidget, UUserWidget)
public:
    // Each runs its hook only on a change.
    void ActivateWidget();
    void DeactivateWidget();
    bool IsActivated() const { return bIsActive; }

protected:
    virtual void NativeOnActivated() {}
    virtual void NativeOnDeactivated() {}

private:
    bool bIsActive = false;
};
