#pragma once
// A gamepad vibration the game asks for by asset: it knows how to start and stop its one effect on a player
// controller. The base does nothing; content subclasses (UBasicForceFeedbackBehavior) play the effect.
#include "Content/DataAsset.h"

class APlayerController;

class UFeedbackBehavior : public UDataAsset
{
    QS_CLASS(UFeedbackBehavior, UDataAsset)
public:
    // Controller may be null (the player has none yet): nothing stops.
    virtual void StopEffect(APlayerController* Controller);
    // Controller may be null: nothing plays. A looping effect plays until stopped.
    virtual void PlayEffect(APlayerController* Controller, bool bLooping, bool bPlayWhilePaused);
};
