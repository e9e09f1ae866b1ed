#pragma once
// A placed interior: a bounded post-process volume whose settings may follow the time of day, and the region whose
// entry and exit by the player it reports to the interior subsystem. Its settings in force (ActiveSettings) are
// its config's, or its own OverrideSettings when told to or when it has no config.
#include "Core/Text.h"
#include "Framework/PostProcessVolume.h"
#include "Framework/Volume.h"
#include "Interiors/InteriorTypes.h"

class UBoxComponent;
class UInteriorVolumeConfig;
class UPrimitiveComponent;
struct FHitResult;

class AInteriorVolume : public AVolume, public IInterface_PostProcessVolume
{
    QS_CLASS(AInteriorVolume, AVolume)
public:
    AInteriorVolume();

    // The interior's shape; the profile "PawnTrigger".
    UBoxComponent* BrushComponent = nullptr;

    // The post-process settings follow the curves of the settings' source at TimeOfDay.
    bool bUsePostProcessSettingsFromCurve = false;
    // Hours, 0 to 24: the game's time of day while the volume plays.
    float TimeOfDay = 0.0f;
    TWeakObjectPtr<AActor> SkyCreator;
    // Weights of the post-process blend: higher priorities blend over lower ones; the settings fade out over
    // BlendRadius centimetres outside the brush; BlendWeight 0 (none) to 1.
    float Priority = 0.0f;
    float BlendRadius = 100.0f;
    float BlendWeight = 1.0f;
    bool bEnabled = true;
    bool bUseOverrideSettings = false;
    UInteriorVolumeConfig* InteriorConfig = nullptr;
    // Where the player is put at night; becomes the KickOutTargetActor of ActiveSettings.
    TWeakObjectPtr<AActor> KickOutTarget;
    FInteriorVolumeData OverrideSettings;
    FInteriorVolumeData ActiveSettings;
    FInteriorFogSettings CurrentFogSettings;

    void ApplyInteriorSettings();
    void SetPostProcessFromCurve();
    // Only with bUsePostProcessSettingsFromCurve: stores the hour and evaluates the curves again.
    void SetTime(float Hours);
    void UpdatePostProcessSettings();

    void OnBrushBeginOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp, int32 BodyIndex, bool bFromSweep,
                             const FHitResult& Sweep);
    void OnBrushEndOverlap(UPrimitiveComponent* Overlapped, AActor* Other, UPrimitiveComponent* OtherComp, int32 BodyIndex);
    // Enters the first local player's character when its capsule overlaps the brush.
    void OnInteriorSubsystemReady();

    bool EncompassesPoint(const FVector& Point, float SphereRadius, float* OutDistanceToPoint) const override;
    FPostProcessVolumeProperties GetProperties() const override;

    void PostInitializeComponents() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // Reported for a volume with neither config nor override.
    static FText MissingConfigText();

private:
    bool UsesConfig() const;
    void OnDayTimeChanged(int64 Previous, int64 Now);

    bool bRegisteredPostProcess = false;
    FScopedDelegateBinding BeginOverlapHandle;
    FScopedDelegateBinding EndOverlapHandle;
    FScopedDelegateBinding ReadyHandle;
    FDelegateHandle DayTimeHandle;
};
