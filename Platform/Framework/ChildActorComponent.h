#pragma once
// A scene component that spawns an actor of its class when it registers, attached to it, and destroys that actor
// with itself. The child actor's components count as the parent's where the engine gathers an actor's components
// together with those of its child actors (the primitives a view hides).
#include "Framework/SceneComponent.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UChildActorComponent : public USceneComponent
{
    QS_CLASS(UChildActorComponent, USceneComponent)
public:
    // Replaces the child actor: the old one is destroyed and, once registered, one of the new class spawned.
    void SetChildActorClass(TSubclassOf<AActor> Class);
    TSubclassOf<AActor> GetChildActorClass() const { return ChildActorClass; }
    AActor* GetChildActor() const { return ChildActor.Get(); }

    // Spawns the child actor at the component, owned by the component's owner; none without a class, a world or
    // while one exists, and none nested deeper than MaxNesting (an actor class whose child spawns its own kind).
    void CreateChildActor();
    void DestroyChildActor();

    static constexpr int32 MaxNesting = 16;

    TSubclassOf<AActor> ChildActorClass;

protected:
    void OnRegister() override;
    void OnComponentDestroyed(bool bDestroyingHierarchy) override;

private:
    TWeakObjectPtr<AActor> ChildActor;
};

// The actor's components followed by those of its child actors, and theirs, depth first.
std::vector<UActorComponent*> GetComponentsIncludingChildActors(const AActor* Actor);
