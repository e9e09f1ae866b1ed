#pragma once
// The game's plain path following: the engine's, telling OnMoveRequested at the start of every move request, before
// the engine ends the move that ran or refuses the new one. The game's AI controller subscribes to it while this is
// its pawn's follower (the road follower tells the same moment).
#include "AI/PathFollowingComponent.h"
#include "Core/Delegate.h"

class UVantrelPathFollowingComponent : public UPathFollowingComponent
{
    QS_CLASS(UVantrelPathFollowingComponent, UPathFollowingComponent)
public:
    FAIRequestID RequestMove(const FAIMoveRequest& RequestData, std::shared_ptr<FNavigationPath> InPath) override;

    // A move request begins: the previous move is over.
    TMulticastDelegate<void()> OnMoveRequested;
};
