#pragma once
// The game's crowd following: the engine's, telling OnMoveRequested at the start of every move request, before the
// engine ends the move that ran or refuses the new one (see UVantrelPathFollowingComponent).
#include "AI/CrowdFollowingComponent.h"
#include "Core/Delegate.h"

class UVantrelCrowdFollowingComponent : public UCrowdFollowingComponent
{
    QS_CLASS(UVantrelCrowdFollowingComponent, UCrowdFollowingComponent)
public:
    FAIRequestID RequestMove(const FAIMoveRequest& RequestData, std::shared_ptr<FNavigationPath> InPath) override;

    // A move request begins: the previous move is over.
    TMulticastDelegate<void()> OnMoveRequested;
};
