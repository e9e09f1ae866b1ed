#pragma once
// A place whose stubs the population treats as seen or unseen by a rule of its own, by whether the player is inside
// or outside it. The population tests the brush itself; the volume only registers it while it plays (or from the
// first activator that needs it, whichever begins play first).
#include "Framework/Volume.h"
#include "PopulationTypes.h"

class UBoxComponent;

class AForcedPawnVisibilityVolume : public AVolume
{
    QS_CLASS(AForcedPawnVisibilityVolume, AVolume)
public:
    AForcedPawnVisibilityVolume();

    // The visibility the stubs inside take while the player is outside, and while the player is inside.
    EVisibilityType WhenPlayerIsOutside = EVisibilityType::Unknown;
    EVisibilityType WhenPlayerIsInside = EVisibilityType::Unknown;

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // Registers the volume with the population unless it is; false when it stays unregistered (no population).
    bool EnsureRegistered();

    // The population's row of the volume; -1 while it is not registered.
    int16 VolumeHandle = -1;
    // The volume's shape: "PlayerPawnTrigger", no overlap events.
    UBoxComponent* BrushComponent = nullptr;
};
