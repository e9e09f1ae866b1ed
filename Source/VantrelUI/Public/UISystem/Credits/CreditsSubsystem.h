#pragma once
// The credits of a world: ShowCredits hides the rendered world (the "Credits" reason), loads the UI settings'
// credits data and pushes the settings' credits window onto "UI.Layer.Modal", which gets the data and rolls it; the
// scripts end them with NotifyCreditsEnded. ShowCredits works once per world. When the window cannot come (no front
// end, data that does not load, a widget of another class) the credits end, as NotifyCreditsEnded ends them, never
// inside the ShowCredits call, so the world is not left unrendered. Game thread only.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <memory>

class FStreamableHandle;
class UCreditsData;
class UCreditsWindowBase;
class UGameplayVisibilitySubsystem;

class UCreditsSubsystem : public UWorldSubsystem
{
    QS_CLASS(UCreditsSubsystem, UWorldSubsystem)
public:
    // The service of the context object's world; null without one.
    static UCreditsSubsystem* Get(const UObject* WorldContextObject);

    void Deinitialize() override;

    // Starts the credits with the default data; false once they were asked for in this world, or when they are
    // showing.
    bool ShowCredits();
    // Shows the given data (none rolls an empty list); false without a front end to push the window onto.
    bool ShowCustomCredits(const UCreditsData* CreditsData);
    // The window is ready.
    void NotifyCreditsStarted();
    // The credits are over (the scripts call it).
    void NotifyCreditsEnded();

    bool AreCreditsShowing() const { return bCreditsShowing; }
    bool WereCreditsRequested() const { return bCreditsRequested; }

    TMulticastDelegate<void()> OnCreditsStarted;
    TMulticastDelegate<void()> OnCreditsEnded;
    const UCreditsData* ShowedCreditsData = nullptr;

private:
    void OnWindowPushed(UCreditsWindowBase* Window);
    void CancelRequest();
    void RemoveHideReason();

    std::shared_ptr<FStreamableHandle> Request;
    uint32 PushSerial = 0;
    bool bCreditsShowing = false;
    bool bCreditsRequested = false;
    bool bHideReasonRegistered = false;
    TWeakObjectPtr<UGameplayVisibilitySubsystem> Visibility;
};
