#pragma once
// A volume that nothing passes: its shape is a box, "BrushComponent", that blocks every channel while the actor's
// collision switch is on and collides with nothing while it is off.
#include "Framework/Volume.h"

class UBoxComponent;

class ABlockingVolume : public AVolume
{
    QS_CLASS(ABlockingVolume, AVolume)
public:
    ABlockingVolume();

    // The actor's collision switch, which the brush follows at once. It stands in for the actor's own: switch a
    // blocking volume through this class, or the brush keeps blocking.
    void SetActorEnableCollision(bool bNewActorEnableCollision);

    UBoxComponent* BrushComponent = nullptr;
};
