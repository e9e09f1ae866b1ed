#pragma once
// A button of the common user interface: a widget that an input action can press. Nothing is drawn.
#include "UI/UserWidget.h"

class UInputAction;

class UCommonButtonBase : public UUserWidget
{
    QS_CLASS(UCommonButtonBase, UUserWidget)
public:
    // The action whose input presses the button; null leaves it to pointer and focus.
    void SetTriggeringEnhancedInputAction(UInputAction* InAction) { TriggeringInputAction = InAction; }
    UInputAction* GetTriggeringInputAction() const { return TriggeringInputAction; }

private:
    UInputAction* TriggeringInputAction = nullptr;
};
