#pragma once
// The creation rule of the inventory's world services (crafting, quick slots): game and play-in-editor worlds only
// (the base's rule), and not a world whose settings say it is no game world.
#include "GameSystem/VantrelSystemWorldSettings.h"
#include "Framework/World.h"

inline bool IsInventoryGameWorld(UObject* Outer)
{
    const UWorld* World = Cast<UWorld>(Outer);
    const auto* Settings = World ? Cast<AVantrelSystemWorldSettings>(World->GetWorldSettings()) : nullptr;
    return !Settings || Settings->bIsGameWorld;
}
