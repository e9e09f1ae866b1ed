/*
 * Asks the loading system for a loading screen as an async action and broadcasts
 * OnLoadingScreenReady once that system reports the screen as up. The factory functions store the
 * context and parameters and register the action; the request itself is made in Activate.
 */
#include "AsynAction_RequestLoadingScreen.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UAsynAction_RequestLoadingScreen, "OstraLoadingSystem")

UAsynAction_RequestLoadingScreen* UAsynAction_RequestLoadingScreen::RequestLoadingScreen(UObject* InWorldContextObject)
{
    return RequestLoadingScreenWithParams(FLoadingScreenParams(), InWorldContextObject);
}

UAsynAction_RequestLoadingScreen* UAsynAction_RequestLoadingScreen::RequestLoadingScreenWithParams(const FLoadingScreenParams& InParams,
                                                                                                 UObject* InWorldContextObject)
{
    if (!InWorldContextObject)
    {
        return nullptr;
    }
    auto* Action = NewObject<UAsynAction_RequestLoadingScreen>(InWorldContextObject);
    Action->WorldContext = InWorldContextObject;
    Action->Params = InParams;
    Action->RegisterWithGameInstance(InWorldContextObject);
    return Action;
}

void UAsynAction_RequestLoadingScreen::Activate()
{
    // Without a loading system the action ends here and OnLoadingScreenReady is never broadcast.
    UOstraLoadingSystem* Loading = UOstraLoadingSystem::Get(WorldContext.Get());
    if (!Loading)
    {
        QS_LOG(LogOstraLoading, Warning, "RequestLoadingScreen: no loading system for the context; nothing is shown");
        SetReadyToDestroy();
        return;
    }
    // If the screen is already in Loading or Hold, this callback runs inside the call. Otherwise
    // it comes later, so IsActive drops it for an action that has ended meanwhile.
    Loading->RequestLoadingScreen(Params, TDelegate<void()>::CreateWeakLambda(this, [this] {
        if (IsActive())
        {
            OnLoadingScreenReady.Broadcast();
            SetReadyToDestroy();
        }
    }));
}
