/*
 * Registers the light settings and works out values for a dialogue's lights: angle and intensity
 * of the directional light, intensity of the key light, and where the strongest nearby light
 * stands. The calculations combine BaseSettings and GeneratedSettings with console variables read
 * at each call, so a changed variable takes effect on the next call. SetupLight is the one method
 * that alters a light component.
 */
#include "Extensions/CinematicLights.h"
#include "Framework/LightComponent.h"
#include "Framework/SceneComponent.h"
#include "Object/ClassRegistration.h"
#include "Settings/DialogueSystemConsoleVariables.h"

#include <cmath>

QS_IMPLEMENT_STRUCT(FDialogueLightSettings, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, IntensityMultiplier);
    QS_PROPERTY(S, TemperatureOffset);
    QS_PROPERTY(S, Rotation);
    QS_PROPERTY(S, DistanceScale);
    QS_PROPERTY(S, MultiCharacterDistanceScale);
    QS_PROPERTY(S, HeightOffset);
    QS_PROPERTY(S, bUseFogPlane);
    QS_PROPERTY(S, FogMultiplier);
    QS_PROPERTY(S, FogPlaneDistanceOffset);
    QS_PROPERTY(S, bOverrideLocationPreset);
    QS_PROPERTY(S, LocationPresetOverride);
    QS_PROPERTY(S, bUseAdditionalInteriorVolume);
    QS_PROPERTY(S, KeyMultiplier);
    QS_PROPERTY(S, KeySoftSourceRadius);
    QS_PROPERTY(S, KeySpecularValue);
    QS_PROPERTY(S, KeyVolumetricScattering);
    QS_PROPERTY(S, KeyAttenuationRadius);
    QS_PROPERTY(S, bUseStrongestNearbyLightPropertiesForKeyLight);
    QS_PROPERTY(S, bIgnoreStrongestNearbyLight);
})
QS_IMPLEMENT_STRUCT(FDialogueLightGeneratedSettings, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, DirectionalLightBaseAngle);
    QS_PROPERTY(S, DirectionalLightOffsetMultiplier);
    QS_PROPERTY(S, EncapsulatingRadius);
    QS_PROPERTY(S, FogPlaneAngle);
    QS_PROPERTY(S, bMirrorLights);
    QS_PROPERTY(S, StrongestLight);
})
QS_IMPLEMENT_STRUCT(FDialogueCustomLightData, "DialogueSystem", [](auto& S) {
    QS_PROPERTY(S, LightName);
    QS_PROPERTY(S, LightTemplate, EPropertyFlags::Instanced);
    QS_PROPERTY(S, LightTransform);
})
QS_IMPLEMENT_STRUCT(FDialogueCustomLightSetup, "DialogueSystem", [](auto& S) { QS_PROPERTY(S, CustomLightData); })
QS_IMPLEMENT_CLASS(UCinematicLightsVisualizationComponent, "DialogueSystem")
QS_IMPLEMENT_CLASS(ACinematicLights, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, BaseSettings);
    QS_PROPERTY(C, GeneratedSettings);
    QS_PROPERTY(C, bDisableShadows);
})

ACinematicLights::ACinematicLights()
{
    PrimaryActorTick.bCanEverTick = true;
}

// With adaptive offsets on, a maximum offset of 30, a multiplier of 0.5, no base angle and a fog
// plane at 120, the result is 30 * 0.5 + (120 - 90) = 45 degrees. Mirroring negates only the
// offset, giving -15 + 30 = 15. The sum is not wrapped to a range.
float ACinematicLights::CalculateDirectionalLightAngle() const
{
    float Multiplier = GeneratedSettings.DirectionalLightOffsetMultiplier;
    if (!CVarDialogueEnableAdaptiveDirectionalLightAngleOffset.GetValueOnGameThread())
    {
        // Without adaptive offsets only the sign of the multiplier counts: 0.3 becomes 1, -0.3
        // becomes -1, and 0 becomes 1.
        Multiplier = Multiplier >= 0.0f ? 1.0f : -1.0f;
    }
    float Offset = CVarDialogueMaxDirectionalLightAngleOffset.GetValueOnGameThread();
    if (GeneratedSettings.bMirrorLights)
    {
        Offset = -Offset;
    }
    float Base = GeneratedSettings.DirectionalLightBaseAngle;
    // Exactly 0 counts as no base angle, and the fog plane's angle less a quarter turn is used
    // instead.
    if (Base == 0.0f)
    {
        Base = GeneratedSettings.FogPlaneAngle - 90.0f;
    }
    return Offset * Multiplier + Base;
}

float ACinematicLights::CalculateDirectionalLightIntensity() const
{
    return BaseSettings.IntensityMultiplier * CVarDialogueDirectionalLightIntensityMultiplier.GetValueOnGameThread();
}

float ACinematicLights::CalculateKeyLightIntensity() const
{
    return BaseSettings.KeyMultiplier * CVarDialogueKeyLightIntensityMultiplier.GetValueOnGameThread();
}

// Horizontal angle in degrees from this actor's facing to the light, ignoring height. No light
// gives 0, as does a light straight ahead, so 0 alone does not tell whether there is one.
float ACinematicLights::GetStrongestLightAngle() const
{
    const AActor* Light = GeneratedSettings.StrongestLight.Get();
    if (!Light)
    {
        return 0.0f;
    }
    const USceneComponent* Root = GetRootComponent();
    const USceneComponent* LightRoot = Light->GetRootComponent();
    const FVector From = Root ? Root->GetComponentLocation() : FVector();
    const FVector To = LightRoot ? LightRoot->GetComponentLocation() : FVector();
    const FVector Direction = To - From;
    const double Yaw = std::atan2(Direction.Y, Direction.X) * 180.0 / 3.14159265358979323846;
    // fmod keeps the sign of its first operand, so the steps below bring the angle into the range
    // above -180 up to 180. A light at yaw 170 seen from yaw -170 gives 340, then -20; one at -170
    // seen from 100 gives -270, then 90.
    double Angle = std::fmod(Yaw - (Root ? Root->GetComponentRotation().Yaw : 0.0), 360.0);
    if (Angle < 0.0)
    {
        Angle += 360.0;
    }
    if (Angle > 180.0)
    {
        Angle -= 360.0;
    }
    return float(Angle);
}

// Does not look at bIgnoreStrongestNearbyLight, unlike HasStrongestNearbyLight.
ULightComponent* ACinematicLights::GetStrongestNearbyLightComponent() const
{
    const AActor* Light = GeneratedSettings.StrongestLight.Get();
    return Light ? Light->FindComponentByClass<ULightComponent>() : nullptr;
}

bool ACinematicLights::HasStrongestNearbyLight() const
{
    return !BaseSettings.bIgnoreStrongestNearbyLight && GeneratedSettings.StrongestLight.Get() != nullptr;
}

bool ACinematicLights::ShouldUseStrongestNearbyLightPropertiesForKeyLight() const
{
    return HasStrongestNearbyLight() && BaseSettings.bUseStrongestNearbyLightPropertiesForKeyLight;
}

void ACinematicLights::SetupLight(ULightComponent* Light) const
{
    // The console variable and the actor's own flag must both be on; otherwise the light keeps the
    // scale it had.
    if (Light && CVarDialogueCinematicLightsDisableShadows.GetValueOnGameThread() != 0 && bDisableShadows)
    {
        Light->SetShadowResolutionScale(0.0f);
    }
}
