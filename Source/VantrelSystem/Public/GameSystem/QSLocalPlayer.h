#pragma once
// The game's local player: tells the population system where the camera looks, and carries two events
// about its player controller for the per-player UI manager.
#include "Framework/LocalPlayer.h"

class UQSLocalPlayer : public ULocalPlayer
{
    QS_CLASS(UQSLocalPlayer, ULocalPlayer)
public:
    FSceneView* CalcSceneView(FSceneViewFamily* ViewFamily, FVector& OutViewLocation, FRotator& OutViewRotation, FViewport* Viewport,
                              FViewElementDrawer* ViewDrawer = nullptr, int32 StereoViewIndex = -1) override;

    // Raised by the game's player controller once it has received this player, and when it ends play.
    TMulticastDelegate<void(UQSLocalPlayer*, APlayerController*)> OnPlayerControllerReceived;
    TMulticastDelegate<void(UQSLocalPlayer*, APlayerController*)> OnPlayerControllerEndPlay;
};
