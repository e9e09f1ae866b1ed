#pragma once
// A script node that raises OnDeactivated once, at the widget's next deactivation; with bWaitUntilActivation only at
// the deactivation that follows its next activation. A widget already gone never raises it. Game thread only.
#include "Core/Delegate.h"
#include "Framework/CancellableAsyncAction.h"
#include "Object/WeakObjectPtr.h"

class UCommonActivatableWidget;

class UAsyncAction_WaitForWidgetDeactivation : public UCancellableAsyncAction
{
    QS_CLASS(UAsyncAction_WaitForWidgetDeactivation, UCancellableAsyncAction)
public:
    static UAsyncAction_WaitForWidgetDeactivation* WaitUntilWidgetDeactivated(const UObject* InWorldContextObject, UCommonActivatableWidget* InWidget,
                                                                              bool bWaitUntilActivation);
    void Activate() override;
    void Cancel() override;

    TMulticastDelegate<void()> OnDeactivated;
    bool bWaitUntilActivation = false;
    TWeakObjectPtr<UCommonActivatableWidget> TargetWidget;

private:
    void HandleActivated();
    void HandleDeactivated();
    void Unsubscribe();
    FDelegateHandle ActivatedHandle;
    FDelegateHandle DeactivatedHandle;
};
