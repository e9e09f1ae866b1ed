#pragma once
// Resolves a node's target reference to one actor: at once when the reference answers now, else when an actor of
// the reference registers its quest component later. The callback runs once, with the first actor, or with none when
// the reference fails or resolves to nothing. Destroying the resolver drops a wait. Game thread only.
#include "Actors/ActorReference.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

#include <functional>

class AActor;
class UQuestComponent;
class UWorld;

class FQuestTargetResolver
{
public:
    using FCallback = std::function<void(AActor*)>;

    FQuestTargetResolver(UWorld* InWorld, const FActorReference& InReference) : World(InWorld), Reference(InReference) {}
    ~FQuestTargetResolver();
    FQuestTargetResolver(const FQuestTargetResolver&) = delete;
    FQuestTargetResolver& operator=(const FQuestTargetResolver&) = delete;

    // Starts once; a second call does nothing.
    void Resolve(FCallback InCallback);
    // Still waiting for a pending reference's actor.
    bool IsWaiting() const { return Handle.IsValid(); }

private:
    void OnRegistered(UQuestComponent* Component);
    void StopWaiting();

    UWorld* World = nullptr;
    FActorReference Reference;
    FCallback Callback;
    TWeakObjectPtr<UObject> Observer;
    FDelegateHandle Handle;
    bool bStarted = false;
};
