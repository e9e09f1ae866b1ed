#include "FastTravelSystem.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UFastTravelSystem, "VantrelMap", [](auto& C) { C.template Interface<ILoadingProviderInterface>(); })

void UFastTravelSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    bIsFastTravelling = false;
    Phase = EFastTravelPhase::None;
    UWorld* World = GetWorld();
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (UOstraLoadingSystem* Loading = GameInstance ? GameInstance->GetSubsystem<UOstraLoadingSystem>() : nullptr)
    {
        LoadingSystem = Loading;
        Loading->AddLoadingProvider(this, this);
    }
}

void UFastTravelSystem::Deinitialize()
{
    if (UOstraLoadingSystem* Loading = LoadingSystem.Get())
    {
        Loading->RemoveLoadingProvider(this);
    }
    LoadingSystem.Reset();
    Super::Deinitialize();
}
