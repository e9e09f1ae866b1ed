#include "OstraRoadsAgentSubsystem.h"

#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialSubsystem.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOstraRoadsAgentSubsystem, "OstraRoads", [](auto& C) { QS_PROPERTY(C, AgentsSpatialLayers); })

void UOstraRoadsAgentSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    Collection.InitializeDependency<UOstraSpatialSubsystem>();
}

void UOstraRoadsAgentSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    AgentsSpatialLayers.clear();
    const UOstraSpatialSubsystem* Spatial = InWorld.GetSubsystem<UOstraSpatialSubsystem>();
    if (!Spatial)
        return;
    for (const char* LayerName : {"OstraSpatialSystem.Layers.Population.ActorStubs", "OstraSpatialSystem.Layers.OstraRoads.Test"})
    {
        UOstraSpatialLayer* Layer = Spatial->FindLayer(FName(LayerName));
        if (Layer && std::find(AgentsSpatialLayers.begin(), AgentsSpatialLayers.end(), Layer) == AgentsSpatialLayers.end())
            AgentsSpatialLayers.push_back(Layer);
    }
}

void UOstraRoadsAgentSubsystem::Deinitialize()
{
    AgentsSpatialLayers.clear();
    Super::Deinitialize();
}
