#include "Framework/WorldSettings.h"
#include "Framework/GameModeBase.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(AWorldSettings, "Engine", [](auto& C) {
    C.Property("DefaultGameMode", &AWorldSettings::DefaultGameMode);
    C.Property("TimeDilation", &AWorldSettings::TimeDilation);
    C.Property("MinGlobalTimeDilation", &AWorldSettings::MinGlobalTimeDilation);
    C.Property("MaxGlobalTimeDilation", &AWorldSettings::MaxGlobalTimeDilation);
    C.Property("KillZ", &AWorldSettings::KillZ);
})

void AWorldSettings::NotifyBeginPlay()
{
    UWorld* World = GetWorld();
    if (!World || World->HasBegunPlay())
    {
        return;
    }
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
    return FMath::Clamp(TimeDilation * CinematicTimeDilation * DemoPlayTimeDilation, MinGlobalTimeDilation, MaxGlobalTimeDilation);
}

float AWorldSettings::SetTimeDilation(float NewTimeDilation)
{
    TimeDilation = FMath::Clamp(NewTimeDilation, MinGlobalTimeDilation, MaxGlobalTimeDilation);
    return TimeDilation;
}
