#pragma once
// A script node that pushes a screen class onto a layer of the player's front end once the class has loaded:
// BeforePush with the new widget before its layer activates it, then AfterPush with it (null when the layer or the
// class was missing); it ends after AfterPush, after a refused push, or at once without a front end. Cancelling it
// before the class has loaded stops the load and raises neither. Game thread only.
#include "Core/Delegate.h"
#include "Framework/CancellableAsyncAction.h"
#include "Object/SoftObjectPtr.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <memory>

class FStreamableHandle;
class UCommonActivatableWidget;

class UAsyncAction_PushWidgetToLayer : public UCancellableAsyncAction
{
    QS_CLASS(UAsyncAction_PushWidgetToLayer, UCancellableAsyncAction)
public:
    // Null (with a script error) for a null class or a context without a world.
    static UAsyncAction_PushWidgetToLayer* PushWidgetToLayer(UObject* InWorldContextObject, const TSoftClassPtr<UCommonActivatableWidget>& WidgetClass,
                                                             FGameplayTag LayerName, bool bSuspendInputUntilComplete);
    void Activate() override;
    void Cancel() override;

    TMulticastDelegate<void(UCommonActivatableWidget* UserWidget)> BeforePush;
    TMulticastDelegate<void(UCommonActivatableWidget* UserWidget)> AfterPush;

private:
    TWeakObjectPtr<UObject> WorldContextObject;
    FGameplayTag LayerName;
    bool bSuspendInputUntilComplete = false;
    TSoftClassPtr<UCommonActivatableWidget> WidgetClass;
    std::shared_ptr<FStreamableHandle> StreamingHandle;
};
