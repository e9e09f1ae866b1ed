/*
 * Finds the pawns near a given pawn or controller by asking the spatial layers that hold agents.
 * The layers are looked up once when play begins and kept until the subsystem shuts down; each
 * query walks them and collects the pawns into the caller's result.
 */
#include "OstraRoadsAgentSubsystem.h"

#include "AI/AIController.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraSpatialElement.h"
#include "OstraSpatialLayer.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialSubsystem.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UOstraRoadsAgentSubsystem, "OstraRoads", [](auto& C) { QS_PROPERTY(C, AgentsSpatialLayers); })

void UOstraRoadsAgentSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    // The layers come from the spatial subsystem, so it has to be set up before this one.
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
        // A layer that does not exist is skipped, and one found under both names is kept once, so
        // a query does not walk it twice.
        if (Layer && std::find(AgentsSpatialLayers.begin(), AgentsSpatialLayers.end(), Layer) == AgentsSpatialLayers.end())
            AgentsSpatialLayers.push_back(Layer);
    }
}

void UOstraRoadsAgentSubsystem::Deinitialize()
{
    AgentsSpatialLayers.clear();
    Super::Deinitialize();
}

void UOstraRoadsAgentSubsystem::QueryAgentsInRadius(const AActor* PawnOrController, float Radius, FOstraRoadsNearbyAgents& Out) const
{
    // Cleared before any early return, so a query that cannot run leaves an empty result and not
    // the previous one.
    Out.Reset();
    if (!PawnOrController || AgentsSpatialLayers.empty())
        return;
    const APawn* Asking = Cast<APawn>(PawnOrController);
    // A controller asks on behalf of its pawn; one without a pawn gets no results.
    if (const AAIController* Controller = Cast<AAIController>(PawnOrController))
        Asking = Controller->GetPawn();
    if (!Asking)
        return;
    FOstraSpatialQueryRequest Request;
    Request.Center = Asking->GetActorLocation();
    Request.Distance = Radius;
    for (const UOstraSpatialLayer* Layer : AgentsSpatialLayers)
    {
        if (!Layer)
            continue;
        Layer->ForEachElement(Request, [&](FOstraSpatialElement* Element) {
            APawn* Found = Cast<APawn>(Element ? Element->GetActor() : nullptr);
            if (Found && Found != Asking)
                Out.Add(Found);
            return true;
        });
    }
}
