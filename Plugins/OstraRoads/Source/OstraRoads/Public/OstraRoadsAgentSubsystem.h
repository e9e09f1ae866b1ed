#pragma once
// The spatial layers in which road agents are looked up near a place, gathered at begin play from the world's
// spatial index: the actor stubs' layer, then the roads' test layer, each once when it exists.
#include "Core/InlineArray.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class APawn;
class UOstraSpatialLayer;

// Pawns found near a road agent; sixteen fit without allocating.
using FOstraRoadsNearbyAgents = TInlineArray<TWeakObjectPtr<APawn>, 16>;

class UOstraRoadsAgentSubsystem : public UWorldSubsystem
{
    QS_CLASS(UOstraRoadsAgentSubsystem, UWorldSubsystem)
public:
    void Initialize(FSubsystemCollectionBase& Collection) override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Deinitialize() override;

    // Empties Out, then adds every pawn of the agents' layers within Radius of the asking pawn's location, other
    // than that pawn, in the layers' order. An AI controller asks for its pawn; any other actor, or none, finds
    // nothing. Game thread.
    void QueryAgentsInRadius(const AActor* PawnOrController, float Radius, FOstraRoadsNearbyAgents& Out) const;

    std::vector<UOstraSpatialLayer*> AgentsSpatialLayers;
};
