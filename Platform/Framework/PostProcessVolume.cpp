/*
 * Implements the placed volume: it joins its world's list once its components are initialized,
 * leaves it at the end of play, and describes itself on request.
 */
#include "Framework/PostProcessVolume.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(APostProcessVolume, "Engine", [](auto& C) {
    C.template Interface<IInterface_PostProcessVolume>();
    QS_PROPERTY(C, Settings);
    QS_PROPERTY(C, Priority);
    QS_PROPERTY(C, BlendRadius);
    QS_PROPERTY(C, BlendWeight);
    QS_PROPERTY(C, bEnabled);
    QS_PROPERTY(C, bUnbound);
})

bool APostProcessVolume::EncompassesPoint(const FVector& Point, float SphereRadius, float* OutDistanceToPoint) const
{
    if (bUnbound)
    {
        if (OutDistanceToPoint)
        {
            *OutDistanceToPoint = 0.0f;
        }
        return true;
    }
    return AVolume::EncompassesPoint(Point, SphereRadius, OutDistanceToPoint);
}

// The values follow the field order of FPostProcessVolumeProperties; the three floats in a row
// would swap without a compile error. Settings is a pointer into this volume, so later edits show
// through it.
FPostProcessVolumeProperties APostProcessVolume::GetProperties() const { return {&Settings, Priority, BlendRadius, BlendWeight, bEnabled, bUnbound}; }

void APostProcessVolume::PostInitializeComponents()
{
    AVolume::PostInitializeComponents();
    // bRegistered pairs the calls: no second insert, and EndPlay removes only what was inserted.
    if (UWorld* World = GetWorld(); World && !bRegistered)
    {
        World->InsertPostProcessVolume(this);
        bRegistered = true;
    }
}

void APostProcessVolume::EndPlay(EEndPlayReason Reason)
{
    if (UWorld* World = GetWorld(); World && bRegistered)
    {
        World->RemovePostProcessVolume(this);
        bRegistered = false;
    }
    AVolume::EndPlay(Reason);
}
