#pragma once
// The level's link from the game clock, the weather and the chapels' time skips to its sky, lighting and fog. The
// actor holds no sky logic: it raises blueprint events with the values the level's sky blueprint expects, and gives
// that blueprint setters for light and fog values the components do not expose to it.
//
// Bound from BeginPlay to EndPlay to whichever of the chapel system, the time system, the world state and the two
// character-light console variables exist; a missing one is left out. Game thread only; never ticks.
#include "Core/Delegate.h"
#include "Framework/Actor.h"

class IConsoleVariable;
class UDirectionalLightComponent;
class UExponentialHeightFogComponent;
class USkyCreatorWeatherPreset;

QS_ENUM(EWeatherTypeIntensity, uint8, None = 0, Low = 1, Medium = 2, High = 3)

class ATimeOfDay : public AActor
{
    QS_CLASS(ATimeOfDay, AActor)
public:
    ATimeOfDay();

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // --- events for the level's sky blueprint ---
    // At begin play with the current hour, then on every change of game time; hours in [0, 24).
    virtual void OnDayTimeChangedFromSystem(float Hour) {}
    virtual void OnDayTimeInterpolationStartedFromSystem() {}
    virtual void OnDayTimeInterpolationFinishedFromSystem() {}
    // A chapel's time skip moved the day on by that many time segments.
    virtual void OnDayTimeChangedFromChapel(int32 TimeSegments) {}
    // The world state's weather changed; the preset is null when the world state holds no sky preset.
    virtual void OnChangedWeatherPresetFromSystem(USkyCreatorWeatherPreset* Preset, float BlendTime, float FogMinHeight, float FogTargetHeight,
                                                  bool bFromQuestNode)
    {
    }
    // For blueprints only: no native code raises it.
    virtual void OnChangedWeatherFromSystem(float BlendTime, EWeatherTypeIntensity Clouds, EWeatherTypeIntensity Rain, EWeatherTypeIntensity Storm) {}
    virtual void BP_OnCharacterDirectionalIntensityMultiplierChanged(float NewIntensity) {}
    virtual void BP_OnCharacterDirectionalTemperatureOffsetChanged(float NewTemperatureOffset) {}

    // --- for the sky blueprint ---
    // "ov.Lighting.CharacterDirectionalIntensityMultiplier" and "ov.Lighting.CharacterDirectionalTemperatureOffset".
    static float GetCharacterDirectionalIntensityMultiplier();
    static float GetCharacterDirectionalTemperatureOffset();
    // Each does nothing without a component. The light setters and SetFogDistance write the value without a render
    // refresh; SetViewDistance goes through the fog's own setter, which refreshes it.
    void SetCastCloudsShadows(UDirectionalLightComponent* DirectionalLightComponent, bool bShadow);
    void SetCloudShadowStrength(UDirectionalLightComponent* DirectionalLightComponent, float Strength);
    void SetCloudShadowOnAtmosphereStrength(UDirectionalLightComponent* DirectionalLightComponent, float Strength);
    void SetCloudShadowOnSurfaceStrength(UDirectionalLightComponent* DirectionalLightComponent, float Strength);
    void SetFogDistance(UExponentialHeightFogComponent* FogComponent, float FogNearFadeInDistance);
    void SetViewDistance(UExponentialHeightFogComponent* FogComponent, float ViewDistance);

private:
    void HandleDayTimeChanged(int64 OldTime, int64 NewTime);
    void HandleWeatherChanged(UObject* Preset, float BlendTime, float FogMinHeight, float FogTargetHeight, bool bFromQuestNode);

    FDelegateHandle ChapelDayTimeHandle;
    FDelegateHandle GameTimeHandle;
    FDelegateHandle InterpolationHandle;
    FDelegateHandle WeatherHandle;
    FDelegateHandle IntensityHandle;
    FDelegateHandle TemperatureHandle;
};
