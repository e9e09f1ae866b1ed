/*
 * Lets placed boxes override population behaviour in two ways. One kind of volume reacts to the
 * player's overlaps itself and sets or clears the forced spawn ranges. The other two raise no
 * overlap events and hand their boxes to the population system, which identifies them by integer
 * handles. An activator needs its target's handle, so it has the target register first, whichever
 * of the two begins play earlier.
 */
#include "Actors/ForcedPawnVisibilityActivatorVolume.h"
#include "Actors/ForcedPawnVisibilityVolume.h"
#include "Actors/ForcedSpawnVarsVolume.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PlayerCapsuleOverlap.h"
#include "PopulationSystemInterface.h"

QS_IMPLEMENT_CLASS(AForcedSpawnVarsVolume, "Population", [](auto& C) {
    QS_PROPERTY(C, SpawnRangeNearInMeters);
    QS_PROPERTY(C, SpawnRangeFarInMeters);
})
QS_IMPLEMENT_CLASS(AForcedPawnVisibilityVolume, "Population", [](auto& C) {
    QS_PROPERTY(C, WhenPlayerIsOutside);
    QS_PROPERTY(C, WhenPlayerIsInside);
})
QS_IMPLEMENT_CLASS(AForcedPawnVisibilityActivatorVolume, "Population", [](auto& C) { QS_PROPERTY(C, VolumeToActivate); })

namespace
{
// The forced volumes' brush: a box the player's pawn overlaps and NPCs do not; the volume never ticks.
UBoxComponent* MakeForcedVolumeBrush(AVolume& Volume, bool bGenerateOverlapEvents)
{
    Volume.PrimaryActorTick.bCanEverTick = false;
    auto* Brush = Volume.CreateDefaultSubobject<UBoxComponent>(FName("BrushComponent"));
    Brush->SetCollisionProfileName(FName("PlayerPawnTrigger"));
    Brush->SetGenerateOverlapEvents(bGenerateOverlapEvents);
    Volume.SetRootComponent(Brush);
    return Brush;
}

// Looked up on each use and not cached. Null when the actor has no world or the world has no such
// subsystem, so callers test the result.
UPopulationSystemInterface* FindPopulation(const AActor& Actor)
{
    UWorld* World = Actor.GetWorld();
    return World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
}

} // namespace

// --- forced spawn variables ------------------------------------------------------------------------------------

AForcedSpawnVarsVolume::AForcedSpawnVarsVolume() { BrushComponent = MakeForcedVolumeBrush(*this, true); }

void AForcedSpawnVarsVolume::BeginPlay()
{
    Super::BeginPlay();
    if (BrushComponent)
    {
        // Both handles are kept so that EndPlay removes exactly these two bindings.
        BeginHandle = BrushComponent->OnComponentBeginOverlap.AddUObject(this, &AForcedSpawnVarsVolume::OnBeginOverlap);
        EndHandle = BrushComponent->OnComponentEndOverlap.AddUObject(this, &AForcedSpawnVarsVolume::OnEndOverlap);
    }
}

void AForcedSpawnVarsVolume::EndPlay(EEndPlayReason Reason)
{
    if (BrushComponent)
    {
        BrushComponent->OnComponentBeginOverlap.Remove(BeginHandle);
        BrushComponent->OnComponentEndOverlap.Remove(EndHandle);
    }
    BeginHandle.Reset();
    EndHandle.Reset();
    Super::EndPlay(Reason);
}

void AForcedSpawnVarsVolume::OnBeginOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent* OtherComponent, int32, bool, const FHitResult&)
{
    // The capsule test comes first, so an overlap it rejects ends here without a subsystem lookup.
    if (UPopulationSystemInterface* Population = PopulationOverlaps::IsPlayerCapsule(Other, OtherComponent) ? FindPopulation(*this) : nullptr)
    {
        Population->SetForcedSpawnRanges(SpawnRangeNearInMeters, SpawnRangeFarInMeters);
    }
}

void AForcedSpawnVarsVolume::OnEndOverlap(UPrimitiveComponent*, AActor* Other, UPrimitiveComponent* OtherComponent, int32)
{
    if (UPopulationSystemInterface* Population = PopulationOverlaps::IsPlayerCapsule(Other, OtherComponent) ? FindPopulation(*this) : nullptr)
    {
        // Leaving replaces both forced ranges with zero, whatever values this volume had set.
        Population->SetForcedSpawnRanges(0.0f, 0.0f);
    }
}

// --- forced pawn visibility ------------------------------------------------------------------------------------

AForcedPawnVisibilityVolume::AForcedPawnVisibilityVolume() { BrushComponent = MakeForcedVolumeBrush(*this, false); }

// May be called repeatedly: a negative handle means not registered, so BeginPlay and an activator
// can both call it and only the first success registers. It returns false without a brush or a
// population system, and since the handle then stays negative, a later call tries again.
bool AForcedPawnVisibilityVolume::EnsureRegistered()
{
    if (VolumeHandle < 0)
    {
        if (UPopulationSystemInterface* Population = BrushComponent ? FindPopulation(*this) : nullptr)
        {
            VolumeHandle = Population->RegisterForcedVisibilityVolume(BrushComponent, WhenPlayerIsOutside, WhenPlayerIsInside);
        }
    }
    return VolumeHandle >= 0;
}

void AForcedPawnVisibilityVolume::BeginPlay()
{
    Super::BeginPlay();
    EnsureRegistered();
}

void AForcedPawnVisibilityVolume::EndPlay(EEndPlayReason Reason)
{
    if (VolumeHandle >= 0)
    {
        if (UPopulationSystemInterface* Population = FindPopulation(*this))
        {
            Population->UnregisterForcedVisibilityVolume(VolumeHandle);
        }
        // Back to the unregistered value, so that a later EnsureRegistered call registers the box
        // anew.
        VolumeHandle = -1;
    }
    Super::EndPlay(Reason);
}

// --- activator -------------------------------------------------------------------------------------------------

AForcedPawnVisibilityActivatorVolume::AForcedPawnVisibilityActivatorVolume() { BrushComponent = MakeForcedVolumeBrush(*this, false); }

void AForcedPawnVisibilityActivatorVolume::BeginPlay()
{
    Super::BeginPlay();
    // The target may begin play after this one: it is registered now, and finds itself registered then.
    if (!VolumeToActivate || !VolumeToActivate->EnsureRegistered())
    {
        return;
    }
    if (UPopulationSystemInterface* Population = BrushComponent ? FindPopulation(*this) : nullptr)
    {
        // The target's handle is valid here, because EnsureRegistered has just returned true.
        ActivatorHandle = Population->RegisterForcedVisibilityActivator(BrushComponent, VolumeToActivate->VolumeHandle);
    }
}

void AForcedPawnVisibilityActivatorVolume::EndPlay(EEndPlayReason Reason)
{
    // The handle is only set once the target was registered, so a volume without a target has
    // nothing to take back.
    if (ActivatorHandle >= 0)
    {
        if (UPopulationSystemInterface* Population = FindPopulation(*this))
        {
            Population->UnregisterForcedVisibilityActivator(ActivatorHandle);
        }
        ActivatorHandle = -1;
    }
    Super::EndPlay(Reason);
}
