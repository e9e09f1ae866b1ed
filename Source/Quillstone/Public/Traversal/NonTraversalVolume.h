#pragma once
// A volume that no shadowstep may aim through or into.
#include "Framework/Volume.h"

class UBoxComponent;

class ANonTraversalVolume : public AVolume
{
    QS_CLASS(ANonTraversalVolume, AVolume)
public:
    ANonTraversalVolume();

    UBoxComponent* Box = nullptr;
};
