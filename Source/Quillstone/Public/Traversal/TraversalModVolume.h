#pragma once
// A volume that changes how traversal behaves inside it; a force-end volume ends a claw ride that is wholly inside.
#include "Framework/Volume.h"

class UBoxComponent;

class ATraversalModVolume : public AVolume
{
    QS_CLASS(ATraversalModVolume, AVolume)
public:
    ATraversalModVolume();

    UBoxComponent* Box = nullptr;
    // A claw ride of a player carrying "Traversal.ClawRide.ForceEnd" ends once top, centre and bottom are inside.
    bool bForceEndClawRide = false;
};
