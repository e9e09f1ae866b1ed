#pragma once
// The front end: the root widget of the player's user interface, with its layers, its fade overlay and its video queue.
// Declared with what the game's framework binds; the front end itself waits until the user interface exists.
#include "Core/Delegate.h"
#include "Object/SoftObjectPtr.h"
#include "UI/UserWidget.h"

#include <functional>
#include <memory>

class FStreamableHandle;
class UCommonActivatableWidget;
class UDialogDescriptor;
class UFadeOverlay;
class FGameplayTag;

// The stage a layer push reports: Aborted (no widget), Created (the widget exists, before its layer activates it),
// Pushed (the push is over; the widget, or null when the layer or the class was missing).
QS_ENUM(EWidgetPushStage, uint8, Aborted = 0, Created = 1, Pushed = 2)

class UUIFrontend : public UUserWidget
{
    QS_CLASS(UUIFrontend, UUserWidget)
public:
    // The front end of the first player controller's local player (through its UI manager), or null.
    static UUIFrontend* GetFrontend(const UObject* WorldContext);

    using FPushStateCallback = std::function<void(EWidgetPushStage, UCommonActivatableWidget*)>;
    // Loads the class and pushes a widget of it onto the layer of the tag, reporting each stage to the callback
    // (input suspended while it loads when asked; the predicate, when given, admits the push once loaded). Answers
    // the load's handle, empty when nothing was started: nothing is pushed until the front end's layers exist.
    virtual std::shared_ptr<FStreamableHandle> PushWidgetClassAsync(const FGameplayTag& LayerTag, bool bSuspendInput,
                                                                    const TSoftClassPtr<UCommonActivatableWidget>& WidgetClass,
                                                                    FPushStateCallback StateCallback, std::function<bool()> Predicate = {});

    // Shows the dialog; the handler gets the index of the option the player picked. False when no dialog is shown
    // (the handler is then never called): the base shows none until the user interface's dialogs exist.
    virtual bool ShowDialog(UDialogDescriptor* Descriptor, TDelegate<void(uint8)> OnResult) { return false; }

    // Opens the pause menu (the settings' PauseMenuWidgetClass on "UI.Layer.Menu"); nothing until the front end
    // exists.
    virtual void ShowPauseMenu() {}

    UFadeOverlay* FadeOverlay = nullptr;
    // Set while the front end plays a video (never until its video player exists).
    bool bIsPlayingVideo = false;

    // A queued video started playing; the queue has finished.
    TMulticastDelegate<void()> VideoQueueStartedEvent;
    TMulticastDelegate<void()> VideoQueueFinishedEvent;
};
