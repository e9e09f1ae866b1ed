/*
 * Implements two asynchronous UI actions, each created by a static factory, registered with the
 * game instance and started by Activate. The first asks the frontend to load a widget class and
 * push it to a layer, and reports the moments before and after the push. The second listens to a
 * widget's activation delegates and reports once it deactivates. Both signal completion through
 * SetReadyToDestroy, and both override Cancel to release what they still hold.
 */
#include "UISystem/AsyncAction_PushWidgetToLayer.h"
#include "UISystem/AsyncAction_WaitForWidgetDeactivation.h"
#include "UISystem/Widgets/UIFrontend.h"
#include "Content/StreamableManager.h"
#include "Core/Log.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "UI/CommonActivatableWidget.h"

QS_IMPLEMENT_CLASS(UAsyncAction_PushWidgetToLayer, "VantrelUI")
QS_IMPLEMENT_CLASS(UAsyncAction_WaitForWidgetDeactivation, "VantrelUI")
QS_DECLARE_LOG_CATEGORY(LogUIAsyncAction);
QS_DEFINE_LOG_CATEGORY(LogUIAsyncAction, Log);

UAsyncAction_PushWidgetToLayer* UAsyncAction_PushWidgetToLayer::PushWidgetToLayer(UObject* InWorldContextObject,
                                                                                  const TSoftClassPtr<UCommonActivatableWidget>& WidgetClass,
                                                                                  FGameplayTag LayerName, bool bSuspendInputUntilComplete)
{
    // Both rejected inputs, a null class and a context without a world, log an error and return
    // null, so callers must check the result before binding to its delegates.
    if (WidgetClass.IsNull())
    {
        QS_LOG(LogUIAsyncAction, Error, "PushWidgetToLayer was passed a null WidgetClass");
        return nullptr;
    }
    UWorld* World = InWorldContextObject ? InWorldContextObject->GetWorld() : nullptr;
    if (!World)
    {
        QS_LOG(LogUIAsyncAction, Error, "PushWidgetToLayer: %s has no world", InWorldContextObject ? InWorldContextObject->GetName().c_str() : "no context");
        return nullptr;
    }
    auto* Action = NewObject<UAsyncAction_PushWidgetToLayer>(GetTransientPackage());
    Action->WidgetClass = WidgetClass;
    Action->LayerName = LayerName;
    Action->bSuspendInputUntilComplete = bSuspendInputUntilComplete;
    Action->WorldContextObject = InWorldContextObject;
    // The action lives in the transient package and has no owner there; registration ties its
    // lifetime to the game instance until SetReadyToDestroy.
    Action->RegisterWithGameInstance(World);
    return Action;
}

void UAsyncAction_PushWidgetToLayer::Activate()
{
    UUIFrontend* Frontend = UUIFrontend::GetFrontend(WorldContextObject.Get());
    if (!Frontend)
    {
        SetReadyToDestroy();
        return;
    }
    StreamingHandle = Frontend->PushWidgetClassAsync(LayerName, bSuspendInputUntilComplete, WidgetClass,
                                                     [WeakThis = TWeakObjectPtr<UAsyncAction_PushWidgetToLayer>(this)](EWidgetPushStage Stage, UCommonActivatableWidget* Widget) {
                                                         UAsyncAction_PushWidgetToLayer* This = WeakThis.Get();
                                                         if (!This)
                                                         {
                                                             return;
                                                         }
                                                         switch (Stage)
                                                         {
                                                         // Created is not a final stage: the handle stays, so
                                                         // the push can still be cancelled between the two
                                                         // broadcasts.
                                                         case EWidgetPushStage::Created:
                                                             This->BeforePush.Broadcast(Widget);
                                                             break;
                                                         case EWidgetPushStage::Pushed:
                                                             This->AfterPush.Broadcast(Widget);
                                                             This->StreamingHandle.reset();
                                                             This->SetReadyToDestroy();
                                                             break;
                                                         // An aborted push ends the action without AfterPush,
                                                         // so a listener may see BeforePush alone.
                                                         case EWidgetPushStage::Aborted:
                                                             This->StreamingHandle.reset();
                                                             This->SetReadyToDestroy();
                                                             break;
                                                         }
                                                     });
    // Without a handle there is no load to track, so the action ends here.
    if (!StreamingHandle)
    {
        SetReadyToDestroy();
    }
}

void UAsyncAction_PushWidgetToLayer::Cancel()
{
    UCancellableAsyncAction::Cancel();
    // Moving the handle out empties the member before CancelHandle runs, so an Aborted callback
    // raised during the cancel finds nothing left to release, while the local copy keeps the
    // handle alive for the call.
    if (std::shared_ptr<FStreamableHandle> Handle = std::move(StreamingHandle))
    {
        Handle->CancelHandle();
    }
}

UAsyncAction_WaitForWidgetDeactivation* UAsyncAction_WaitForWidgetDeactivation::WaitUntilWidgetDeactivated(const UObject* InWorldContextObject,
                                                                                                             UCommonActivatableWidget* InWidget,
                                                                                                             bool bWaitUntilActivation)
{
    auto* Action = NewObject<UAsyncAction_WaitForWidgetDeactivation>(GetTransientPackage());
    Action->TargetWidget = InWidget;
    Action->bWaitUntilActivation = bWaitUntilActivation;
    Action->RegisterWithGameInstance(InWorldContextObject);
    return Action;
}

void UAsyncAction_WaitForWidgetDeactivation::Activate()
{
    UCommonActivatableWidget* Widget = TargetWidget.Get();
    if (!Widget)
    {
        return;
    }
    // With bWaitUntilActivation set, a deactivation that arrives before the next activation is not
    // reported, because the deactivation delegate is bound only in HandleActivated.
    if (bWaitUntilActivation)
    {
        ActivatedHandle = Widget->OnActivated().AddUObject(this, &UAsyncAction_WaitForWidgetDeactivation::HandleActivated);
    }
    else
    {
        DeactivatedHandle = Widget->OnDeactivated().AddUObject(this, &UAsyncAction_WaitForWidgetDeactivation::HandleDeactivated);
    }
}

void UAsyncAction_WaitForWidgetDeactivation::HandleActivated()
{
    if (UCommonActivatableWidget* Widget = TargetWidget.Get())
    {
        // The activation binding goes first, so a later activation cannot add a second
        // deactivation binding.
        Widget->OnActivated().Remove(ActivatedHandle);
        ActivatedHandle.Reset();
        DeactivatedHandle = Widget->OnDeactivated().AddUObject(this, &UAsyncAction_WaitForWidgetDeactivation::HandleDeactivated);
    }
}

void UAsyncAction_WaitForWidgetDeactivation::HandleDeactivated()
{
    // Unbinding before the broadcast means a listener that toggles the widget again cannot
    // re-enter this handler. It needs TargetWidget to reach the delegates, so the pointer is
    // cleared only afterwards.
    Unsubscribe();
    OnDeactivated.Broadcast();
    TargetWidget.Reset();
    SetReadyToDestroy();
}

// Serves both phases of the wait, as either handle may be the live one. If the widget is already
// gone, only the handles are cleared.
void UAsyncAction_WaitForWidgetDeactivation::Unsubscribe()
{
    if (UCommonActivatableWidget* Widget = TargetWidget.Get())
    {
        Widget->OnActivated().Remove(ActivatedHandle);
        Widget->OnDeactivated().Remove(DeactivatedHandle);
    }
    ActivatedHandle.Reset();
    DeactivatedHandle.Reset();
}

void UAsyncAction_WaitForWidgetDeactivation::Cancel()
{
    // Cancelling drops the bindings without broadcasting OnDeactivated.
    Unsubscribe();
    UCancellableAsyncAction::Cancel();
}
