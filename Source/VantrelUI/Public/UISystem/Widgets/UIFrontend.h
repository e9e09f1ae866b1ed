#pragma once
// The front end: the root widget of the player's user interface, with its layers, its fade overlay and its video queue.
// Declared with what the game's framework binds; the front end itself waits until the user interface exists.
#include "Core/Delegate.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"
#include "UI/UserWidget.h"

#include <functional>
#include <memory>

class FStreamableHandle;
class UCommonActivatableWidget;
class UFadeOverlay;

// The stage a layer push reports: Aborted (no widget, null), Created (the widget exists, before its layer activates
// it), Pushed (the push is over; the widget, or null when the layer or the class was missing).
QS_ENUM(EWidgetPushStage, uint8, Aborted = 0, Created = 1, Pushed = 2)

class UUIFrontend : public UUserWidget
{
    QS_CLASS(UUIFrontend, UUserWidget)
public:
    // The front end of the first player controller's local player (through its UI manager), or null.
    static UUIFrontend* GetFrontend(const UObject* WorldContext);

    UFadeOverlay* FadeOverlay = nullptr;

    using FWidgetPushStateFunc = std::function<void(EWidgetPushStage Stage, UCommonActivatableWidget* Widget)>;
    // Loads the class and pushes a new widget of it onto the layer, reporting each stage to StateFunc on a later
    // frame; an admission predicate that answers false aborts the push. The load's handle, empty when nothing started:
    // nothing is pushed (and StateFunc is never called) until the front end's layers exist.
    virtual std::shared_ptr<FStreamableHandle> PushWidgetClassAsync(FGameplayTag LayerName, bool bSuspendInputUntilComplete,
                                                                   TSoftClassPtr<UCommonActivatableWidget> WidgetClass, FWidgetPushStateFunc StateFunc,
                                                                   std::function<bool()> AdmitFunc = {})
    {
        return nullptr;
    }
    // A queued video started playing; the queue has finished.
    TMulticastDelegate<void()> VideoQueueStartedEvent;
    TMulticastDelegate<void()> VideoQueueFinishedEvent;
};
