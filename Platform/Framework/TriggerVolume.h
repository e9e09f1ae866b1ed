#pragma once
// A volume that notices what enters it: its shape is a box, "BrushComponent", that collides with nothing, overlaps
// every channel and raises overlap events.
#include "Framework/Volume.h"

class UBoxComponent;

class ATriggerVolume : public AVolume
{
    QS_CLASS(ATriggerVolume, AVolume)
public:
    ATriggerVolume();

    // Makes the volume's shape such a box and its root: for volumes of other bases that act as triggers too. Call it
    // from the volume's constructor.
    static UBoxComponent* CreateTriggerBrush(AVolume& Volume);

    UBoxComponent* BrushComponent = nullptr;
};
