#include "Police/PoliceSystem.h"
#include "Police/StealableVolume.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UPoliceSystem, "VantrelWorld")

TWeakObjectPtr<UPoliceSystem> UPoliceSystem::Instance;

bool UPoliceSystem::ShouldCreateSubsystem(UObject* Outer) const
{
    const UWorld* World = Cast<UWorld>(Outer);
    return World && World->GetGameInstance() && Super::ShouldCreateSubsystem(Outer);
}

void UPoliceSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    Instance = this;
}

void UPoliceSystem::Deinitialize()
{
    StealableVolumes.clear();
    if (Instance.Get() == this)
    {
        Instance.Reset();
    }
    Super::Deinitialize();
}

void UPoliceSystem::RegisterStealableVolume(AStealableVolume* Volume)
{
    if (Volume && std::find(StealableVolumes.begin(), StealableVolumes.end(), TWeakObjectPtr<AStealableVolume>(Volume)) == StealableVolumes.end())
    {
        StealableVolumes.emplace_back(Volume);
    }
}

void UPoliceSystem::UnregisterStealableVolume(AStealableVolume* Volume)
{
    std::erase_if(StealableVolumes, [Volume](const TWeakObjectPtr<AStealableVolume>& Entry) { return !Entry.IsValid() || Entry.Get() == Volume; });
}

void UPoliceSystem::UpdateStealableVolumeAffection(FStealableVolumeAffection& Affection, const FVector& Location) const
{
    const UWorld* World = GetWorld();
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    if (Now - Affection.LastUpdateTime < 1.0)
    {
        return;
    }
    Affection.StealableVolumeCount = 0;
    Affection.IgnoreStealableVolumeCount = 0;
    Affection.bAllowExtraPoliceSpawning = false;
    for (const TWeakObjectPtr<AStealableVolume>& Entry : StealableVolumes)
    {
        const AStealableVolume* Volume = Entry.Get();
        if (!Volume || !Volume->IsActive() || !Volume->ContainsPoint(Location))
        {
            continue;
        }
        if (Volume->Type == EStealableVolumeType::IgnoreStealable)
        {
            ++Affection.IgnoreStealableVolumeCount;
        }
        else
        {
            ++Affection.StealableVolumeCount;
            Affection.bAllowExtraPoliceSpawning = Volume->bAllowExtraPoliceSpawning;
        }
    }
    Affection.LastUpdateTime = Now;
}
