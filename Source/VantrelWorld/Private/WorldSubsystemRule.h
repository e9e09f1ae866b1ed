#pragma once
// The creation rule of the world module's world subsystems, beside the base rule (game and play-in-editor worlds
// only): not in a world whose system world settings say it is no game world.
#include "GameSystem/VantrelSystemWorldSettings.h"
#include "Framework/World.h"

inline bool IsWorldObjectsGameWorld(UObject* Outer)
{
    const UWorld* World = Cast<UWorld>(Outer);
    const auto* Settings = World ? Cast<AVantrelSystemWorldSettings>(World->GetWorldSettings()) : nullptr;
    return !Settings || Settings->bIsGameWorld;
}
