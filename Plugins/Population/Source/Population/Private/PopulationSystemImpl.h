#pragma once
// The world's population service. Only its start-up and shutdown steps are here: the spawn of its visibility
// actor, which owns the visibility-mesh components the service makes later; the rest of the service lives with
// the population system (so the class stays abstract until then).
#include "PopulationSystemInterface.h"

class AActor;

class UPopulationSystemImpl : public UPopulationSystemInterface
{
    QS_CLASS(UPopulationSystemImpl, UPopulationSystemInterface)
public:
    // Makes sure the persistency service is initialised first; ends by spawning the visibility actor.
    void Initialize(FSubsystemCollectionBase& Collection) override;
    // Destroys the visibility actor.
    void Deinitialize() override;
    // Spawns the transient plain actor "PopulationVisibility" at the world origin into VisibilityActor (null when
    // the spawn fails).
    void SpawnVisibilityActor();

    AActor* VisibilityActor = nullptr;
};
