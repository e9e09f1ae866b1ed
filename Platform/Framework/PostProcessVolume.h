#pragma once
// What a placed post-process volume tells the world: its settings and how they blend in. Volumes register with
// their world (UWorld::InsertPostProcessVolume) while their components are registered; the world keeps them by
// priority, lowest first, as views blend them in that order.
#include "Framework/PostProcessSettings.h"
#include "Framework/Volume.h"
#include "Object/Object.h"

struct FVector;

struct FPostProcessVolumeProperties
{
    // Owned by the volume; valid while it is registered.
    const FPostProcessSettings* Settings = nullptr;
    // Higher priorities blend in later, over lower ones.
    float Priority = 0.0f;
    // Centimetres outside the volume over which its weight fades to 0.
    float BlendRadius = 100.0f;
    // 0 (no effect) to 1 (full effect).
    float BlendWeight = 1.0f;
    bool bIsEnabled = true;
    // An unbound volume applies everywhere, whatever its shape.
    bool bIsUnbound = true;
};

class UInterface_PostProcessVolume : public UInterface
{
    QS_CLASS(UInterface_PostProcessVolume, UInterface)
};

class IInterface_PostProcessVolume
{
    QS_INTERFACE(UInterface_PostProcessVolume)
public:
    virtual ~IInterface_PostProcessVolume() = default;
    // Whether the point lies within SphereRadius of the volume's shape; the distance (0 inside, −1 when it cannot be
    // computed) goes to OutDistanceToPoint when given.
    virtual bool EncompassesPoint(const FVector& Point, float SphereRadius, float* OutDistanceToPoint) const = 0;
    virtual FPostProcessVolumeProperties GetProperties() const = 0;
};

// The placed post-process volume: its own settings (with their weighted blendables), blended into the views inside
// its shape, or everywhere while unbound. Registered with its world from its components' start to its end of play.
class APostProcessVolume : public AVolume, public IInterface_PostProcessVolume
{
    QS_CLASS(APostProcessVolume, AVolume)
public:
    FPostProcessSettings Settings;
    float Priority = 0.0f;
    // Centimetres outside the shape over which the weight fades to 0.
    float BlendRadius = 100.0f;
    // 0 (no effect) to 1 (full effect).
    float BlendWeight = 1.0f;
    bool bEnabled = true;
    bool bUnbound = false;

    bool EncompassesPoint(const FVector& Point, float SphereRadius, float* OutDistanceToPoint) const override;
    FPostProcessVolumeProperties GetProperties() const override;
    void PostInitializeComponents() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    bool bRegistered = false;
};
