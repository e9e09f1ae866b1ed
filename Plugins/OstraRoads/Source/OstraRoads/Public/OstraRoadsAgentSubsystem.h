#pragma once
// The spatial layers in which road agents are looked up near a place, gathered at begin play from the world's
// spatial index: the actor stubs' layer, then the roads' test layer, each once when it exists.
#include "Framework/Subsystems.h"

#include <vector>

class UOstraSpatialLayer;

class UOstraRoadsAgentSubsystem : public UWorldSubsystem
{
    QS_CLASS(UOstraRoadsAgentSubsystem, UWorldSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Deinitialize() override;

    std::vector<UOstraSpatialLayer*> AgentsSpatialLayers;
};
