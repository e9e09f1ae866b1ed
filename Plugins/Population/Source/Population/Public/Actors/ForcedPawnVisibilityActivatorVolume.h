#pragma once
// Switches a forced-pawn-visibility volume on for its own extent: while it plays, the population applies the target
// volume's rule when the player is inside this one.
#include "Framework/Volume.h"

class AForcedPawnVisibilityVolume;
class UBoxComponent;

class AForcedPawnVisibilityActivatorVolume : public AVolume
{
    QS_CLASS(AForcedPawnVisibilityActivatorVolume, AVolume)
public:
    AForcedPawnVisibilityActivatorVolume();

    // The volume switched on; none: the activator does nothing.
    AForcedPawnVisibilityVolume* VolumeToActivate = nullptr;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // The population's row of the activator; -1 for none.
    int16 ActivatorHandle = -1;
    // The volume's shape: "PlayerPawnTrigger", no overlap events.
    UBoxComponent* BrushComponent = nullptr;
};
