#pragma once
// The instance-interaction kit's world service: an instance of an instanced mesh becomes an actor standing where it
// stood, and the actor becomes the instance again. It remembers, per converted actor, the component and the
// instance's transform in component space. Game thread only.
#include "Core/Delegate.h"
#include "Core/Math.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <unordered_map>

class AActor;
class UClass;
class UInstancedStaticMeshComponent;

class UEiiWorldSubsystem : public UWorldSubsystem
{
    QS_CLASS(UEiiWorldSubsystem, UWorldSubsystem)
public:
    // Spawns an actor of the class at the instance's world transform and removes the instance from the component.
    // Null (the instance kept) for no component, an index out of range, no class or a failed spawn.
    AActor* ConvertInstanceToActor(UInstancedStaticMeshComponent* Component, int32 InstanceIndex, UClass* ActorClass);
    // Puts the instance the actor came from back into its component (when that still exists); false for an actor
    // that came from no instance. The actor itself is left to the caller.
    bool RestoreActorToInstance(AActor* Actor);
    // After an instance became the actor (placed, its instance removed), before the caller sets it up.
    TMulticastDelegate<void(AActor*)> OnInstanceConverted;

private:
    struct FConverted
    {
        // Against an address reused by a later actor.
        TWeakObjectPtr<AActor> Actor;
        TWeakObjectPtr<UInstancedStaticMeshComponent> Component;
        FTransform InstanceTransform;
    };
    std::unordered_map<const AActor*, FConverted> Converted;
};
