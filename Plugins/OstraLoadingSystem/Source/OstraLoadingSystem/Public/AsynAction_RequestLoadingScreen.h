#pragma once
// The designer's "request a loading screen" node: asks the loading system for the screen and reports once it is up.
#include "OstraLoadingSystem.h"
#include "Framework/CancellableAsyncAction.h"

class UAsynAction_RequestLoadingScreen : public UCancellableAsyncAction
{
    QS_CLASS(UAsynAction_RequestLoadingScreen, UCancellableAsyncAction)
public:
    // With default parameters, or the given ones. The action is kept by the context's game instance until it is
    // done; null without a context.
    static UAsynAction_RequestLoadingScreen* RequestLoadingScreen(UObject* InWorldContextObject);
    static UAsynAction_RequestLoadingScreen* RequestLoadingScreenWithParams(const FLoadingScreenParams& InParams, UObject* InWorldContextObject);

    // Asks for the screen; without a world or loading system the action ends with a warning and reports nothing.
    void Activate() override;

    // Raised once, when the screen is up; the action then ends.
    TMulticastDelegate<void()> OnLoadingScreenReady;

private:
    TWeakObjectPtr<UObject> WorldContext;
    FLoadingScreenParams Params;
};
