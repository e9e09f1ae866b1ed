#pragma once
// The front end: the root widget of the player's user interface, with its layers, its fade overlay and its video queue.
// Declared with what the game's framework binds; the front end itself waits until the user interface exists.
#include "Core/Delegate.h"
#include "UI/UserWidget.h"

class UDialogDescriptor;
class UFadeOverlay;

class UUIFrontend : public UUserWidget
{
    QS_CLASS(UUIFrontend, UUserWidget)
public:
    // The front end of the first player controller's local player (through its UI manager), or null.
    static UUIFrontend* GetFrontend(const UObject* WorldContext);

    // Shows the dialog; the handler gets the index of the option the player picked. False when no dialog is shown
    // (the handler is then never called): the base shows none until the user interface's dialogs exist.
    virtual bool ShowDialog(UDialogDescriptor* Descriptor, TDelegate<void(uint8)> OnResult) { return false; }

    UFadeOverlay* FadeOverlay = nullptr;
    // A queued video started playing; the queue has finished.
    TMulticastDelegate<void()> VideoQueueStartedEvent;
    TMulticastDelegate<void()> VideoQueueFinishedEvent;
};
