#pragma once
// A game-instance service looked up from any object of a world: the object's world, its game instance, the
// service. Null when the object is null, lies in no world, or the world has no game instance (an editor or a
// tool's world) — the answer a caller must handle in any case, since the service may be refused too.
#include "Framework/GameInstance.h"
#include "Framework/World.h"

template <typename T>
T* GetSubsystem(const UObject* WorldContext)
{
    const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
    const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr;
}
