#pragma once
// The light rig of cinematic dialogues: the native settings of the game's lighting blueprints, which build and
// place the lights and ask these functions for their angle, intensities and the strongest light nearby.
#include "Framework/Actor.h"
#include "Framework/ActorComponent.h"
#include "Object/SoftObjectPtr.h"

#include <vector>

class ULightComponent;

QS_ENUM(EDialogueLightLocation, uint8, Interior = 0, Exterior = 1, Mine = 2, Cave = 3, Astral = 4, ZiZ = 5)

// What a dialogue's lighting is authored with (the cinematic settings' DefaultLightSettings when it names none).
struct FDialogueLightSettings
{
    QS_STRUCT(FDialogueLightSettings)
    float IntensityMultiplier = 1.0f;
    float TemperatureOffset = 0.0f;
    float Rotation = 0.0f;
    float DistanceScale = 1.0f;
    float MultiCharacterDistanceScale = 0.0f;
    float HeightOffset = 0.0f;
    bool bUseFogPlane = true;
    float FogMultiplier = 1.0f;
    float FogPlaneDistanceOffset = 0.0f;
    bool bOverrideLocationPreset = false;
    EDialogueLightLocation LocationPresetOverride = EDialogueLightLocation::Interior;
    bool bUseAdditionalInteriorVolume = false;
    float KeyMultiplier = 1.0f;
    float KeySoftSourceRadius = 30.0f;
    float KeySpecularValue = 1.1f;
    float KeyVolumetricScattering = 0.0f;
    float KeyAttenuationRadius = 1500.0f;
    bool bUseStrongestNearbyLightPropertiesForKeyLight = true;
    bool bIgnoreStrongestNearbyLight = false;
};

// Values worked out for a placement of the rig (degrees for the angles).
struct FDialogueLightGeneratedSettings
{
    QS_STRUCT(FDialogueLightGeneratedSettings)
    float DirectionalLightBaseAngle = 0.0f;
    float DirectionalLightOffsetMultiplier = 0.0f;
    float EncapsulatingRadius = 0.0f;
    float FogPlaneAngle = 0.0f;
    bool bMirrorLights = false;
    // The strongest light source near the placement.
    TSoftObjectPtr<AActor> StrongestLight;
};

// An extra light a dialogue authors through its custom light setup.
struct FDialogueCustomLightData
{
    QS_STRUCT(FDialogueCustomLightData)
    FName LightName;
    AActor* LightTemplate = nullptr;
    FTransform LightTransform;
};

struct FDialogueCustomLightSetup
{
    QS_STRUCT(FDialogueCustomLightSetup)
    std::vector<FDialogueCustomLightData> CustomLightData;
};

// The editor's drawing of a rig; nothing at run time.
class UCinematicLightsVisualizationComponent : public UActorComponent
{
    QS_CLASS(UCinematicLightsVisualizationComponent, UActorComponent)
};

class ACinematicLights : public AActor
{
    QS_CLASS(ACinematicLights, AActor)
public:
    ACinematicLights();

    FDialogueLightSettings BaseSettings;
    FDialogueLightGeneratedSettings GeneratedSettings;
    // Lets "ov.dlg.Lighting.CinematicLightsDisableShadows" switch this rig's shadows off.
    bool bDisableShadows = false;

    // The maximum offset (mirrored with the lights) times the offset multiplier (only its sign unless the adaptive
    // offset is on), added to the base angle (the fog plane's angle - 90 while the base is 0).
    float CalculateDirectionalLightAngle() const;
    float CalculateDirectionalLightIntensity() const;
    float CalculateKeyLightIntensity() const;
    // The yaw of the strongest light seen from the rig, relative to the rig's yaw, in (-180, 180]; 0 without one.
    float GetStrongestLightAngle() const;
    // The first light of the strongest light's actor (when in memory); null otherwise.
    ULightComponent* GetStrongestNearbyLightComponent() const;
    bool HasStrongestNearbyLight() const;
    bool ShouldUseStrongestNearbyLightPropertiesForKeyLight() const;
    // Gives the light no shadow map while the switch and bDisableShadows are both on.
    void SetupLight(ULightComponent* Light) const;
};
