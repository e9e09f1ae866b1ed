#pragma once
// How a dialogue finds or spawns the actor of one participant (implemented by the actor selectors). The base
// answers are neutral: no existing actor, none to spawn, a preparation completed at once without an actor,
// placement at the identity, nothing to release.
#include "Content/StreamableManager.h"
#include "Core/Math.h"
#include "Object/Object.h"

#include <functional>
#include <memory>

class AActor;
class FGameplayTag;
class UWorld;

class UCinematicSpawnInterface : public UInterface
{
    QS_CLASS(UCinematicSpawnInterface, UInterface)
};

class ICinematicSpawnInterface
{
    QS_INTERFACE(UCinematicSpawnInterface)
public:
    virtual ~ICinematicSpawnInterface() = default;
    // An actor in the world already cast for the tag.
    virtual AActor* FindExistingActor(const FGameplayTag& Tag, UWorld* World) { return nullptr; }
    // The class to spawn when none exists.
    virtual UClass* GetActorClassToSpawn() { return nullptr; }
    // Prepares the participant (loading what it needs) and calls OnPrepared with its actor when done; the handle
    // keeps the loads alive (empty: nothing to keep).
    virtual std::shared_ptr<FStreamableHandle> RequestPreparation(std::function<void(AActor* Actor)> OnPrepared)
    {
        if (OnPrepared)
        {
            OnPrepared(nullptr);
        }
        return nullptr;
    }
    // Where the participant is placed.
    virtual FTransform GetPlacementTransform() const { return FTransform(); }
    // Gives up what the preparation or spawn took.
    virtual void Release() {}
};
