/*
 * Swaps mesh instances for actors and back, and keeps a map's list of registered components.
 * ConvertInstanceToActor files the component and the instance's transform under the spawned actor;
 * RestoreActorToInstance uses that entry and drops it. The data actor's list is separate: neither
 * conversion method consults it.
 */
#include "EiiWorldSubsystem.h"
#include "EiiDataActor.h"
#include "Framework/InstancedStaticMeshComponent.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FEiiComponentData, "VozaviInstanceInteraction", [](auto& S) { QS_PROPERTY(S, Component); })
QS_IMPLEMENT_CLASS(AEiiDataActor, "VozaviInstanceInteraction", [](auto& C) { QS_PROPERTY(C, RegisteredComponentsData); })
QS_IMPLEMENT_CLASS(UEiiWorldSubsystem, "VozaviInstanceInteraction")

void AEiiDataActor::RegisterComponent(UInstancedStaticMeshComponent* Component)
{
    const bool bKnown = std::any_of(RegisteredComponentsData.begin(), RegisteredComponentsData.end(),
                                    [Component](const FEiiComponentData& Data) { return Data.Component.Get() == Component; });
    if (Component && !bKnown)
    {
        RegisteredComponentsData.push_back(FEiiComponentData{Component});
    }
}

void AEiiDataActor::BeginPlay()
{
    AActor::BeginPlay();
    // Components registered by hand before play are met again here; RegisterComponent skips them.
    ForEachComponent<UInstancedStaticMeshComponent>([this](UInstancedStaticMeshComponent* Component) { RegisterComponent(Component); });
}

AActor* UEiiWorldSubsystem::ConvertInstanceToActor(UInstancedStaticMeshComponent* Component, int32 InstanceIndex, UClass* ActorClass)
{
    FTransform Local;
    FTransform World;
    UWorld* OwnWorld = GetWorld();
    // Reading the component-space transform doubles as the index check, since it fails for an
    // index out of range.
    if (!Component || !ActorClass || !OwnWorld || !Component->GetInstanceTransform(InstanceIndex, Local, false))
    {
        return nullptr;
    }
    Component->GetInstanceTransform(InstanceIndex, World, true);
    AActor* Actor = OwnWorld->SpawnActor(ActorClass, World);
    if (!Actor)
    {
        return nullptr;
    }
    // Removed only once the spawn has succeeded, so a failure keeps the instance. Both transforms
    // were read earlier because the index no longer names this instance afterwards.
    Component->RemoveInstance(InstanceIndex);
    Converted[Actor] = FConverted{Actor, Component, Local};
    // Raised after the entry is stored, so a listener can already restore the actor.
    OnInstanceConverted.Broadcast(Actor);
    return Actor;
}

bool UEiiWorldSubsystem::RestoreActorToInstance(AActor* Actor)
{
    const auto Found = Converted.find(Actor);
    // A null actor ends here as well, since only spawned actors are ever filed.
    if (Found == Converted.end() || Found->second.Actor.Get() != Actor)
    {
        return false;
    }
    if (UInstancedStaticMeshComponent* Component = Found->second.Component.Get())
    {
        // The saved transform is relative to the component, so the instance returns to its old
        // place on it, wherever the actor has moved since.
        Component->AddInstance(Found->second.InstanceTransform, false);
    }
    // Dropped even when the component is gone, so a second restore of the same actor returns
    // false.
    Converted.erase(Found);
    return true;
}
