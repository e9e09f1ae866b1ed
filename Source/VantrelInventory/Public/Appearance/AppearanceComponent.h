#pragma once
// Builds a character's look from its appearance. Declared with the operations the game's framework and the
// characters use; it dresses nobody yet, so its answers are neutral (no garments, nothing applied).
#include "Core/Delegate.h"
#include "Framework/ActorComponent.h"

#include <functional>
#include <map>

class UAppearanceBase;
class UAppearanceComponent;
class USkinnedMeshComponent;

// The clothing slots (values that content compares).
QS_ENUM(EAppearanceSlot, uint8, Invalid = 0, Headgear = 1, Torso = 2, Legs = 3, Gauntlets = 4, Feet = 5)

// The garment component a slot spawned.
struct FSpawnedGarmentComponentInfo
{
    QS_STRUCT(FSpawnedGarmentComponentInfo)
    USkinnedMeshComponent* SpawnedMeshComponent = nullptr;
};

class UAppearanceComponent : public UActorComponent
{
    QS_CLASS(UAppearanceComponent, UActorComponent)
public:
    // Applies the appearance (none clears the override); nothing to apply here.
    virtual void ApplyAppearance(UAppearanceBase* Appearance) {}
    // Walks the garment components it spawned, slot by slot in the slots' order.
    virtual void ForEachGarmentMeshComponent(const std::function<void(EAppearanceSlot, USkinnedMeshComponent*)>& Visit) const;
    // Brings the meshes' level of detail in line with the owner's cinematic mode.
    virtual void RefreshCinematicLOD() {}

    // Applied at begin play when set before it.
    UAppearanceBase* DeferredAppearance = nullptr;
    std::map<EAppearanceSlot, FSpawnedGarmentComponentInfo> SpawnedGarmentMeshComponents;

    using FOnAppearanceEvent = TMulticastDelegate<void(UAppearanceComponent*)>;
    // In their declaration order: the appearance was updated (begin play, equipment kept it), refreshed
    // (garments refreshed), applied (a new appearance is complete), its garment components were created or
    // destroyed, its garments were updated.
    FOnAppearanceEvent OnAppearanceUpdated;
    FOnAppearanceEvent OnAppearanceRefreshed;
    FOnAppearanceEvent OnAppearanceApplied;
    FOnAppearanceEvent OnGarmentComponentsChanged;
    FOnAppearanceEvent OnGarmentsUpdated;
};
