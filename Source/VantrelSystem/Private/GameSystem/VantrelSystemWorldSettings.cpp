/*
 * Combines four time dilation factors into one speed and limits the game's own factor, and at
 * begin play lets the camera move during a pause.
 */
#include "GameSystem/VantrelSystemWorldSettings.h"
#include "Regions/RegionConfigDataAsset.h"
#include "Regions/RegionMapConfigDataAsset.h"
#include "Core/Math.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AVantrelSystemWorldSettings, "VantrelSystem", [](auto& C) {
    QS_PROPERTY(C, RegionMapConfig);
    QS_PROPERTY(C, RegionConfig);
    QS_PROPERTY(C, bIsGameWorld);
    QS_PROPERTY(C, bAllowAutomaticSavegames);
})

AVantrelSystemWorldSettings::AVantrelSystemWorldSettings() { MinGlobalTimeDilation = 0.0f; }

// The factors multiply, so two of 0.5 with the others at 1 give 0.25.
float AVantrelSystemWorldSettings::GetEffectiveTimeDilation() const { return TimeDilation * CinematicTimeDilation * DemoPlayTimeDilation * GameTimeDilation; }

float AVantrelSystemWorldSettings::SetGameTimeDilation(float Value)
{
    // Returns the value after clamping, which may differ from the request.
    GameTimeDilation = FMath::Clamp(Value, 0.0f, MaxGlobalTimeDilation);
    return GameTimeDilation;
}

void AVantrelSystemWorldSettings::NotifyBeginPlay()
{
    Super::NotifyBeginPlay();
    if (UWorld* World = GetWorld())
    {
        World->bIsCameraMoveableWhenPaused = true;
    }
}
