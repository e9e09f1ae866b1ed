/*
 * Passes changes of the day time, the weather and two lighting console variables on to the actor's
 * event handlers, and offers setters for light and fog components. BeginPlay subscribes to the
 * chapel system, the time system, the world state and the variables, and keeps one handle for each
 * subscription; EndPlay looks the same sources up again and removes them by those handles. Each
 * source is optional: where one is missing, its events do not arrive and the rest still work.
 */
#include "World/TimeOfDay.h"
#include "Core/ConsoleManager.h"
#include "Framework/DirectionalLightComponent.h"
#include "Framework/ExponentialHeightFogComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "GameSystem/ChapelSystemInterface.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "GameTimeOfDay.h"
#include "Object/ClassRegistration.h"
#include "SkyCreatorWeatherPreset.h"
#include "TimeSystem/TimeSystemInterface.h"

QS_IMPLEMENT_CLASS(ATimeOfDay, "Quillstone")

namespace
{
// Reading, subscribing and unsubscribing all find the variable by this one name, so the three stay
// in step when it changes.
constexpr const char* IntensityVariableName = "ov.Lighting.CharacterDirectionalIntensityMultiplier";
constexpr const char* TemperatureVariableName = "ov.Lighting.CharacterDirectionalTemperatureOffset";

// The sky blueprint's values that the components keep without refreshing their render state.
template <typename FComponent, typename FValue>
void WriteWithoutRefresh(FComponent* Component, FValue FComponent::*Member, FValue Value)
{
    // A null component is ignored, which lets the setters below pass their argument on unchecked.
    if (Component)
    {
        Component->*Member = Value;
    }
}

float ReadLightingVariable(const char* Name)
{
    const IConsoleVariable* Variable = FConsoleManager::Get().FindVariable(Name);
    // An unregistered variable reads as 0, which a caller cannot tell from a variable that is set
    // to 0.
    return Variable ? Variable->GetFloat() : 0.0f;
}
} // namespace

// Needs no tick, since the handlers run when a source reports a change.
ATimeOfDay::ATimeOfDay() { PrimaryActorTick.bCanEverTick = false; }

float ATimeOfDay::GetCharacterDirectionalIntensityMultiplier() { return ReadLightingVariable(IntensityVariableName); }
float ATimeOfDay::GetCharacterDirectionalTemperatureOffset() { return ReadLightingVariable(TemperatureVariableName); }

void ATimeOfDay::BeginPlay()
{
    AActor::BeginPlay();
    UWorld* World = GetWorld();
    if (UChapelSystemInterface* Chapels = World ? World->GetSubsystem<UChapelSystemInterface>() : nullptr)
    {
        ChapelDayTimeHandle = Chapels->OnChapelDayTimeChanged.AddUObject(this, &ATimeOfDay::OnDayTimeChangedFromChapel);
    }
    UGameInstance* GameInstance = GetGameInstance();
    UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
    // Both the first hour and the two time subscriptions depend on the time system being ready at
    // this moment.
    if (Time && Time->IsReady())
    {
        // The subscription below reports later changes only, so the current hour is handed over
        // once here; otherwise the sky would wait for the next change.
        OnDayTimeChangedFromSystem(GameTimeOfDay::Hour(Time->GetCurrentTime()));
        GameTimeHandle = Time->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateUObject(this, &ATimeOfDay::HandleDayTimeChanged));
        // The lambda captures a raw this, so it is bound weakly to the actor and does not run once
        // the actor is gone. Actions other than Started and Finished are ignored.
        InterpolationHandle = Time->AddOnTimeInterpolation(TDelegate<void(ETimeInterpolationAction)>::CreateWeakLambda(this, [this](ETimeInterpolationAction Action) {
            if (Action == ETimeInterpolationAction::Started)
            {
                OnDayTimeInterpolationStartedFromSystem();
            }
            else if (Action == ETimeInterpolationAction::Finished)
            {
                OnDayTimeInterpolationFinishedFromSystem();
            }
        }));
    }
    if (UWorldStateSystemInterface* WorldState = GameInstance ? GameInstance->GetSubsystem<UWorldStateSystemInterface>() : nullptr)
    {
        WeatherHandle = WorldState->AddOnWeatherChanged(FOnWeatherChanged::CreateUObject(this, &ATimeOfDay::HandleWeatherChanged));
    }
    if (IConsoleVariable* Intensity = FConsoleManager::Get().FindVariable(IntensityVariableName))
    {
        // The current value is not sent here, only later changes; the two static getters give the
        // value at any time.
        IntensityHandle = Intensity->OnChanged().AddWeakLambda(this, [this](IConsoleVariable* Changed) {
            BP_OnCharacterDirectionalIntensityMultiplierChanged(Changed->GetFloat());
        });
    }
    if (IConsoleVariable* Temperature = FConsoleManager::Get().FindVariable(TemperatureVariableName))
    {
        TemperatureHandle = Temperature->OnChanged().AddWeakLambda(this, [this](IConsoleVariable* Changed) {
            BP_OnCharacterDirectionalTemperatureOffsetChanged(Changed->GetFloat());
        });
    }
}

void ATimeOfDay::EndPlay(EEndPlayReason Reason)
{
    AActor::EndPlay(Reason);
    UWorld* World = GetWorld();
    if (UChapelSystemInterface* Chapels = World ? World->GetSubsystem<UChapelSystemInterface>() : nullptr)
    {
        // The delegate belongs to the chapel system, so the entry has to be removed there;
        // clearing the handle alone would leave it in place.
        Chapels->OnChapelDayTimeChanged.Remove(ChapelDayTimeHandle);
    }
    UGameInstance* GameInstance = GetGameInstance();
    // Unlike BeginPlay, does not ask IsReady, so subscriptions made earlier are removed even if
    // the time system is no longer ready.
    if (UTimeSystemInterface* Time = GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr)
    {
        Time->RemoveOnDayTimeChanged(GameTimeHandle);
        Time->RemoveOnTimeInterpolation(InterpolationHandle);
    }
    if (UWorldStateSystemInterface* WorldState = GameInstance ? GameInstance->GetSubsystem<UWorldStateSystemInterface>() : nullptr)
    {
        WorldState->RemoveOnWeatherChanged(WeatherHandle);
    }
    if (IConsoleVariable* Intensity = FConsoleManager::Get().FindVariable(IntensityVariableName))
    {
        Intensity->OnChanged().Remove(IntensityHandle);
    }
    if (IConsoleVariable* Temperature = FConsoleManager::Get().FindVariable(TemperatureVariableName))
    {
        Temperature->OnChanged().Remove(TemperatureHandle);
    }
    // Done after the removals, which need the old values; all six handles are then invalid until
    // another BeginPlay fills them.
    ChapelDayTimeHandle = GameTimeHandle = InterpolationHandle = WeatherHandle = IntensityHandle = TemperatureHandle = FDelegateHandle();
}

// The old time is dropped, and the new one goes through the same conversion to an hour as the
// first value in BeginPlay.
void ATimeOfDay::HandleDayTimeChanged(int64 OldTime, int64 NewTime) { OnDayTimeChangedFromSystem(GameTimeOfDay::Hour(NewTime)); }

void ATimeOfDay::HandleWeatherChanged(UObject* Preset, float BlendTime, float FogMinHeight, float FogTargetHeight, bool bFromQuestNode)
{
    // A preset of another class becomes null in the cast, but the change is still reported with
    // its blend time and fog heights.
    OnChangedWeatherPresetFromSystem(Cast<USkyCreatorWeatherPreset>(Preset), BlendTime, FogMinHeight, FogTargetHeight, bFromQuestNode);
}

void ATimeOfDay::SetCastCloudsShadows(UDirectionalLightComponent* DirectionalLightComponent, bool bShadow)
{
    // The value's type must match the member's exactly, since the template deduces FValue from
    // both; a float given for a bool member would not compile.
    WriteWithoutRefresh(DirectionalLightComponent, &UDirectionalLightComponent::bCastCloudShadows, bShadow);
}

void ATimeOfDay::SetCloudShadowStrength(UDirectionalLightComponent* DirectionalLightComponent, float Strength)
{
    WriteWithoutRefresh(DirectionalLightComponent, &UDirectionalLightComponent::CloudShadowStrength, Strength);
}

void ATimeOfDay::SetCloudShadowOnAtmosphereStrength(UDirectionalLightComponent* DirectionalLightComponent, float Strength)
{
    WriteWithoutRefresh(DirectionalLightComponent, &UDirectionalLightComponent::CloudShadowOnAtmosphereStrength, Strength);
}

void ATimeOfDay::SetCloudShadowOnSurfaceStrength(UDirectionalLightComponent* DirectionalLightComponent, float Strength)
{
    WriteWithoutRefresh(DirectionalLightComponent, &UDirectionalLightComponent::CloudShadowOnSurfaceStrength, Strength);
}

void ATimeOfDay::SetFogDistance(UExponentialHeightFogComponent* FogComponent, float FogNearFadeInDistance)
{
    WriteWithoutRefresh(FogComponent, &UExponentialHeightFogComponent::VolumetricFogNearFadeInDistance, FogNearFadeInDistance);
}

void ATimeOfDay::SetViewDistance(UExponentialHeightFogComponent* FogComponent, float ViewDistance)
{
    // Goes through the component's own setter, not a plain member write, so WriteWithoutRefresh
    // does not fit and the null check is repeated here.
    if (FogComponent)
    {
        FogComponent->SetVolumetricFogDistance(ViewDistance);
    }
}
