#pragma once
// The interior of old content: a component attached to a shape, which reports the player's entries and exits
// through that shape's overlaps and blends its settings in as a post-process volume. New content places an
// AInteriorVolume instead.
#include "Framework/PostProcessVolume.h"
#include "Framework/SceneComponent.h"
#include "Interiors/InteriorTypes.h"

class UInteriorVolumeConfig;
class UPrimitiveComponent;
class UShapeComponent;
struct FHitResult;

class UDEPRECATED_InteriorVolumeComponent : public USceneComponent, public IInterface_PostProcessVolume
{
    QS_CLASS(UDEPRECATED_InteriorVolumeComponent, USceneComponent)
public:
    float Priority = 0.0f;
    float BlendRadius = 100.0f;
    float BlendWeight = 1.0f;
    bool bEnabled = true;
    bool bUseOverrideSettings = false;
    UInteriorVolumeConfig* InteriorConfig = nullptr;
    FInteriorVolumeData OverrideSettings;
    FInteriorVolumeData ActiveSettings;
    // The shape it is attached to (its parent when registered).
    UShapeComponent* ParentShape = nullptr;

    // The settings in force, chosen as the volume does (without its curves and kick-out target).
    void ApplyPostProcessSettings();
    void OnParentBeginOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp, int32 BodyIndex, bool bFromSweep,
                              const FHitResult& Sweep);
    void OnParentEndOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp, int32 BodyIndex);

    bool EncompassesPoint(const FVector& Point, float SphereRadius, float* OutDistanceToPoint) const override;
    // Enabled while bEnabled, the component shows in the game and its owner is not hidden.
    FPostProcessVolumeProperties GetProperties() const override;

    void OnRegister() override;
    void OnUnregister() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

private:
    bool bRegisteredPostProcess = false;
    FDelegateHandle BeginOverlapHandle;
    FDelegateHandle EndOverlapHandle;
};
