/*
 * Starts play for a world's actors and keeps its time dilation within the configured limits. The
 * limits apply both when a dilation is set and when the factors are multiplied together.
 */
#include "Framework/WorldSettings.h"
#include "Framework/GameModeBase.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AWorldSettings, "Engine", [](auto& C) {
    QS_PROPERTY(C, DefaultGameMode);
    QS_PROPERTY(C, TimeDilation);
    QS_PROPERTY(C, MinGlobalTimeDilation);
    QS_PROPERTY(C, MaxGlobalTimeDilation);
    QS_PROPERTY(C, KillZ);
})

void AWorldSettings::NotifyBeginPlay()
{
    UWorld* World = GetWorld();
    if (!World || World->HasBegunPlay())
    {
        return;
    }
    // Set before the loop, so a call made from an actor's begin play returns at the guard above
    // instead of dispatching again.
    World->SetBegunPlay(true);
    for (AActor* Actor : World->GetActors())
    {
        if (IsValid(Actor))
        {
            Actor->DispatchBeginPlay();
        }
    }
}

float AWorldSettings::GetEffectiveTimeDilation() const
{
    // The product is clamped, not each factor: with the default limits, 20 * 2 * 1 gives 20 rather
    // than 40.
    return FMath::Clamp(TimeDilation * CinematicTimeDilation * DemoPlayTimeDilation, MinGlobalTimeDilation, MaxGlobalTimeDilation);
}

float AWorldSettings::SetTimeDilation(float NewTimeDilation)
{
    TimeDilation = FMath::Clamp(NewTimeDilation, MinGlobalTimeDilation, MaxGlobalTimeDilation);
    return TimeDilation;
}
