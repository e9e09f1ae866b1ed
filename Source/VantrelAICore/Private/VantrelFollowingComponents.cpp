/*
 * Registers both followers with the class system; each override broadcasts its own delegate, then
 * hands the request and its path to the engine's base, whose request id goes back to the caller.
 */
#include "Object/ClassRegistration.h"
#include "VantrelCrowdFollowingComponent.h"
#include "VantrelPathFollowingComponent.h"

QS_IMPLEMENT_CLASS(UVantrelPathFollowingComponent, "VantrelAICore")
QS_IMPLEMENT_CLASS(UVantrelCrowdFollowingComponent, "VantrelAICore")

FAIRequestID UVantrelPathFollowingComponent::RequestMove(const FAIMoveRequest& RequestData, std::shared_ptr<FNavigationPath> InPath)
{
    // Listeners must not take this as a started move: Super may still return an invalid id.
    OnMoveRequested.Broadcast();
    return Super::RequestMove(RequestData, std::move(InPath));
}

FAIRequestID UVantrelCrowdFollowingComponent::RequestMove(const FAIMoveRequest& RequestData, std::shared_ptr<FNavigationPath> InPath)
{
    OnMoveRequested.Broadcast();
    return Super::RequestMove(RequestData, std::move(InPath));
}
